// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the main window offscreen to PNG files, one per page, its drop-down
// menus and submenus, and the sound-output, help, change-log and about
// windows, for checking the layout without a display.  In the desktop's
// language, as the program chooses it:
//   LANG=en_US.UTF-8 kvintala-screenshot OUTDIR
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>

#include <pulse/volume.h>

#include "app/fonts.h"
#include "app/main_window.h"
#include "widgets/centred_window.h"
#include "widgets/click_label.h"
#include "info/about_box.h"
#include "info/output_window.h"
#include "info/text_window.h"
#include "widgets/dialogs.h"
#include "widgets/language.h"
#include "widgets/program_name.h"
#include "sound/model/sound_output.h"

namespace {
// Plays nothing; reports the way to the device it is given.
class Silent final : public SoundOutput {
public:
  void PlayLoop(const LoopImage&) override {}
  void Stop() override {}
  OutputPath CurrentOutputPath() const override { return path; }
  OutputPath path;
};

// A way with everything that alters the samples on it.
OutputPath AlteredPath() {
  OutputPath path;
  path.status = OutputStatus::Playing;
  path.serverName = "PulseAudio (on PipeWire 0.3.65)";
  path.serverVersion = "15.0.0";
  path.deviceName = "alsa_output.pci-0000_00_1f.3.analog-stereo";
  // The server names its devices in the desktop's language.
  path.deviceDescription =
      CurrentLanguage() == Language::English ? "Built-in Audio Analog Stereo" : "Beépített hang Analóg sztereó";
  path.deviceSampleFormat = SampleFormat{"s16le", 16, 44100, 2};
  path.streamSampleFormat = SampleFormat{"s16le", 16, 48000, 1};
  path.streamVolume = Volume{PA_VOLUME_NORM / 2, false};
  path.deviceVolume = Volume{PA_VOLUME_NORM, false};
  path.latencyMs = 215;
  return path;
}

bool allSaved = true;

// Saves one picture; a picture that cannot be written is named, and the exit
// status says so.
void Save(const QPixmap& picture, const QDir& out, const QString& file) {
  if (picture.save(out.filePath(file))) return;
  std::fprintf(stderr, "kvintala-screenshot: cannot write %s\n", qPrintable(out.filePath(file)));
  allSaved = false;
}

template <typename Window>
void SaveWindow(QWidget* owner, const QDir& out, const char* file) {
  Window window(owner);
  window.show();
  QApplication::processEvents();
  Save(window.grab(), out, file);
}
// A drop-down menu as it opens under its title in the menu bar.
void SaveMenu(MainWindow& form, QMenu* menu, const QDir& out, const char* file) {
  const QRect title = form.findChild<QMenuBar*>("MainMenu1")->actionGeometry(menu->menuAction());
  menu->popup(form.findChild<QMenuBar*>("MainMenu1")->mapToGlobal(title.bottomLeft()));
  QApplication::processEvents();
  Save(menu->grab(), out, file);
  menu->hide();
}
// A submenu as it opens beside its item in the open drop-down menu.
void SaveSubmenu(MainWindow& form, QMenu* menu, QMenu* submenu, const QDir& out, const char* file) {
  const QRect title = form.findChild<QMenuBar*>("MainMenu1")->actionGeometry(menu->menuAction());
  menu->popup(form.findChild<QMenuBar*>("MainMenu1")->mapToGlobal(title.bottomLeft()));
  QApplication::processEvents();
  const QRect item = menu->actionGeometry(submenu->menuAction());
  submenu->popup(menu->mapToGlobal(item.topRight()));
  QApplication::processEvents();
  Save(submenu->grab(), out, file);
  submenu->hide();
  menu->hide();
}
}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  NameTheProgram();
  InstallLanguage(app, DesktopLanguage());
  InstallFontSubstitutes();
  const QDir out(argc > 1 ? argv[1] : ".");
  if (!out.mkpath(".")) {
    std::fprintf(stderr, "kvintala-screenshot: cannot make the folder %s\n", qPrintable(out.path()));
    return 1;
  }
  Silent player;
  MainWindow form(player, QtDialogs());
  ShowCentredOnScreen(form);
  if (QGuiApplication::platformName() != "offscreen") {
    if (!QTest::qWaitForWindowExposed(&form)) {
      std::fputs("kvintala-screenshot: the window was never shown on the display\n", stderr);
      return 1;
    }
    QTest::qWait(500);  // the window manager's frame and the centring move
    Save(form.screen()->grabWindow(0, form.frameGeometry().x(), form.frameGeometry().y(),
                                   form.frameGeometry().width(), form.frameGeometry().height()),
         out, "frame.png");
  }
  for (int page = 0; page < form.findChild<QTabWidget*>("PageControl1")->count(); ++page) {
    form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(page);
    QApplication::processEvents();
    Save(form.grab(), out, QString("page%1.png").arg(page + 1));
  }
  SaveMenu(form, form.findChild<QMenu*>("Program1"), out, "menu_program.png");
  SaveMenu(form, form.findChild<QMenu*>("Belltsok1"), out, "menu_settings.png");
  SaveSubmenu(form, form.findChild<QMenu*>("Belltsok1"), form.findChild<QMenu*>("Mintavtelifrekvencia1"), out,
              "menu_rate.png");
  SaveSubmenu(form, form.findChild<QMenu*>("Belltsok1"), form.findChild<QMenu*>("Csatorna1"), out, "menu_channel.png");
  SaveMenu(form, form.findChild<QMenu*>("Sg1"), out, "menu_help.png");
  // The speaker down, with no device to play on.
  form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
  player.path.status = OutputStatus::NoDevice;
  form.findChild<QToolButton*>("ToolButton1")->click();
  QApplication::processEvents();
  Save(form.grab(), out, "speaker-silent.png");
  form.findChild<QToolButton*>("ToolButton1")->click();
  // The sound-output window for a 30 kHz tone at 96 kHz on a 44.1 kHz device.
  form.findChild<QAction*>("N96000Hz1")->trigger();
  form.findChild<ClickLabel*>("Label1")->setText("30000");
  // Rebuilt from the caption, as any change of page rebuilds.
  form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
  form.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(0);
  player.path = AlteredPath();
  player.path.streamSampleFormat->rate = 96000;
  form.findChild<QAction*>("Hangkimenet1")->trigger();
  if (auto* window = form.findChild<OutputWindow*>()) {
    QApplication::processEvents();
    Save(window->grab(), out, "output.png");
    window->close();
  }
  SaveWindow<HelpWindow>(&form, out, "help.png");
  SaveWindow<ChangeLogWindow>(&form, out, "changelog.png");
  SaveWindow<AboutBox>(&form, out, "about.png");
  return allSaved ? 0 : 1;
}
