// Each sample rate of the menu plays at that rate: the window loops into a
// null sink of the same rate on the private server, where nothing resamples
// it, and the sink's monitor must hold the image sample for sample.
#include <QAction>
#include <QProcess>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/loop_player.h"
#include "tools/recording/loop_match.h"
#include "tools/recording/monitor_recorder.h"
#include "tests/window/window_fixture.h"

namespace {

using namespace std::chrono_literals;

// This machine stalls now and then under load, which underruns a short
// buffer; an attempt that breaks off is made again.
constexpr int kAttempts = 5;

bool Pactl(const QStringList& arguments, QString* output = nullptr) {
  QProcess process;
  process.start("pactl", arguments);
  const bool ok = process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0;
  if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  return ok;
}

// A mono s16le null sink at one rate for the length of a test, made the
// default sink (new streams go there) and the one the recorder listens to.
class RateSink {
public:
  explicit RateSink(std::int32_t rate) : name_("kvintala_rate_" + std::to_string(rate)) {
    QString module;
    loaded_ = Pactl({"load-module", "module-null-sink", QString::fromStdString("sink_name=" + name_),
                     QString("rate=%1").arg(rate), "format=s16le", "channels=1"},
                    &module);
    module_ = module;
    previous_ = TestSinkName();
    loaded_ = loaded_ && Pactl({"set-default-sink", QString::fromStdString(name_)});
    setenv("KVINTALA_TEST_SINK", name_.c_str(), 1);
  }
  ~RateSink() {
    setenv("KVINTALA_TEST_SINK", previous_.c_str(), 1);
    Pactl({"set-default-sink", QString::fromStdString(previous_)});
    if (!module_.isEmpty()) Pactl({"unload-module", module_});
  }
  RateSink(const RateSink&) = delete;
  RateSink& operator=(const RateSink&) = delete;
  bool Loaded() const { return loaded_; }

private:
  std::string name_;
  std::string previous_;
  QString module_;
  bool loaded_ = false;
};

class RatePlayback : public ::testing::TestWithParam<std::int32_t> {
protected:
  void SetUp() override {
    if (!std::getenv("PULSE_SERVER") || TestSinkName().empty())
      GTEST_SKIP() << "no private sound server (PULSE_SERVER, KVINTALA_TEST_SINK)";
    sink = std::make_unique<RateSink>(GetParam());
    ASSERT_TRUE(sink->Loaded());
    InstallFontSubstitutes();
    form = std::make_unique<TForm1>(player, dialogs);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    recorder.reset();
    form.reset();
    sink.reset();
  }
  QAction* RateItem(std::int32_t rate) const {
    return rate == 44100 ? form->N44100Hz1 : rate == 96000 ? form->N96000Hz1 : form->N48000Hz1;
  }
  std::vector<std::int16_t> ImageSamples() const {
    std::vector<std::int16_t> s(form->image()->Read32(40) / 2);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = form->image()->Sample(i);
    return s;
  }
  void ClickSpeaker() { QTest::mouseClick(form->ToolButton1, Qt::LeftButton); }
  void Play(std::chrono::milliseconds duration) {
    const std::size_t until = recorder->Count() + recorder->Rate() * std::size_t(duration.count()) / 1000;
    while (recorder->Count() < until && recorder->IsRecording()) QTest::qWait(10);
  }

  std::unique_ptr<RateSink> sink;
  LoopPlayer player;  // outlives the window, which stops it first
  FakeDialogs dialogs;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<MonitorRecorder> recorder;
};

TEST_P(RatePlayback, TheSinkOfTheSameRateHearsTheImageUnchanged) {
  const std::int32_t rate = GetParam();
  QTabBar* tabs = form->PageControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());  // noise: aligns one way only
  RateItem(rate)->trigger();
  ASSERT_EQ(form->image()->Read32(24), std::uint32_t(rate));
  const auto loop = ImageSamples();
  const LoopFinder finder(loop);
  recorder = std::make_unique<MonitorRecorder>(rate);
  ASSERT_TRUE(recorder->Start()) << recorder->Error();

  std::size_t longest = 0;
  for (int attempt = 0; attempt < kAttempts && longest < std::size_t(rate) / 2; ++attempt) {
    const std::size_t from = recorder->Count();
    ClickSpeaker();
    Play(800ms);
    ClickSpeaker();
    const auto found = finder.Find(recorder->Samples(), from);
    if (found) longest = std::max(longest, found->length);
    Play(100ms);
  }
  EXPECT_GE(longest, std::size_t(rate) / 2) << "half a second of the loop, sample for sample, at " << rate;
}

INSTANTIATE_TEST_SUITE_P(EveryRate, RatePlayback, ::testing::Values(44100, 48000, 96000));

}  // namespace
