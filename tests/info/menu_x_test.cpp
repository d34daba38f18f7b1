// SPDX-License-Identifier: GPL-3.0-or-later
// The information windows on a real X display with a window manager: each is
// opened from the menu with the mouse (xdotool: "Súgó", then the item),
// closed with Escape, and gone from the display afterwards.
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include "info/about_box.h"
#include "info/text_window.h"
#include "tests/info/modal_visit.h"
#include "tests/window/window_fixture.h"

namespace {

// Runs xdotool on the test display; its output, or "" when it failed.
QString XDo(const QStringList& arguments, bool* ok = nullptr) {
  QProcess xdotool;
  xdotool.start("xdotool", arguments);
  const bool done = xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
                    xdotool.exitCode() == 0;
  if (ok) *ok = done;
  return done ? QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed() : QString();
}

void ClickAt(QPoint global) {
  bool ok = false;
  XDo({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())}, &ok);
  ASSERT_TRUE(ok) << "xdotool mousemove";
  XDo({"click", "1"}, &ok);
  ASSERT_TRUE(ok) << "xdotool click";
}

// X windows, other than our main window, whose title is exactly `title`.
QStringList XWindowsNamed(const QString& title) {
  const QString found = XDo({"search", "--onlyvisible", "--name", "^" + title + "$"});
  return found.isEmpty() ? QStringList() : found.split(u'\n');
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// How far the centre of the window's frame lies from the screen's, as the X
// server and the window manager have it (Qt learns the frame lazily).
QPoint OffCentre(QWidget* window) {
  const QString id = QString::number(window->winId());
  const QString info = Run("xwininfo", {"-id", id});
  auto field = [&](const char* name) {
    const auto m = QRegularExpression(QString(name) + R"(:\s+(-?\d+))").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -100000;
  };
  QRect frame(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
              field("Height"));
  const auto extents = QRegularExpression(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))")
                           .match(Run("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
  if (extents.hasMatch())
    frame.adjust(-extents.captured(1).toInt(), -extents.captured(3).toInt(),
                 extents.captured(2).toInt(), extents.captured(4).toInt());
  return frame.center() - window->screen()->availableGeometry().center();
}

template <typename Condition>
bool WaitFor(Condition condition) {
  for (int i = 0; i < 1000 && !condition(); ++i) QTest::qWait(10);
  return condition();
}

struct MenuCase {
  const char* item;
  const char* title;
};

class InfoMenuOnX : public ::testing::TestWithParam<MenuCase> {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("KVINTALA_X_DISPLAY"))
      GTEST_SKIP() << "no X display (KVINTALA_X_DISPLAY is set by tools/test.sh)";
    InstallFontSubstitutes();
    form = std::make_unique<MainWindow>(player, dialogs);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // A user reaches the menu long after the frame is drawn; the windows
    // estimate their own frame from it.
    ASSERT_TRUE(WaitFor([&] { return FrameKnown(form.get()); }));
  }
  static bool FrameKnown(QWidget* window) { return window->frameGeometry() != window->geometry(); }
  void TearDown() override { form.reset(); }

  RecordingPlayer player;
  FakeDialogs dialogs;
  std::unique_ptr<MainWindow> form;
};

TEST_P(InfoMenuOnX, OpensFromTheMenuWithTheMouseAndEscapeClosesIt) {
  const MenuCase& c = GetParam();
  QAction* item = form->findChild<QAction*>(c.item);
  ASSERT_NE(item, nullptr);
  QPointer<QWidget> opened;
  QStringList onDisplay;
  QPoint offCentre;
  bool closed = false, visited = false;
  VisitModal(
      [&] {
        QMenuBar* bar = Part<QMenuBar>(*form, "MainMenu1");
        ClickAt(bar->mapToGlobal(bar->actionGeometry(Part<QMenu>(*form, "Sg1")->menuAction()).center()));
        ASSERT_TRUE(WaitFor([&] { return Part<QMenu>(*form, "Sg1")->isVisible(); })) << "the Súgó menu opens";
        // Returns once the window, opened by this click, has closed.
        ClickAt(Part<QMenu>(*form, "Sg1")->mapToGlobal(Part<QMenu>(*form, "Sg1")->actionGeometry(item).center()));
        WaitFor([&] { return visited && opened.isNull(); });
      },
      [&](QDialog* w) {
        opened = w;
        visited = true;
        EXPECT_EQ(w->windowTitle(), c.title);
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == w; }))
            << "the window manager activates the window";
        onDisplay = XWindowsNamed(c.title);
        offCentre = OffCentre(w);
        bool ok = false;
        XDo({"key", "Escape"}, &ok);
        EXPECT_TRUE(ok) << "xdotool key Escape";
        closed = WaitFor([&] { return !w->isVisible(); });
      });
  EXPECT_TRUE(closed) << "Escape closes the window";
  EXPECT_EQ(onDisplay.size(), 1) << "the window was shown on the display";
  EXPECT_LE(offCentre.manhattanLength(), 4) << offCentre.x() << "," << offCentre.y();
  EXPECT_TRUE(opened.isNull()) << "the window object is destroyed";
  EXPECT_TRUE(WaitFor([&] { return XWindowsNamed(c.title).isEmpty(); })) << "gone from the display";
  EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Sugo, InfoMenuOnX,
                         ::testing::Values(MenuCase{"Hasznlat1", "Használat"},
                                           MenuCase{"Napl1", "Napló"},
                                           MenuCase{"Nvjegy1", "Névjegy"}),
                         [](const auto& test) { return std::string(test.param.item); });

}  // namespace
