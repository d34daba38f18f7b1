#include <QApplication>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/pictures.h"
#include "platform/centred_window.h"
#include "platform/dialogs.h"
#include "platform/loop_player.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kvintala");
  QApplication::setWindowIcon(SineIcon());
  InstallFontSubstitutes();

  LoopPlayer player;  // outlives the window, which stops it before its image goes
  TForm1 form(player, QtDialogs());
  ShowCentredOnScreen(form);
  return QApplication::exec();
}
