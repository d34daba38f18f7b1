// SPDX-License-Identifier: GPL-3.0-or-later
// The real program ended while its tone plays, each way a user or the desktop
// ends it: the window's close button (the window manager's close), "Program →
// Kilépés", and the signals of a logout (SIGTERM), of Ctrl+C (SIGINT) and of a
// closed terminal (SIGHUP).  The sink's monitor is recorded: the tone must
// fade out as at a speaker off, never stop on a cut, and the program must end
// (not hang).  Needs the private X display with its window manager (the
// program's own window and menus are clicked there) and the private sound
// server; skipped without either.
#include <QProcess>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "tests/support/find_part.h"
#include "sound/model/loop_transition.h"
#include "sound/model/sound_output.h"
#include "recording/change_analysis.h"
#include "tests/support/fake_dialogs.h"
#include "recording/monitor_recorder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kRate = 48000;
constexpr std::size_t kMillisecond = kRate / 1000;

QString XDisplay() { return qEnvironmentVariable("KVINTALA_X_DISPLAY"); }

QString Tool(const QString& program, const QStringList& args) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", XDisplay());
  process.setProcessEnvironment(env);
  process.start(program, args);
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = 15s) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (ready()) return true;
    QThread::msleep(20);
  }
  return ready();
}

class SilentOutput final : public SoundOutput {
public:
  void PlayLoop(const LoopImage&) override {}
  void Stop() override {}
};

// Where the window's own controls lie, in its client area: the same window
// laid out here, offscreen.
struct Places {
  QPoint speaker, programMenu;
};

Places WindowPlaces() {
  SilentOutput output;
  FakeDialogs dialogs;
  MainWindow form(output, dialogs);
  form.show();
  const QRect speaker = Part<QToolButton>(form, "ToolButton1")->rect();
  const QRect program = Part<QMenuBar>(form, "MainMenu1")->actionGeometry(Part<QMenu>(form, "Program1")->menuAction());
  return {Part<QToolButton>(form, "ToolButton1")->mapTo(&form, speaker.center()), Part<QMenuBar>(form, "MainMenu1")->mapTo(&form, program.center())};
}

struct ExitWay {
  const char* name;
  // Ends the program whose main window is `window`.
  std::function<void(QProcess& program, const QString& window, const Places& places)> end;
};

void Signal(QProcess& program, int signal) { ::kill(static_cast<pid_t>(program.processId()), signal); }

const std::vector<ExitWay>& ExitWays() {
  static const std::vector<ExitWay> ways{
      // openbox closes the focused window on Alt+F4 as its close button does
      // (WM_DELETE_WINDOW); the key never reaches the program.
      {"CloseButton",
       [](QProcess&, const QString& window, const Places&) {
         Tool("xdotool", {"windowactivate", "--sync", window});
         Tool("xdotool", {"key", "--clearmodifiers", "alt+F4"});
       }},
      // "Kilépés" is the last item of the "Program" menu.
      {"Kilepes",
       [](QProcess&, const QString& window, const Places& places) {
         Tool("xdotool", {"mousemove", "--window", window, QString::number(places.programMenu.x()),
                          QString::number(places.programMenu.y()), "click", "1"});
         QThread::msleep(300);
         Tool("xdotool", {"key", "--clearmodifiers", "Up", "Return"});
       }},
      {"SIGTERM", [](QProcess& program, const QString&, const Places&) { Signal(program, SIGTERM); }},
      {"SIGINT", [](QProcess& program, const QString&, const Places&) { Signal(program, SIGINT); }},
      {"SIGHUP", [](QProcess& program, const QString&, const Places&) { Signal(program, SIGHUP); }},
  };
  return ways;
}

