// Renders the main window offscreen to PNG files, one per page, for checking
// the layout without a display:  kvintala-screenshot OUTDIR
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "app/fonts.h"
#include "app/form1.h"
#include "platform/dialogs.h"
#include "platform/sound_output.h"

namespace {
class Silent final : public SoundOutput {
public:
  void PlayLoop(const LoopImage&) override {}
  void Stop() override {}
};
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Kvintala");
  InstallFontSubstitutes();
  const QDir out(argc > 1 ? argv[1] : ".");
  Silent player;
  TForm1 form(player, QtDialogs());
  form.show();
  for (int page = 0; page < form.PageControl1->count(); ++page) {
    form.PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    form.grab().save(out.filePath(QString("page%1.png").arg(page + 1)));
  }
  return 0;
}
