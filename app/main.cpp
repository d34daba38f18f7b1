#include <QApplication>
#include <cstdio>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/pictures.h"
#include "app/sound_log.h"
#include "app/window_system.h"
#include "platform/centred_window.h"
#include "platform/dialogs.h"
#include "platform/loop_player.h"
#include "platform/standard_texts.h"

int main(int argc, char** argv) {
  if (!WindowSystemNamed(argc, argv)) {
    std::fputs(kNoDisplayMessage, stderr);
    return 1;
  }
  QApplication app(argc, argv);
  InstallHungarianStandardTexts(app);
  QApplication::setApplicationName("Kvintala");
  QApplication::setWindowIcon(SineIcon());
  InstallFontSubstitutes();

  InstallSoundLog();
  LoopPlayer player;  // outlives the window, which stops it before its image goes
  TForm1 form(player, QtDialogs());
  ShowCentredOnScreen(form);
  return QApplication::exec();
}
