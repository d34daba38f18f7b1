// SPDX-License-Identifier: GPL-3.0-or-later
// The way to the output device as the user sees it: the sound-output window
// and the speaker's picture, with the real player on the private server's
// null sinks, changed from outside with pactl as another program would.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include "info/output_window.h"
#include "widgets/click_label.h"
#include "synth/core/noise.h"
#include "tests/support/environment_override.h"
#include "tests/support/server_outage.h"
#include "tests/support/sink_inputs.h"
#include "tests/window/sound_window_fixture.h"
#include "recording/loop_match.h"

namespace {

using namespace std::chrono_literals;

bool Pactl(const std::string& arguments) {
  return std::system(("pactl " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Ends a sink input as the desktop's mixer may (pactl has no command for it).
bool KillSinkInput(std::uint32_t index) {
  pa_mainloop* loop = pa_mainloop_new();
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "kvintala-test");
  bool killed = false;
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && pa_context_get_state(context) != PA_CONTEXT_READY)
      pa_mainloop_iterate(loop, 1, nullptr);
    const auto done = [](pa_context*, int success, void* result) { *static_cast<bool*>(result) = success; };
    pa_operation* op = pa_context_get_state(context) == PA_CONTEXT_READY
                           ? pa_context_kill_sink_input(context, index, done, &killed)
                           : nullptr;
    while (op && pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_mainloop_iterate(loop, 1, nullptr);
    if (op) pa_operation_unref(op);
    pa_context_disconnect(context);
  }
  pa_context_unref(context);
  pa_mainloop_free(loop);
  return killed;
}

// The test server's four null sinks, as its script loads them, with the
// 48000 Hz mono one as the default.
bool LoadTestSinks() {
  bool ok = true;
  for (const char* sink : {"kvintala_null rate=48000 channels=1", "kvintala_null_44100 rate=44100 channels=1",
                           "kvintala_null_96000 rate=96000 channels=1",
                           "kvintala_null_stereo rate=48000 channels=2 channel_map=front-left,front-right"})
    ok = Pactl(std::string("load-module module-null-sink format=s16le sink_name=") + sink) && ok;
  // On PipeWire a sink appears a moment after its module loads.
  for (int i = 0; i < 50 && !SetDefaultSink(TestSinkName()); ++i) QTest::qWait(100);
  return ok && SetDefaultSink(TestSinkName());
}

class OutputTest : public SoundWindowTest {
protected:
  void TearDown() override {
    SoundWindowTest::TearDown();
    SetDefaultSink(TestSinkName());
    SetTestSinkVolume(PA_VOLUME_NORM);
  }

  void PressSpeaker() {
    QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
    ASSERT_TRUE(form->isLooping());
  }
  int SpeakerPicture() const { return Part<QToolButton>(*form, "ToolButton1")->property("ImageIndex").toInt(); }
  bool Sounding() const { return SpeakerPicture() == 1 && Part<QToolButton>(*form, "ToolButton1")->toolTip().isEmpty(); }

  OutputWindow* OpenOutputWindow() {
    Part<QAction>(*form, "Hangkimenet1")->trigger();
    return form->findChild<OutputWindow*>();
  }
  bool WaitForText(const QLabel* label, const QString& part) {
    return WaitUntil([&] { return label->text().contains(part); });
  }
  // The sine page's frequency, typed as a user would, after raising the
  // range's top to it.
  void TypeFrequency(int frequency) {
    dialogs.QueueOk(QString::number(frequency));
    Part<ClickLabel>(*form, "StaticText2")->Click();
    dialogs.QueueOk(QString::number(frequency));
    Part<ClickLabel>(*form, "Label1")->Click();
    ASSERT_EQ(Part<ClickLabel>(*form, "Label1")->text().toInt(), frequency);
  }
};

struct PathCase {
  const char* name;
  const char* sink;
  std::uint32_t sinkRate;
  const char* rate;  // the rate's menu item
  int frequency;
  const char* deviceFormat;  // its end: the server chooses the sample format
  const char* streamFormat;
  const char* verdict;
  bool warning;
  const char* channels = "Mindktcsatorna1";  // the channels' menu item
};

const PathCase kPaths[] = {
    {"SameRate", "kvintala_null", 48000, "N48000Hz1", 1000, ", 48000 Hz, 1 csatorna",
     "s16le, 48000 Hz, 1 csatorna", "Az eszköz változatlanul kapja a mintákat.", false},
    {"Resampled", "kvintala_null_44100", 44100, "N48000Hz1", 1000, ", 44100 Hz, 1 csatorna",
     "s16le, 48000 Hz, 1 csatorna", "A mintákat megváltoztatja: átmintavételezve 48000 → 44100 Hz.", false},
    // The tone is in the stream but above what the device can carry.
    {"ToneAboveHalfTheDeviceRate", "kvintala_null", 48000, "N96000Hz1", 30000, ", 48000 Hz, 1 csatorna",
     "s16le, 96000 Hz, 1 csatorna", "A mintákat megváltoztatja: átmintavételezve 96000 → 48000 Hz.", true},
    // One side chosen: a two-channel stream, which a mono device gets mixed
    // down (at half level); a stereo one places each channel on its own.
    {"LeftOnAMonoDevice", "kvintala_null", 48000, "N48000Hz1", 1000, ", 48000 Hz, 1 csatorna",
     "s16le, 48000 Hz, 2 csatorna", "A mintákat megváltoztatja: lekeverve 2 → 1 csatornára.", false,
     "Balcsatorna1"},
    {"LeftOnAStereoDevice", "kvintala_null_stereo", 48000, "N48000Hz1", 1000, ", 48000 Hz, 2 csatorna",
     "s16le, 48000 Hz, 2 csatorna", "Az eszköz változatlanul kapja a mintákat.", false, "Balcsatorna1"},
    // A mono stream is copied unchanged onto each channel of a stereo device.
    {"BothOnAStereoDevice", "kvintala_null_stereo", 48000, "N48000Hz1", 1000, ", 48000 Hz, 2 csatorna",
     "s16le, 48000 Hz, 1 csatorna", "Az eszköz változatlanul kapja a mintákat.", false},
};

class OutputPathShown : public OutputTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(OutputPathShown, RowsVerdictAndWarningForTheSinkPlayedOn) {
  const PathCase& c = GetParam();
  // An idle sink may take the rate of the stream that comes (PulseAudio and
  // PipeWire both switch); one already running keeps its rate, as a device
  // that something else plays on or records from does.
  MonitorRecorder running(c.sinkRate, c.sink);
  ASSERT_TRUE(running.Start()) << running.Error();
  ASSERT_TRUE(SetDefaultSink(c.sink));
  Part<QAction>(*form, c.rate)->trigger();
  Part<QAction>(*form, c.channels)->trigger();
  if (c.frequency != Part<ClickLabel>(*form, "Label1")->text().toInt()) TypeFrequency(c.frequency);
  PressSpeaker();
  OutputWindow* window = OpenOutputWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  ASSERT_TRUE(WaitForText(window->Verdict, c.verdict)) << window->Verdict->text().toStdString();
  // The description and the sample format inside are the server's own.
  EXPECT_TRUE(window->Device->text().endsWith("(" + QString(c.sink) + ")")) << window->Device->text().toStdString();
  EXPECT_TRUE(window->DeviceFormat->text().endsWith(c.deviceFormat)) << window->DeviceFormat->text().toStdString();
  EXPECT_EQ(window->StreamFormat->text(), c.streamFormat);
  EXPECT_NE(window->Server->text(), "–");
  EXPECT_EQ(window->StreamVolume->text(), "100 % (0,00 dB)");
  EXPECT_EQ(window->DeviceVolume->text(), "100 % (0,00 dB)");
  EXPECT_TRUE(WaitForText(window->Latency, " ms")) << "the latency, once the server has timed the stream";
  EXPECT_EQ(window->State->text(), "A hang eljut a kimeneti eszközig.");
  EXPECT_EQ(window->Warning->isVisible(), c.warning);
  if (c.warning) {
    EXPECT_TRUE(window->Warning->text().contains("30000 Hz")) << window->Warning->text().toStdString();
    EXPECT_TRUE(window->Warning->text().contains("24000 Hz")) << window->Warning->text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Sinks, OutputPathShown, ::testing::ValuesIn(kPaths),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(OutputTest, TheWindowFollowsVolumesChangedFromOutsideWhileItIsOpen) {
  PressSpeaker();
  OutputWindow* window = OpenOutputWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForText(window->Verdict, "változatlanul"));
  std::optional<SinkInput> input;
  ASSERT_TRUE(WaitUntil([&] { return (input = KvintalaSinkInput()).has_value(); }));

  ASSERT_TRUE(SetSinkInputVolume(input->index, PA_VOLUME_NORM / 2));
  EXPECT_TRUE(WaitForText(window->StreamVolume, "50 % (−18,06 dB)")) << window->StreamVolume->text().toStdString();
  EXPECT_TRUE(WaitForText(window->Verdict, "A mintákat megváltoztatja: hangfolyam hangereje."));
  ASSERT_TRUE(SetTestSinkVolume(PA_VOLUME_NORM / 2));
  EXPECT_TRUE(WaitForText(window->DeviceVolume, "50 % (−18,06 dB)")) << window->DeviceVolume->text().toStdString();
  EXPECT_TRUE(WaitForText(window->Verdict, "A mintákat megváltoztatja: hangfolyam hangereje, eszköz hangereje."));

  ASSERT_TRUE(SetSinkInputVolume(input->index, PA_VOLUME_NORM));
  ASSERT_TRUE(SetTestSinkVolume(PA_VOLUME_NORM));
  EXPECT_TRUE(WaitForText(window->Verdict, "Az eszköz változatlanul kapja a mintákat."))
      << window->Verdict->text().toStdString();
  EXPECT_EQ(window->StreamVolume->text(), "100 % (0,00 dB)");
}

// What the verdict names is what the device gets: the sine (peak 32767) on
// the left channel of a two-channel stream, mixed down by the server onto the
// mono test sink, is heard lower (PulseAudio halves it: 16383; PipeWire
// takes 3 dB: 23170); on both channels, a mono stream, it is heard whole.
TEST_F(OutputTest, AMixDownTheVerdictNamesIsHeardOnTheMonoDevice) {
  MonitorRecorder recorder(48000);
  ASSERT_TRUE(recorder.Start()) << recorder.Error();
  Part<QAction>(*form, "Balcsatorna1")->trigger();
  PressSpeaker();
  OutputWindow* window = OpenOutputWindow();
  ASSERT_NE(window, nullptr);
  const auto peakHeard = [&] {
    recorder.RecordFor(200ms);  // what the sink held before plays out
    const std::size_t from = recorder.Count();
    recorder.RecordFor(300ms);
    const auto samples = recorder.Samples();
    return samples.size() > from ? *std::max_element(samples.begin() + std::ptrdiff_t(from), samples.end())
                                 : std::int16_t{0};
  };
  const struct {
    const char* channels;
    const char* verdict;
    int lowestPeak, highestPeak;
  } cases[] = {
      {"Balcsatorna1", "A mintákat megváltoztatja: lekeverve 2 → 1 csatornára.", 16000, 23500},
      {"Mindktcsatorna1", "Az eszköz változatlanul kapja a mintákat.", 32767, 32767},
  };
  for (const auto& c : cases) {
    Part<QAction>(*form, c.channels)->trigger();
    EXPECT_TRUE(WaitForText(window->Verdict, c.verdict)) << window->Verdict->text().toStdString();
    const int peak = peakHeard();
    EXPECT_GE(peak, c.lowestPeak) << c.verdict;
    EXPECT_LE(peak, c.highestPeak) << c.verdict;
  }
}

class OutputWindowAndLoop : public RecordedWindowTest {};

// Opening the window asks the server about the stream; it never touches the
// stream itself.
TEST_F(OutputWindowAndLoop, OpeningAndClosingTheWindowLeavesTheLoopUnbroken) {
  const auto noise = [] {
    std::vector<std::int16_t> s(synth::kNoiseLoopSamples);
    synth::FillWhiteNoise(s);
    return s;
  }();
  QTabBar* tabs = Part<QTabWidget>(*form, "PageControl1")->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  QTest::mouseClick(Part<QToolButton>(*form, "ToolButton1"), Qt::LeftButton);
  Play(300ms);
  const std::size_t from = recorder->Count();
  for (const auto& close : std::vector<std::function<void(OutputWindow*)>>{
           [](OutputWindow* w) { QTest::keyClick(w, Qt::Key_Escape); },
           [](OutputWindow* w) { QTest::mouseClick(w->Button1, Qt::LeftButton); }}) {
    Part<QAction>(*form, "Hangkimenet1")->trigger();
    auto* window = form->findChild<OutputWindow*>();
    ASSERT_NE(window, nullptr);
    Play(300ms);
    ASSERT_TRUE(window->isVisible());
    close(window);
    EXPECT_FALSE(window->isVisible());
    Play(200ms);
  }
  const auto recording = recorder->Samples();
  const auto found = LoopFinder(noise).Find(recording, from);
  ASSERT_TRUE(found) << "white noise not heard";
  const std::size_t run =
      TimelineRun(recording, found->start, noise, found->phase, ServerResume(*recorder));
  EXPECT_EQ(found->start + run, recording.size())
      << "the loop broke off "
      << DescribeBreak(recording, noise, found->start + run, (found->phase + run) % noise.size())
      << "; the server reported " << player.Underflows() << " underflows";
  EXPECT_TRUE(form->isLooping());
}

// Each fault the player meets while the speaker is down, and its end.
struct FaultCase {
  const char* name;
  const char* tooltip;
  bool (*begin)(std::optional<ServerOutage>& outage);
  bool (*end)(std::optional<ServerOutage>& outage);
  // Whether the server did as asked, where a server may decline.
  bool (*tookEffect)() = nullptr;
};

const FaultCase kFaults[] = {
    {"ServerStoppedAndRestarted", "Nincs hangkiszolgáló.",
     [](std::optional<ServerOutage>& outage) {
       outage.emplace(std::getenv("KVINTALA_PULSE_DIR"));
       return outage->Begin();
     },
     [](std::optional<ServerOutage>& outage) { return outage->End() && SetTestSinkVolume(PA_VOLUME_NORM); }},
    {"SinksUnloadedAndLoaded", "Nincs kimeneti eszköz.",
     [](std::optional<ServerOutage>&) { return Pactl("unload-module module-null-sink"); },
     [](std::optional<ServerOutage>&) { return LoadTestSinks(); }},
    // Killed as the desktop's mixer may: the player starts a new stream.
    // PipeWire now and then (one kill in five here, up to three in a row)
    // answers a kill with success and leaves the stream playing: the kill
    // counts once the server no longer lists the stream.
    {"StreamKilled", "A kimenet nem fogadta a hangfolyamot.",
     [](std::optional<ServerOutage>&) {
       const auto input = KvintalaSinkInput();
       if (!input) return false;
       const auto listed = [&] {
         const auto inputs = KvintalaSinkInputs();
         return std::any_of(inputs.begin(), inputs.end(), [&](const SinkInput& i) { return i.index == input->index; });
       };
       for (int attempt = 0; attempt < 6; ++attempt) {
         if (!KillSinkInput(std::uint32_t(input->index))) return false;
         for (int i = 0; i < 20 && listed(); ++i) QTest::qWait(50);
         if (!listed()) return true;
         std::fprintf(stderr, "the server still lists the killed stream %d, once more\n", input->index);
       }
       return false;
     },
     [](std::optional<ServerOutage>&) { return true; }},
    {"DeviceSuspended", "A kimeneti eszköz fel van függesztve.",
     [](std::optional<ServerOutage>&) { return Pactl("suspend-sink " + TestSinkName() + " 1"); },
     [](std::optional<ServerOutage>&) { return Pactl("suspend-sink " + TestSinkName() + " 0"); },
     // PipeWire leaves a sink that plays running.
     [] { return Pactl("list short sinks | grep -q '^[0-9]*\\s" + TestSinkName() + "\\s.*SUSPENDED'"); }},
};

// Every tooltip the speaker showed, with the picture it showed at that moment.
class TooltipLog : public QObject {
public:
  explicit TooltipLog(QWidget* button) : button_(button) { button->installEventFilter(this); }
  bool Saw(const QString& tooltip, int picture) const {
    return std::find(seen_.begin(), seen_.end(), std::pair{tooltip, picture}) != seen_.end();
  }
  std::string Seen() const {
    std::string s;
    // Appended piece by piece: GCC 12's -Wrestrict misreads "..." + std::string.
    for (const auto& [tooltip, picture] : seen_) {
      s += '[';
      s += std::to_string(picture);
      s += " \"";
      s += tooltip.toStdString();
      s += "\"] ";
    }
    return s;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == button_ && event->type() == QEvent::ToolTipChange)
      seen_.emplace_back(button_->toolTip(), button_->property("ImageIndex").toInt());
    return false;
  }

private:
  QWidget* button_;
  std::vector<std::pair<QString, int>> seen_;
};

class SpeakerFault : public OutputTest, public ::testing::WithParamInterface<FaultCase> {
protected:
  void TearDown() override {
    if (outage) outage.reset();  // the server back for the next test, whatever happened
    OutputTest::TearDown();
  }
  std::optional<ServerOutage> outage;
};

TEST_P(SpeakerFault, ShowsWhyNoSoundReachesADeviceAndGoesBackByItself) {
  const FaultCase& c = GetParam();
  if (std::string(c.name) == "ServerStoppedAndRestarted" && !std::getenv("KVINTALA_PULSE_DIR"))
    GTEST_SKIP() << "KVINTALA_PULSE_DIR is not set";
  PressSpeaker();
  ASSERT_TRUE(WaitUntil([&] { return Sounding(); })) << "the playing picture once the loop plays";
  TooltipLog log(Part<QToolButton>(*form, "ToolButton1"));

  ASSERT_TRUE(c.begin(outage));
  if (c.tookEffect && !c.tookEffect()) {
    c.end(outage);
    GTEST_SKIP() << "the server declined: " << c.name;
  }
  EXPECT_TRUE(WaitUntil([&] { return log.Saw(c.tooltip, 2); })) << log.Seen();
  EXPECT_TRUE(Part<QToolButton>(*form, "ToolButton1")->isChecked()) << "the button still says what the user wants";
  ASSERT_TRUE(c.end(outage));
  EXPECT_TRUE(WaitUntil([&] { return Sounding(); }, 10s)) << log.Seen();
  EXPECT_TRUE(Part<QToolButton>(*form, "ToolButton1")->isChecked());
  EXPECT_TRUE(player.IsStreaming());
}

INSTANTIATE_TEST_SUITE_P(Faults, SpeakerFault, ::testing::ValuesIn(kFaults),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SpeakerWithoutServer, ShowsThatThereIsNoServerAndTheWindowSaysSo) {
  const EnvironmentOverride server("PULSE_SERVER", kNoServer);
  {
    LoopPlayer player;
    FakeDialogs dialogs;
    MainWindow form(player, dialogs);
    form.show();
    QTest::mouseClick(Part<QToolButton>(form, "ToolButton1"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Part<QToolButton>(form, "ToolButton1")->property("ImageIndex").toInt() == 2; }, 5000));
    EXPECT_EQ(Part<QToolButton>(form, "ToolButton1")->toolTip(), "Nincs hangkiszolgáló.");
    EXPECT_TRUE(form.isLooping());
    Part<QAction>(form, "Hangkimenet1")->trigger();
    auto* window = form.findChild<OutputWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->State->text(), "Nincs hangkiszolgáló.");
    EXPECT_EQ(window->Server->text(), "–");
    EXPECT_EQ(window->Verdict->text(), "");
    // Released, the speaker shows the plain picture and says nothing.
    QTest::mouseClick(Part<QToolButton>(form, "ToolButton1"), Qt::LeftButton);
    EXPECT_EQ(Part<QToolButton>(form, "ToolButton1")->property("ImageIndex").toInt(), 0);
    EXPECT_EQ(Part<QToolButton>(form, "ToolButton1")->toolTip(), "");
    form.Quit();
  }
}

}  // namespace
