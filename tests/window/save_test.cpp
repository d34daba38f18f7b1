// SPDX-License-Identifier: GPL-3.0-or-later
// "Mentés WAV-fájlként…": the file holds the bytes kvintala-render writes for
// the same signal and rate, the loop plays on meanwhile, and a file that
// cannot be written leaves a message, the old file as it was and no
// temporary file.
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/save_wave.h"
#include "app/wave_file_name.h"
#include "synth/core/impulse.h"
#include "tests/window/window_fixture.h"
#include "tests/support/find_part.h"

// Drives the main window's save command with scripted dialog answers and checks the result on the
// real file system. The fixture makes a temporary folder for a test, and its helpers set a rate or
// a signal through the window's controls and press Ctrl+S. Expected bytes come from running the
// renderer program with matching arguments, which is why the environment is declared here for the
// spawned child. A derived fixture repeats the save where writing must fail, through a read-only
// place, a tiny file system or a size limit. Two plain tests check the suggested names and the
// failure texts without a window.
extern char** environ;

// Failures print the text, not the UTF-16 units.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

// A file that cannot be opened gives an empty vector, not an error. Two missing files would
// therefore compare equal, so callers first make sure that the expected bytes are not empty.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates an existing file. The temporary stream is closed at the end of the statement, so the
// bytes are written out before the caller goes on to change modes, mounts or limits.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Directory order is unspecified, hence the sort before comparing with ElementsAre. Dot files are
// listed too, so a hidden leftover would show up; the contents of subfolders are not.
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WaveFileName, NamesTheSignalItsSettingsAndTheRateInAscii) {
  using namespace synth;
  const struct {
    Signal signal;
    std::int32_t rate;
    const char* name;
  } cases[] = {
      {SineSignal{1000}, 48000, "szinusz_1000Hz_48000.wav"},
      {SineSignal{1}, 44100, "szinusz_1Hz_44100.wav"},
      {DualSineSignal{60, 7000, 4}, 48000, "dual_60_7000_4-1_48000.wav"},
      {DualSineSignal{20000, 19999, 1}, 96000, "dual_20000_19999_1-1_96000.wav"},
      {NoiseSignal{NoiseKind::White}, 48000, "feher_zaj_48000.wav"},
      {NoiseSignal{NoiseKind::Pink}, 96000, "rozsaszin_zaj_96000.wav"},
      {NoiseSignal{NoiseKind::Brown}, 44100, "barna_zaj_44100.wav"},
      {ImpulseSignal{kPositivePeak}, 48000, "impulzus_pozitiv_48000.wav"},
      {ImpulseSignal{kNegativePeak}, 44100, "impulzus_negativ_44100.wav"},
      {SquareSignal{100, 100}, 48000, "negyszog_100_100_48000.wav"},
      {SquareSignal{3, 48000}, 96000, "negyszog_3_48000_96000.wav"},
      {SweepSignal{20, 20000, 10, SweepScale::Logarithmic}, 48000, "sopres_20_20000Hz_10s_log_48000.wav"},
      {SweepSignal{40000, 1, 60, SweepScale::Linear}, 96000, "sopres_40000_1Hz_60s_lin_96000.wav"},
  };
  // The rate comes last in the name. A sweep puts the unit after its second frequency only: 20 to
  // 20000 Hz in 10 s at 48000 gives sopres_20_20000Hz_10s_log_48000.wav.
  for (const auto& c : cases) EXPECT_EQ(WaveFileName(c.signal, c.rate).toStdString(), c.name);
}

