#include <QApplication>
#include <QScreen>
#include <cstdio>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/pictures.h"
#include "app/window_system.h"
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
  QApplication::setApplicationDisplayName("Kvintala");
  QApplication::setWindowIcon(SineIcon());
  InstallFontSubstitutes();

  LoopPlayer player;  // outlives the window, which stops it before its image goes
  TForm1 form(player, QtDialogs());
  form.adjustSize();
  form.move(form.screen()->availableGeometry().center() - form.rect().center());
  form.show();
  return QApplication::exec();
}
