// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <cstdio>

#include "app/fonts.h"
#include "app/large_blocks.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "app/quit_signals.h"
#include "app/sound_log.h"
#include "app/window_system.h"
#include "widgets/centred_window.h"
#include "widgets/dialogs.h"
#include "widgets/language.h"
#include "widgets/program_name.h"
#include "sound/loop_player.h"

// Starts the program in an order that matters: the allocator setting comes first, the display is
// checked before QApplication exists, and language, icon and font substitutes are in place before
// the window that uses them is built.
int main(int argc, char** argv) {
  GiveLargeBlocksBack();
  WindowSystemStart windowSystem(argc, argv);
  // QApplication ends the process itself when it cannot connect to a display, so the message has
  // to be printed before it is constructed.
  if (const std::string problem = UnreachableDisplayMessage(argc, argv); !problem.empty()) {
    std::fputs(problem.c_str(), stderr);
    return 1;
  }
  // Keeps references to argc and argv, so both must live as long as app.
  QApplication app(argc, argv);
  if (!windowSystem.Started()) return 1;
  InstallLanguage(app, DesktopLanguage());
  NameTheProgram();
  QApplication::setWindowIcon(SineIcon());
  InstallFontSubstitutes();

  InstallSoundLog();
  LoopPlayer player;  // outlives the window, which stops it before its image goes
  MainWindow window(player, QtDialogs());
  QuitOnSignals(window, [&window] { window.Quit(); });
  ShowCentredOnScreen(window);
  if (!windowSystem.Shown(window)) return 1;
  return QApplication::exec();
}