// A fresh folder per test; a file system mounted on it is unmounted again.
class SaveTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/kvintala-save-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // Unmounting comes first: a read-only mount would refuse the removal, and the folder
    // underneath could not be deleted while something is mounted on it. The mode is then set back
    // to 0700, because a test may have left the folder at 0500, where its entries cannot be
    // deleted.
    if (mounted_) umount2(dir.c_str(), MNT_DETACH);
    ::chmod(dir.c_str(), 0700);
    fs::remove_all(dir);
    WindowTest::TearDown();
  }

  // As a user would: Ctrl+S, and the dialog answered with path.
  void SaveAs(const fs::path& path) {
    // The answer is queued before the key press, since the dialog is asked for while the key is
    // being handled.
    dialogs.QueueSaveAs(QString::fromStdString(path.string()));
    Key(Qt::Key_S, Qt::ControlModifier);
  }
  // Empty when no save dialog has opened, so that a comparison fails instead of reading past an
  // empty list.
  QString StartPath() const { return dialogs.saves.empty() ? QString() : dialogs.saves.back().startPath; }

  void SetRate(std::int32_t rate) {
    // A rate other than 44100 or 96000 selects the 48000 Hz item.
    QAction* item = rate == 44100 ? Part<QAction>(*form, "N44100Hz1") : rate == 96000 ? Part<QAction>(*form, "N96000Hz1") : Part<QAction>(*form, "N48000Hz1");
    item->trigger();
  }
  void TypeFrequency(const QString& text) {
    dialogs.QueueOk(text);
    ClickWidget(Part<ClickLabel>(*form, "Label1"));
  }
  void TypeOver(SpinEdit* box, const QString& text) {
    box->Editor()->setFocus();
    // Without the selection the digits would be inserted into the old value instead of replacing
    // it.
    box->Editor()->selectAll();
    QTest::keyClicks(box->Editor(), text);
  }

  // What the built kvintala-render writes for args.
  Bytes Rendered(const std::vector<std::string>& args) const {
    // Written into the test's own folder and removed again after reading, so later listings of the
    // folder show only what the window left there. A failed start, a signal or a nonzero exit
    // status gives an empty result.
    const fs::path out = dir / "rendered.wav";
    std::vector<std::string> all{KVINTALA_RENDER};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"-o", out.string()});
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers, so the vector of strings must not change
    // from here until the spawn. The list needs a null pointer at its end.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so success is 0.
    if (posix_spawn(&pid, KVINTALA_RENDER, nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Bytes bytes = ReadFile(out);
    fs::remove(out);
    return bytes;
  }

  // A tmpfs of `size` on the folder; false (and nothing mounted) when this
  // process may not mount.
  bool MountTmpfs(const char* size) {
    const std::string options = std::string("size=") + size + ",mode=700";
    // Remembered so that TearDown unmounts only what was mounted. On failure errno still holds the
    // cause for the skip message.
    mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
  }
  bool RemountReadOnly() {
    // Changes the flags of the existing mount, so files written before stay visible but can no
    // longer be changed.
    return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

  // Until the sweep's image of this many samples is whole and the loop.
  void WaitForSweep(std::size_t samples) {
    // The wait keeps the event loop running, and the pointer is tested first because there may be
    // no image yet. A failed assertion leaves only this helper; the calling test continues, marked
    // as failed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->sweepImage() && form->sweepImage()->LoopSamples() == samples; }))
        << "the sweep is not built";
  }

  fs::path dir;

private:
  bool mounted_ = false;
};

// Each case sets the rate, then the signal, through the window's own controls.
TEST_F(SaveTest, SavedFileEqualsWhatKvintalaRenderWritesWhileTheLoopPlaysOn) {
  struct Case {
    std::int32_t rate;
    std::function<void()> choose;
    std::vector<std::string> render;
    const char* name;
  };
  // The order matters, because the window keeps its state from case to case: the pink and brown
  // cases only click a button on the page that the white case opened.
  const Case cases[] = {
      {48000, [] {}, {"sine", "1000"}, "szinusz_1000Hz_48000.wav"},
      {44100, [&] { TypeFrequency("440"); }, {"sine", "440"}, "szinusz_440Hz_44100.wav"},
      {96000, [&] { TypeFrequency("20000"); }, {"sine", "20000"}, "szinusz_20000Hz_96000.wav"},
      {48000, [&] { ClickTab(1); ClickWidget(Part<RadioButton>(*form, "RadioButton1")); }, {"white"}, "feher_zaj_48000.wav"},
      {96000, [&] { ClickWidget(Part<RadioButton>(*form, "RadioButton2")); }, {"pink"}, "rozsaszin_zaj_96000.wav"},
      {44100, [&] { ClickWidget(Part<RadioButton>(*form, "RadioButton3")); }, {"brown"}, "barna_zaj_44100.wav"},
      {48000, [&] { ClickTab(2); }, {"dual", "60", "7000", "4"}, "dual_60_7000_4-1_48000.wav"},
      {96000,
       [&] {
         Part<Edit>(*form, "Edit1")->setText("440");
         Part<Edit>(*form, "Edit2")->setText("1000");
         // Five steps up from the 4 of the case before give the 9 in the expected arguments.
         for (int i = 0; i < 5; ++i) QTest::mouseClick(Part<UpDown>(*form, "UpDown1")->UpButton(), Qt::LeftButton);
         QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton3"), Qt::LeftButton);
       },
       {"dual", "440", "1000", "9"},
       "dual_440_1000_9-1_96000.wav"},
      {48000, [&] { ClickTab(3); ClickWidget(Part<RadioButton>(*form, "RadioButton4")); }, {"impulse", "pos"}, "impulzus_pozitiv_48000.wav"},
      {44100, [&] { ClickWidget(Part<RadioButton>(*form, "RadioButton5")); }, {"impulse", "neg"}, "impulzus_negativ_44100.wav"},
      {48000, [&] { ClickTab(4); }, {"square", "100", "100"}, "negyszog_100_100_48000.wav"},
      {96000,
       [&] {
         ClickWidget(Part<QCheckBox>(*form, "CheckBox1"));
         // Only the first half-period is typed over; the second keeps the 100 of the case before,
         // hence square 3 100.
         TypeOver(Part<SpinEdit>(*form, "SpinEdit1"), "3");
       },
       {"square", "3", "100"},
       "negyszog_3_100_96000.wav"},
      // The sweep is built on other threads into its own image: saved once whole.
      {48000, [&] { ClickTab(5); WaitForSweep(10 * 48000); }, {"sweep", "20", "20000", "10"},
       "sopres_20_20000Hz_10s_log_48000.wav"},
      {96000,
       [&] {
         Part<Edit>(*form, "Edit3")->setText("40000");
         Part<Edit>(*form, "Edit4")->setText("1000");
         TypeOver(Part<SpinEdit>(*form, "SpinEdit3"), "3");
         ClickWidget(Part<RadioButton>(*form, "RadioButton7"));
         QTest::mouseClick(Part<QToolButton>(*form, "SpeedButton4"), Qt::LeftButton);
         // 3 * 96000 is 288000 samples. The earlier ten-second sweep has 480000 at 48000 Hz and
         // would have 960000 at this rate, so an older image cannot satisfy the wait.
         WaitForSweep(3 * 96000);
       },
       {"sweep", "40000", "1000", "3", "lin"},
       "sopres_40000_1000Hz_3s_lin_96000.wav"},
  };
  ClickSpeaker();
  ASSERT_TRUE(form->isLooping());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRate(c.rate);
    c.choose();
    std::vector<std::string> render{"--rate", std::to_string(c.rate)};
    render.insert(render.end(), c.render.begin(), c.render.end());
    const Bytes expected = Rendered(render);
    ASSERT_FALSE(expected.empty()) << "kvintala-render failed";

    // Cleared after the signal has been chosen, since choosing may rebuild the loop. What is
    // recorded from here on belongs to the save alone.
    player.Clear();
    SaveAs(dir / c.name);
    EXPECT_TRUE(StartPath().endsWith(QString("/") + c.name)) << StartPath().toStdString();
    // Compared as a plain truth value, so a mismatch does not print two whole files.
    EXPECT_TRUE(ReadFile(dir / c.name) == expected);
    EXPECT_EQ(player.Sequence(), "") << "the loop was stopped or restarted";
    EXPECT_TRUE(player.playing);
    // Removed so that the listing after the loop shows only unexpected leftovers.
    fs::remove(dir / c.name);
  }
  EXPECT_THAT(FileNames(dir), ElementsAre());
  EXPECT_THAT(dialogs.messages, ElementsAre());
}

