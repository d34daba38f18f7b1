// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine's failures in the logging category kvintala.sound, as the
// program installs it: silent by default, and once enabled a line for each
// failure that carries the server's own error text.
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pulse/def.h>
#include <pulse/error.h>

#include "app/sound_log.h"
#include "sound/loop_player.h"
#include "tests/support/environment_override.h"

namespace {

using namespace std::chrono_literals;

std::mutex linesLock;
QStringList lines;  // of kvintala.sound, from whichever thread logged them

void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
  if (QString::fromLatin1(context.category) != QLatin1String("kvintala.sound")) return;
  std::lock_guard guard(linesLock);
  lines << message;
}

QStringList Lines() {
  std::lock_guard guard(linesLock);
  return lines;
}

TEST(SoundLog, AFailedConnectionLeavesALineOnlyWhenTheCategoryIsOn) {
  // No server there: every attempt to connect fails.
  const EnvironmentOverride server("PULSE_SERVER", kNoServer);
  InstallSoundLog();
  const QtMessageHandler previous = qInstallMessageHandler(&Capture);
  for (const bool on : {false, true}) {
    QLoggingCategory::setFilterRules(on ? QStringLiteral("kvintala.sound=true") : QString());
    {
      std::lock_guard guard(linesLock);
      lines.clear();
    }
    LoopPlayer player;
    // A second attempt comes only after the first has failed.
    for (int i = 0; i < 300 && player.ConnectAttempts() < 2; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(player.ConnectAttempts(), 2);
    if (!on) {
      EXPECT_TRUE(Lines().isEmpty()) << Lines().join('\n').toStdString();
      continue;
    }
    ASSERT_FALSE(Lines().isEmpty());
    const QString line = Lines().front();
    EXPECT_TRUE(line.contains(QLatin1String("sound server"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QString::fromUtf8(pa_strerror(PA_ERR_CONNECTIONREFUSED)))) << line.toStdString();
  }
  qInstallMessageHandler(previous);
  QLoggingCategory::setFilterRules(QString());
}

}  // namespace
