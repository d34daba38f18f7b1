// SPDX-License-Identifier: GPL-3.0-or-later
// "Mindíg Fölül" on a real X display with an EWMH window manager (the private
// Xvfb and openbox of tools/test.sh, named by KVINTALA_X_DISPLAY): the window
// manager must see _NET_WM_STATE_ABOVE come and go on the same X window, which
// stays where it was, shown, while the loop plays on.  Skipped without that
// display.
#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <QWindow>

#include "tests/window/window_fixture.h"
#include "tests/support/find_part.h"
#include "widgets/program_name.h"

namespace {

const char kDisplayVariable[] = "KVINTALA_X_DISPLAY";

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " did not finish";
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString Hex(WId id) { return "0x" + QString::number(id, 16); }

QString NetWmState(WId id) { return RunTool("xprop", {"-id", Hex(id), "_NET_WM_STATE"}); }

// The client window's place on the screen, and whether it is mapped and shown.
struct XPlace {
  QPoint position;
  bool viewable = false;
  friend bool operator==(const XPlace&, const XPlace&) = default;
  friend void PrintTo(const XPlace& p, std::ostream* out) {
    *out << p.position.x() << "," << p.position.y() << (p.viewable ? " viewable" : " not viewable");
  }
};

XPlace Place(WId id) {
  const QString info = RunTool("xwininfo", {"-id", Hex(id)});
  auto number = [&](const char* field) {
    const auto match = QRegularExpression(QString(field) + R"(:\s*(-?\d+))").match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  };
  return {{number("Absolute upper-left X"), number("Absolute upper-left Y")},
          info.contains("Map State: IsViewable")};
}

// Counts what a re-created or flashing window would go through.
class WindowEventCounter : public QObject {
public:
  int hides = 0, shows = 0, idChanges = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++hides;
    if (event->type() == QEvent::Show) ++shows;
    if (event->type() == QEvent::WinIdChange) ++idChanges;
    return false;
  }
};

class StayOnTopX11 : public WindowTest {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty(kDisplayVariable))
      GTEST_SKIP() << kDisplayVariable << " is not set: no X display with a window manager";
    WindowTest::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Managed once the window manager has framed it; it may place it until then.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return RunTool("xprop", {"-id", Hex(form->winId()), "_NET_FRAME_EXTENTS"}).contains("=");
    }, 10000));
  }
  // The window manager answers the request in its own time.
  bool WaitForAbove(bool above) {
    return QTest::qWaitFor([&] { return NetWmState(form->winId()).contains("_NET_WM_STATE_ABOVE") == above; },
                           10000);
  }
};

TEST_F(StayOnTopX11, TheWindowManagerKeepsTheSameWindowAboveAndLetsItGo) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  ClickSpeaker();
  player.Clear();
  const WId id = form->winId();
  ASSERT_TRUE(WaitForAbove(false));
  const XPlace before = Place(id);
  ASSERT_TRUE(before.viewable);
  const QRect geometry = form->geometry();
  WindowEventCounter counter;
  form->installEventFilter(&counter);

  for (bool on : {true, false}) {
    Part<QAction>(*form, "MindgFll1")->trigger();
    EXPECT_EQ(Part<QAction>(*form, "MindgFll1")->isChecked(), on);
    EXPECT_TRUE(WaitForAbove(on)) << NetWmState(id).toStdString();
    EXPECT_EQ(form->winId(), id);
    EXPECT_EQ(Place(id), before) << "on=" << on;
    EXPECT_EQ(form->geometry(), geometry);
  }
  form->removeEventFilter(&counter);
  EXPECT_EQ(counter.hides, 0);
  EXPECT_EQ(counter.shows, 0);
  EXPECT_EQ(counter.idChanges, 0);
  EXPECT_TRUE(player.calls.empty()) << player.Sequence();
  EXPECT_TRUE(form->isLooping());
}

}  // namespace

int main(int argc, char** argv) {
  // A real window system when the test command offers one; otherwise offscreen,
  // and the tests skip.
  const QByteArray display = qgetenv(kDisplayVariable);
  if (!display.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display);
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  NameTheProgram();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
