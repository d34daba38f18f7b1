// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a real X display with a window manager (openbox), as a
// user starts it: its framed window centred on the screen, and the titles of
// its main window, its input box and its message box exactly as it sets them.
// Needs the display that tools/test.sh starts (KVINTALA_X_DISPLAY); without it
// the tests are skipped.
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QString XDisplay() { return qEnvironmentVariable("KVINTALA_X_DISPLAY"); }

// Runs an X client tool on the test display and returns what it printed.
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

int Field(const QString& text, const QString& label) {
  const QRegularExpression re(QRegularExpression::escape(label) + ":\\s*(-?\\d+)");
  return re.match(text).captured(1).toInt();
}

struct Frame {
  QRect client;  // absolute, from xwininfo
  int left = 0, right = 0, top = 0, bottom = 0;  // _NET_FRAME_EXTENTS
  QRect Outer() const { return client.adjusted(-left, -top, right, bottom); }
};

Frame FrameOf(const QString& window) {
  const QString info = Tool("xwininfo", {"-id", window});
  Frame f;
  f.client = QRect(Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y"),
                   Field(info, "Width"), Field(info, "Height"));
  const QString extents = Tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
  const QStringList values = extents.section('=', 1).split(',', Qt::SkipEmptyParts);
  if (values.size() == 4) {
    f.left = values[0].trimmed().toInt();
    f.right = values[1].trimmed().toInt();
    f.top = values[2].trimmed().toInt();
    f.bottom = values[3].trimmed().toInt();
  }
  return f;
}

// Waits for a condition on a busy machine; the caller asserts afterwards.
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = 15s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    QThread::msleep(50);
  }
  return ready();
}

class RealProgram : public ::testing::Test {
protected:
  void SetUp() override {
    if (XDisplay().isEmpty()) GTEST_SKIP() << "KVINTALA_X_DISPLAY is not set (tools/test.sh sets it)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", XDisplay());
    env.insert("QT_QPA_PLATFORM", "xcb");
    // No sound is played here; keep the program off the tests' sound server.
    env.insert("PULSE_SERVER", "unix:/nonexistent/kvintala-no-server");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(KVINTALA_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return Windows().size() == 1; })) << "the main window did not appear";
    main = Windows().front();
  }

  void TearDown() override {
    if (program.state() == QProcess::NotRunning) return;
    program.terminate();
    if (!program.waitForFinished(5000)) {
      program.kill();
      program.waitForFinished();
    }
  }

  // The program's visible top-level windows.
  QStringList Windows() const {
    const QString pid = QString::number(program.processId());
    return Tool("xdotool", {"search", "--onlyvisible", "--pid", pid}).split('\n', Qt::SkipEmptyParts);
  }
  QString Title(const QString& window) const {
    return Tool("xdotool", {"getwindowname", window}).chopped(1);
  }
  QStringList OtherWindows() const {
    QStringList others = Windows();
    others.removeAll(main);
    return others;
  }

  QProcess program;
  QString main;
};

TEST_F(RealProgram, TheFramedWindowIsCentredOnTheScreen) {
  const QString root = Tool("xwininfo", {"-root"});
  const QSize screen(Field(root, "Width"), Field(root, "Height"));
  auto centred = [&](const QRect& outer) {
    return outer.x() == (screen.width() - outer.width()) / 2 &&
           outer.y() == (screen.height() - outer.height()) / 2;
  };
  WaitFor([&] {
    const Frame f = FrameOf(main);
    return f.top > 0 && centred(f.Outer());
  });
  const Frame f = FrameOf(main);
  EXPECT_GT(f.top, 0) << "openbox drew no frame";
  const QRect outer = f.Outer();
  EXPECT_EQ(outer.x(), (screen.width() - outer.width()) / 2) << "frame " << outer.width() << " wide";
  EXPECT_EQ(outer.y(), (screen.height() - outer.height()) / 2) << "frame " << outer.height() << " high";
}

TEST_F(RealProgram, TitlesAreExactlyTheProgramsOwn) {
  EXPECT_EQ(Title(main), "Kvintala");

  // A click on the frequency digits opens the input box.
  ASSERT_TRUE(WaitFor([&] { return FrameOf(main).top > 0; }));
  Tool("xdotool", {"mousemove", "--window", main, "131", "84", "click", "1"});
  ASSERT_TRUE(WaitFor([&] { return OtherWindows().size() == 1; })) << "no input box";
  const QString input = OtherWindows().front();
  EXPECT_EQ(Title(input), "Beállítás");

  // A wrong value there is reported in a message box.
  Tool("xdotool", {"windowactivate", "--sync", input});
  Tool("xdotool", {"key", "--clearmodifiers", "x", "Return"});
  ASSERT_TRUE(WaitFor([&] {
    const QStringList others = OtherWindows();
    return others.size() == 1 && others.front() != input;
  })) << "no message box";
  EXPECT_EQ(Title(OtherWindows().front()), "Kvintala");
}

}  // namespace