// The saved file is what is heard: with one side chosen, a stereo file with
// silence on the other, byte for byte what kvintala-render --channel writes.
TEST_F(SaveTest, SavedFileCarriesTheChosenChannelsAsKvintalaRenderWritesThem) {
  const struct {
    QAction* item;
    const char* channel;
    std::uint16_t channels;  // in the saved header
  } cases[] = {
      {Part<QAction>(*form, "Balcsatorna1"), "left", 2},
      {Part<QAction>(*form, "Jobbcsatorna1"), "right", 2},
      {Part<QAction>(*form, "Mindktcsatorna1"), "both", 1},
  };
  ClickSpeaker();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    c.item->trigger();
    const struct {
      std::int32_t rate;
      int page;
      std::vector<std::string> signal;
    } loops[] = {{48000, 0, {"sine", "1000"}}, {44100, 4, {"square", "100", "100"}}};
    for (const auto& g : loops) {
      SetRate(g.rate);
      ClickTab(g.page);
      std::vector<std::string> render{"--rate", std::to_string(g.rate), "--channel", c.channel};
      render.insert(render.end(), g.signal.begin(), g.signal.end());
      const Bytes expected = Rendered(render);
      ASSERT_GT(expected.size(), 44u) << "kvintala-render failed";
      // The same name is used in all six rounds, so from the second round on the save replaces a
      // file with another rate or channel layout.
      SaveAs(dir / "heard.wav");
      const Bytes saved = ReadFile(dir / "heard.wav");
      ASSERT_GT(saved.size(), 44u);
      // Offset 22 of a WAV header is the low byte of the little-endian channel count, enough for 1
      // or 2. The size check above makes the index valid.
      EXPECT_EQ(saved[22], c.channels);
      EXPECT_TRUE(saved == expected) << saved.size() << " bytes, kvintala-render " << expected.size();
    }
  }
  EXPECT_TRUE(player.playing);
  EXPECT_THAT(dialogs.messages, ElementsAre());
}