class ProgramExit : public testing::TestWithParam<std::size_t> {
protected:
  void SetUp() override {
    if (XDisplay().isEmpty()) GTEST_SKIP() << "KVINTALA_X_DISPLAY is not set (tools/test.sh sets it)";
    if (!std::getenv("PULSE_SERVER")) GTEST_SKIP() << "no private sound server (tools/test.sh starts one)";
    ASSERT_TRUE(SetTestSinkVolume(PA_VOLUME_NORM));
    places = WindowPlaces();
    recorder = std::make_unique<MonitorRecorder>(kRate);
    ASSERT_TRUE(recorder->Start()) << recorder->Error();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", XDisplay());
    env.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(KVINTALA_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return !Windows().isEmpty(); })) << "the main window did not appear";
    window = Windows().front();
  }

  void TearDown() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
    recorder.reset();
  }

  QStringList Windows() const {
    const QString pid = QString::number(program.processId());
    return Tool("xdotool", {"search", "--onlyvisible", "--pid", pid}).split('\n', Qt::SkipEmptyParts);
  }

  // Whether the last 10 ms recorded hold sound.
  bool Sounding() const {
    const auto samples = recorder->Samples();
    const std::size_t from = samples.size() > 10 * kMillisecond ? samples.size() - 10 * kMillisecond : 0;
    return std::any_of(samples.begin() + from, samples.end(), [](std::int16_t s) { return s != 0; });
  }

  Places places;
  std::unique_ptr<MonitorRecorder> recorder;
  QProcess program;
  QString window;
};

TEST_P(ProgramExit, TheToneFadesOutAndTheProgramEnds) {
  const ExitWay& way = ExitWays()[GetParam()];
  ASSERT_TRUE(WaitFor([&] { return Tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).contains('='); }))
      << "the window manager did not frame the window";
  Tool("xdotool", {"mousemove", "--window", window, QString::number(places.speaker.x()),
                   QString::number(places.speaker.y()), "click", "1"});
  ASSERT_TRUE(WaitFor([&] { return Sounding(); }, 5s)) << "the speaker button started no tone";
  const std::size_t toneFrom = recorder->Count();
  ASSERT_TRUE(recorder->RecordFor(300ms));
  ASSERT_TRUE(Sounding()) << "the tone stopped by itself";

  way.end(program, window, places);
  // A hang, not a speed: the player waits half a second at most for its
  // fade to play (idle it ends well within that; beside three busy
  // processes the whole exit once took 1.6 s).
  ASSERT_TRUE(program.waitForFinished(5000)) << "the program did not end";
  ASSERT_TRUE(recorder->RecordFor(300ms));

  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);

  const auto recording = recorder->Samples();
  const auto last = std::find_if(recording.rbegin(), recording.rend(), [](std::int16_t s) { return s != 0; });
  ASSERT_NE(last, recording.rend());
  const std::size_t end = static_cast<std::size_t>(recording.rend() - last);  // one past the last sound
  ASSERT_GT(end, toneFrom + 100 * kMillisecond) << "the tone ended before the program was told to";
  const std::span<const std::int16_t> all(recording);
  // The tone's own steps, while it played steadily.
  const int own = LargestStep(all.subspan(toneFrom, end - 20 * kMillisecond - toneFrom));
  // Its last 10 ms and the step into the silence after it.
  const int atEnd = LargestStep(all.subspan(end - 10 * kMillisecond, 10 * kMillisecond + 1));
  EXPECT_LE(atEnd, AllowedStep(own, RampLength(kRate))) << "the tone's own largest step is " << own;
  const auto lastMs = all.subspan(end - kMillisecond, kMillisecond);
  const int peak = std::abs(*std::max_element(lastMs.begin(), lastMs.end(), [](std::int16_t a, std::int16_t b) {
    return std::abs(int{a}) < std::abs(int{b});
  }));
  EXPECT_LT(peak, 8192) << "the last millisecond heard is loud: a cut, not a fade";
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramExit, testing::Range<std::size_t>(0, ExitWays().size()),
                         [](const testing::TestParamInfo<std::size_t>& p) { return ExitWays()[p.param].name; });

}  // namespace