TEST_F(SaveTest, MenuItemAboveExitOpensTheDialogInTheFolderUsedLast) {
  const QList<QAction*> items = Part<QMenu>(*form, "Program1")->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[1], Part<QAction>(*form, "MentsWAVfjlknt1"));
  EXPECT_EQ(items[2], Part<QAction>(*form, "Kilps1"));
  EXPECT_EQ(Part<QAction>(*form, "MentsWAVfjlknt1")->text(), "Mentés WAV-fájlként…");
  EXPECT_EQ(Part<QAction>(*form, "MentsWAVfjlknt1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

  dialogs.QueueSaveCancel();
  Part<QAction>(*form, "MentsWAVfjlknt1")->trigger();
  ASSERT_EQ(dialogs.saves.size(), 1u);
  EXPECT_EQ(dialogs.saves[0].parent, form.get());
  EXPECT_EQ(dialogs.saves[0].caption, "Mentés WAV-fájlként");
  EXPECT_EQ(dialogs.saves[0].filter, "WAV-fájlok (*.wav)");
  // Before the first save the dialog starts in the home folder, with the name made from the
  // current signal.
  EXPECT_EQ(StartPath(), QDir::home().filePath("szinusz_1000Hz_48000.wav"));
  EXPECT_THAT(FileNames(dir), ElementsAre());  // Cancel writes nothing

  fs::create_directory(dir / "sub");
  SaveAs(dir / "sub" / "first.wav");
  ClickTab(1);
  ClickWidget(Part<RadioButton>(*form, "RadioButton2"));
  // Cancelling is enough here, because the proposed path is recorded when the dialog opens.
  dialogs.QueueSaveCancel();
  Key(Qt::Key_S, Qt::ControlModifier);
  // The folder is remembered from the last save, but the name follows the current signal and not
  // the first.wav typed before.
  EXPECT_EQ(StartPath(), QString::fromStdString((dir / "sub" / "rozsaszin_zaj_48000.wav").string()));
  EXPECT_THAT(FileNames(dir / "sub"), ElementsAre("first.wav"));
  EXPECT_THAT(dialogs.messages, ElementsAre());
}

// A new file gets the mode any new file gets under the umask; a replaced one
// keeps its own, as kvintala-render's do.
TEST_F(SaveTest, AnExistingFileIsReplacedWholeKeepingItsMode) {
  WriteFile(dir / "a.wav", std::string(300000, 'x'));  // longer than any image
  // 0600 differs from the 0644 that a new file gets under umask 022 (0666 without the group and
  // other write bits), so the two modes checked below cannot be confused.
  fs::permissions(dir / "a.wav", fs::perms(0600));
  // The umask belongs to the whole process, so it is put back right after the two saves.
  const mode_t mask = ::umask(022);
  SaveAs(dir / "a.wav");
  SaveAs(dir / "b.wav");
  ::umask(mask);
  // The old content was 300000 bytes; a file merely overwritten from its start would still have
  // that size.
  EXPECT_EQ(fs::file_size(dir / "a.wav"), 96044u);
  EXPECT_TRUE(ReadFile(dir / "a.wav") == LoopedWavBytes(Image()));
  EXPECT_EQ(fs::status(dir / "a.wav").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(dir / "b.wav").permissions(), fs::perms(0644));
  EXPECT_THAT(FileNames(dir), ElementsAre("a.wav", "b.wav"));
  EXPECT_THAT(dialogs.messages, ElementsAre());
}

// Saving the noise (192044 bytes) over old.wav where that cannot succeed.
class SaveFailureTest : public SaveTest {
protected:
  void SetUp() override {
    SaveTest::SetUp();
    ClickTab(1);
  }
  // Expects old.wav to exist in the folder with the content "old", and the obstacle to be in place
  // already. The loop is started here so that the failed save can also be shown to leave playback
  // alone. Exactly one message must appear, with the path on its first line and the reason on the
  // second.
  void SaveOverOldFileFails(const QString& reason) {
    const fs::path target = dir / "old.wav";
    ClickSpeaker();
    player.Clear();
    SaveAs(target);
    EXPECT_THAT(dialogs.messages,
                ElementsAre(QString("A fájl nem menthető: ") + QString::fromStdString(target.string()) + "\n" + reason));
    EXPECT_THAT(dialogs.messageParents, ElementsAre(form.get()));
    EXPECT_EQ(ReadFile(target), Bytes({'o', 'l', 'd'})) << "the old file changed";
    EXPECT_THAT(FileNames(dir), ElementsAre("old.wav")) << "a temporary file was left";
    EXPECT_EQ(player.Sequence(), "");
    EXPECT_TRUE(player.playing);
  }
};

TEST_F(SaveFailureTest, ReadOnlyFolder) {
  if (geteuid() == 0) {
    // Permission bits do not stop root: a read-only file system does.
    if (!MountTmpfs("1m")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Written after mounting, because the mount hides what the folder held before, and ahead of
    // the remount, after which nothing can be written.
    WriteFile(dir / "old.wav", "old");
    ASSERT_TRUE(RemountReadOnly()) << std::strerror(errno);
  } else {
    WriteFile(dir / "old.wav", "old");
    // Mode 0500 forbids creating or renaming entries in the folder, while old.wav itself stays
    // writable for its owner. The refusal therefore comes from the folder, not from the file.
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
  }
  // The two set-ups fail with different errors: a read-only file system for root, missing
  // permission for other users.
  SaveOverOldFileFails(geteuid() == 0 ? "A fájlrendszer csak olvasható." : "Nincs jogosultság a fájl írásához.");
}

TEST_F(SaveFailureTest, FullFileSystem) {
  // 64k is 65536 bytes: room for the three bytes of old.wav, but not for the 192044 of the noise.
  if (!MountTmpfs("64k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  WriteFile(dir / "old.wav", "old");
  SaveOverOldFileFails("Nincs elég szabad hely a lemezen.");
}

// The program itself must ignore SIGXFSZ: were it not, the signal would end
// this test's process.
TEST_F(SaveFailureTest, FileSizeLimit) {
  WriteFile(dir / "old.wav", "old");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Copied so that the hard limit stays as it was; lowering that too would keep an unprivileged
  // process from raising the soft limit again.
  rlimit small = saved;
  // Far below the 192044 bytes to be saved, so the write runs into the limit partway.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveOverOldFileFails("A fájl túl nagy: nagyobb a megengedett fájlméretnél.");
  // The limit holds for the whole process and would otherwise also cut off files written by later
  // tests.
  setrlimit(RLIMIT_FSIZE, &saved);
}

// The reason under the message: Hungarian for the common causes on every
// desktop, the system's own words for the rest.
TEST(SaveFailureReason, HungarianForTheCommonCausesTheSystemsTextForTheRest) {
  const struct {
    int error;
    const char* reason;
  } hungarian[] = {
      {ENOSPC, "Nincs elég szabad hely a lemezen."},
      {EDQUOT, "Betelt a felhasználó lemezkvótája."},
      {EROFS, "A fájlrendszer csak olvasható."},
      {EACCES, "Nincs jogosultság a fájl írásához."},
      {EPERM, "Nincs jogosultság a fájl írásához."},
      {ENOENT, "A mappa nem létezik."},
      {ENOTDIR, "A mappa nem létezik."},
      {EFBIG, "A fájl túl nagy: nagyobb a megengedett fájlméretnél."},
  };
  for (const auto& c : hungarian) EXPECT_EQ(SaveFailureReason(c.error), QString::fromUtf8(c.reason)) << c.error;
  // Errors without a Hungarian text of their own. strerror answers in the locale's encoding, hence
  // fromLocal8Bit here and fromUtf8 for the literals above.
  for (int error : {EIO, ENAMETOOLONG, EISDIR, ELOOP}) {
    EXPECT_EQ(SaveFailureReason(error), QString::fromLocal8Bit(std::strerror(error))) << error;
  }
}

}  // namespace
