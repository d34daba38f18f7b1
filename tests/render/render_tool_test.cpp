// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built kvintala-render and checks its bytes against the generators,
// its header fields, its refusals, how it replaces a file and that sox reads
// its files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "format/wav_layout.h"
#include "image/sweep_image.h"
#include "synth/core/dual_sine.h"
#include "synth/core/impulse.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "synth/core/square.h"
#include "synth/core/sweep.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

// Starts the program as a child process through RenderTool::Run, which sends its standard streams
// to two files in the test's temporary folder and returns their contents with the exit status or
// signal. The tests compare that result with samples computed in this process, with a second run
// of the program, or with what is then on the disk. RenderTool owns the temporary folder;
// RenderReplaces and RenderReplacesAnywhere add an output folder whose entries are listed to find
// leftovers. Parameterised fixtures add only a table of cases to one of these.
struct RunResult {
  int status = -1;  // exit status; -1 when ended by a signal
  int signal = 0;
  Bytes out;
  std::string err;
};

// A file that cannot be opened gives an empty vector and no error, so compare with contents known
// not to be empty. On a FIFO the open waits for a writer and the read goes on until the writers
// have closed it.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A fresh temporary folder per test, removed afterwards.
class RenderTool : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // dir_ can be set only afterwards.
    char pattern[] = "/tmp/kvintala-render-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // inChild runs in the child just before the tool starts, after the
  // standard streams are redirected.
  RunResult Run(const std::vector<std::string>& args, const std::function<void()>& inChild = {}) const {
    // The names are fixed, so a run truncates what the one before left. The result holds copies in
    // memory, which is why two results can be compared, but runs within one test must not overlap.
    const fs::path outPath = dir_ / "stdout";
    const fs::path errPath = dir_ / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      // Placed after the redirection so that a hook can put something else on standard output,
      // such as a closed pipe. Limits, umask, working directory and ignored signals set here
      // survive execv and leave the test process untouched.
      if (inChild) inChild();
      // The first entry is the program's own name, and the list must end in a null pointer for
      // execv. The pointers lead into the strings of args, which live until the program is
      // replaced.
      std::vector<char*> argv{const_cast<char*>(KVINTALA_RENDER)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KVINTALA_RENDER, argv.data());
      // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
      // the test process, and 127 is none of the statuses the tests expect, so the failure shows.
      _exit(127);
    }
    RunResult result;
    int wstatus = 0;
    // Waiting comes before reading: once the child has ended, what it wrote to both files is
    // there.
    waitpid(pid, &wstatus, 0);
    // One of the two fields tells how the child ended: exit code 2 gives status 2 and signal 0,
    // while an end by SIGPIPE gives status -1 and signal SIGPIPE.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    result.out = ReadFile(outPath);
    const Bytes err = ReadFile(errPath);
    result.err.assign(err.begin(), err.end());
    return result;
  }

  fs::path dir_;
};

// The input must hold at least a whole header; nothing here checks it, so callers compare the size
// first.
Bytes HeaderOf(const Bytes& b) { return Bytes(b.begin(), b.begin() + wav::kHeaderSize); }

Samples SamplesOf(const Bytes& b) {
  Samples s;
  // Reads two bytes a sample from the end of the header on; FF FF becomes -1 through the signed
  // cast. An odd last byte is left out, and input no longer than the header gives no samples.
  for (std::size_t at = wav::kHeaderSize; at + 1 < b.size(); at += 2)
    s.push_back(static_cast<std::int16_t>(wav::ReadLe16(b, at)));
  return s;
}

// The fill function gets the whole buffer, zeroed, as one span, and takes the number of samples to
// make from the span's length.
Samples Generate(std::size_t count, const std::function<void(std::span<std::int16_t>)>& fill) {
  Samples s(count);
  fill(s);
  return s;
}

// The expected samples are a function, not a vector, so they are computed when the case runs and
// not when the table is built. The rate must agree with the arguments, and is 48000 where they
// give none.
struct SignalCase {
  const char* name;
  std::vector<std::string> args;
  std::uint32_t rate;
  std::function<Samples()> expected;
};

class RenderSignal : public RenderTool, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(RenderSignal, HeaderAndSamplesMatchTheGenerators) {
  const SignalCase& c = GetParam();
  const RunResult r = Run(c.args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Samples expected = c.expected();
  // One channel of 16-bit samples takes two bytes each: the smallest square has 2 samples, so 4
  // bytes of data follow the header.
  const std::uint32_t dataLength = static_cast<std::uint32_t>(2 * expected.size());
  // The test has to stop here on a wrong size, because HeaderOf would read past the end of a
  // shorter output.
  ASSERT_EQ(r.out.size(), wav::kHeaderSize + dataLength);

  const wav::Header header = wav::MakeHeader(1, c.rate, dataLength);
  EXPECT_EQ(HeaderOf(r.out), Bytes(header.begin(), header.end()));
  EXPECT_EQ(SamplesOf(r.out), expected);
}

// The rate option stands before the signal in some cases and after it in others, and both orders
// must work. Numbers may be hexadecimal: 0xAC44 is 44100 and $3E8 is 1000. The noises have 96000
// samples whatever the rate, so they last two seconds at 48000 Hz and one at 96000.
INSTANTIATE_TEST_SUITE_P(
    Signals, RenderSignal,
    ::testing::Values(
        SignalCase{"white", {"white"}, 48000, [] { return Generate(96000, synth::FillWhiteNoise); }},
        SignalCase{"pink44100",
                   {"--rate", "44100", "pink"},
                   44100,
                   [] { return Generate(96000, synth::FillPinkNoise); }},
        SignalCase{"brown96000",
                   {"brown", "--rate", "96000"},
                   96000,
                   [] { return Generate(96000, synth::FillBrownNoise); }},
        SignalCase{"impulseNeg96000",
                   {"--rate", "96000", "impulse", "neg"},
                   96000,
                   [] {
                     // Impulses last half a second, so the count follows the rate: 48000 samples
                     // at 96000 Hz here, 24000 at 48000 Hz in the next case.
                     return Generate(48000,
                                     [](auto s) { synth::FillImpulse(s, synth::kNegativePeak, 96000); });
                   }},
        SignalCase{"impulsePos",
                   {"impulse", "pos"},
                   48000,
                   [] {
                     return Generate(24000,
                                     [](auto s) { synth::FillImpulse(s, synth::kPositivePeak, 48000); });
                   }},
        SignalCase{"squareSmallest",
                   {"square", "1", "1"},
                   48000,
                   [] {
                     // Written out instead of generated, so this case pins the two peak values
                     // themselves, whatever FillSquare does.
                     return Samples{32767, -32768};
                   }},
        SignalCase{"squareLargest",
                   {"--rate", "44100", "square", "48000", "48000"},
                   44100,
                   [] { return Generate(96000, [](auto s) { synth::FillSquare(s, 48000, 48000); }); }},
        SignalCase{"sineHex",
                   {"--rate", "0xAC44", "sine", "$3E8"},
                   44100,
                   [] { return Generate(44100, [](auto s) { synth::FillSine(s, 1000, 44100); }); }},
        SignalCase{"sineTop",
                   {"sine", "24000"},
                   48000,
                   [] { return Generate(48000, [](auto s) { synth::FillSine(s, 24000, 48000); }); }},
        SignalCase{
            "dual",
            {"dual", "1000", "3000", "9", "-o", "/dev/stdout"},
            48000,
            [] { return Generate(48000, [](auto s) { synth::FillDualSine(s, 1000, 3000, 9, 48000); }); }},
        SignalCase{"sweepLogByDefault",
                   {"sweep", "20", "20000", "10"},
                   48000,
                   [] {
                     // Ten seconds at 48000 Hz make 480000 samples. The 0 passed to FillSweep is
                     // the index of the first sample wanted, here the start of the sweep.
                     return Generate(480000, [](auto s) {
                       synth::FillSweep(s, 0, {20, 20000, 10, synth::SweepScale::Logarithmic}, 48000);
                     });
                   }},
        SignalCase{"sweepLinDown96000",
                   {"--rate", "96000", "sweep", "48000", "1", "3", "lin"},
                   96000,
                   [] {
                     return Generate(288000, [](auto s) {
                       synth::FillSweep(s, 0, {48000, 1, 3, synth::SweepScale::Linear}, 96000);
                     });
                   }},
        SignalCase{"sweepLog44100",
                   {"sweep", "1", "22050", "1", "log", "--rate", "44100"},
                   44100,
                   [] {
                     return Generate(44100, [](auto s) {
                       synth::FillSweep(s, 0, {1, 22050, 1, synth::SweepScale::Logarithmic}, 44100);
                     });
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

// The longest sweep at the highest rate, byte for byte the sweep's own image
// as the window builds it (here on one thread, the tool on two).
TEST_F(RenderTool, SweepIsTheSweepImageByteForByte) {
  const synth::SweepSignal sweep{20, 20000, 60, synth::SweepScale::Logarithmic};
  // The callback is told which sample its span starts at, so the image can be filled in pieces. It
  // holds the sweep by reference, so the sweep must outlive the building.
  const auto image = SweepImage::Create(96000, synth::SweepLoopSamples(sweep, 96000),
                                        [&](std::span<std::int16_t> out, std::size_t first) {
                                          synth::FillSweep(out, first, sweep, 96000);
                                        });
  ASSERT_NE(image, nullptr);
  image->BuildAll();
  Bytes expected(image->Size());
  // A short copy would leave zeros at the end of the expected bytes, so the returned count must be
  // the whole size.
  ASSERT_EQ(image->CopyOut(0, expected), expected.size());
  // 60 seconds at 96000 Hz with two bytes a sample are 11520000 bytes, after a 44-byte header.
  // This checks the reference itself before the tool is compared with it.
  ASSERT_EQ(expected.size(), 44u + 11520000u);

  const fs::path file = dir_ / "sweep.wav";
  const RunResult r = Run({"--rate", "96000", "sweep", "20", "20000", "60", "-o", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadFile(file) == expected);
}

TEST_F(RenderTool, OutputFileHoldsTheSameBytesAsStandardOutput) {
  const fs::path file = dir_ / "square.wav";
  const RunResult toFile = Run({"square", "3", "4", "-o", file.string()});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(ReadFile(file), Run({"square", "3", "4"}).out);
}

TEST_F(RenderTool, HelpPrintsTheUsage) {
  // The signal before the option is valid by itself, so this also shows that asking for help wins
  // over rendering.
  const RunResult r = Run({"white", "--help"});
  EXPECT_EQ(r.status, 0);
  const std::string out(r.out.begin(), r.out.end());
  EXPECT_NE(out.find("usage: kvintala-render [--rate 44100|48000|96000] [--channel left|right|both]\n"
                     "                       SIGNAL ARGS... [-o FILE]\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("licence GPL-3.0-or-later"), std::string::npos);
}

TEST_F(RenderTool, VersionNamesTheVersionAndTheLicence) {
  const RunResult r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  const std::string out(r.out.begin(), r.out.end());
  // Searching backwards from position 0 can match only at the very start. The newline in the
  // pattern ends the version there, so 1.01 followed by anything else would not pass.
  EXPECT_EQ(out.rfind("kvintala-render 1.01\n", 0), 0u) << out;
  EXPECT_NE(out.find("licence GPL-3.0-or-later"), std::string::npos) << out;
}

struct BadCase {
  std::vector<std::string> args;
  std::string named;  // what the message must name
};

// GoogleTest finds this function by its name and parameter type and shows the case with it when a
// test fails. The quotes make an argument such as '1000 ' with its last space readable.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << "kvintala-render";
  for (const auto& a : c.args) *os << " '" << a << "'";
}

class RenderRefuses : public RenderTool, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RenderRefuses, ExitTwoWithOneLineNamingTheArgumentAndNoOutput) {
  const BadCase& c = GetParam();
  const fs::path file = dir_ / "never.wav";
  std::vector<std::string> args = c.args;
  // Appended at the end, the option also follows arguments that lack a value: "white --rate"
  // becomes "white --rate -o FILE", and the message must still name '--rate' and not take -o as
  // the rate.
  args.insert(args.end(), {"-o", file.string()});
  for (const auto& argv : {c.args, args}) {
    const RunResult r = Run(argv);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // The first newline has to be the last byte, so the message is one line. For an empty message
    // both sides would be npos and agree, but the search above fails in that case.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  // Checked after both runs: the one that names this file must be refused before anything is
  // created at its path.
  EXPECT_FALSE(fs::exists(file));
}

// Many cases lie one step outside a range: 22051 is above half of 44100, 24001 above half of
// 48000, 48001 above the longest square part, 10 above the largest K and 61 above the longest
// sweep. 2147483648 is 2 to the power 31, one more than a signed 32-bit number holds. An option
// given twice is refused even with the same value. Expected texts such as "F2 '24001'" demand the
// parameter's name as well as its value.
INSTANTIATE_TEST_SUITE_P(
    BadInput, RenderRefuses,
    ::testing::Values(
        BadCase{{}, "SIGNAL"}, BadCase{{"noise"}, "'noise'"},
        BadCase{{"--rate", "44000", "white"}, "'44000'"}, BadCase{{"--rate", "fast", "white"}, "'fast'"},
        BadCase{{"white", "--rate"}, "'--rate'"}, BadCase{{"--rate", "-o", "x.wav", "white"}, "'--rate'"},
        BadCase{{"--rate", "48000", "--rate", "48000", "white"}, "'--rate'"},
        BadCase{{"--loud", "white"}, "'--loud'"}, BadCase{{"white", "1"}, "'1'"}, BadCase{{"sine"}, "F"},
        BadCase{{"sine", "1000", "2000"}, "'2000'"}, BadCase{{"sine", "0"}, "'0'"},
        BadCase{{"--rate", "44100", "sine", "22051"}, "'22051'"}, BadCase{{"sine", "1000 "}, "'1000 '"},
        BadCase{{"sine", "1e3"}, "'1e3'"}, BadCase{{"sine", "-$3E8"}, "'-$3E8'"},
        BadCase{{"dual", "1000", "3000"}, "K"}, BadCase{{"dual", "0", "3000", "2"}, "F1 '0'"},
        BadCase{{"dual", "1000", "24001", "2"}, "F2 '24001'"},
        BadCase{{"dual", "1000", "3000", "0"}, "K '0'"}, BadCase{{"dual", "1000", "3000", "10"}, "K '10'"},
        BadCase{{"impulse"}, "pos|neg"}, BadCase{{"impulse", "positive"}, "'positive'"},
        BadCase{{"square", "100"}, "N"}, BadCase{{"square", "0", "100"}, "P '0'"},
        BadCase{{"square", "100", "48001"}, "N '48001'"},
        BadCase{{"square", "2147483648", "1"}, "'2147483648'"},
        BadCase{{"--channel", "centre", "white"}, "'centre'"}, BadCase{{"white", "--channel"}, "'--channel'"},
        BadCase{{"--channel", "left", "--channel", "right", "white"}, "'--channel'"},
        BadCase{{"sweep", "20", "20000"}, "SECONDS"}, BadCase{{"sweep", "0", "20000", "10"}, "FA '0'"},
        BadCase{{"sweep", "20", "24001", "10"}, "FB '24001'"},
        BadCase{{"--rate", "44100", "sweep", "22051", "20", "10"}, "FA '22051'"},
        BadCase{{"sweep", "1000", "1000", "10"}, "FB '1000'"}, BadCase{{"sweep", "20", "20000", "0"}, "SECONDS '0'"},
        BadCase{{"sweep", "20", "20000", "61"}, "SECONDS '61'"},
        BadCase{{"sweep", "20", "20000", "10", "cubic"}, "'cubic'"},
        BadCase{{"sweep", "20", "20000", "10", "lin", "log"}, "'log'"}));

TEST_F(RenderTool, UnwritableOutputFileIsRefused) {
  // The folder "missing" is never created, so the file cannot be either, and the message has to
  // give the full path.
  const std::string path = (dir_ / "missing" / "out.wav").string();
  const RunResult r = Run({"white", "-o", path});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  const RunResult noName = Run({"white", "-o"});
  EXPECT_EQ(noName.status, 2);
  EXPECT_NE(noName.err.find("'-o'"), std::string::npos) << noName.err;
}

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// A text for the sine frequency that is no number, with the form in which the message must show
// it. Control bytes, invalid UTF-8 and backslashes appear as escapes, and long text is cut.
struct UnsafeArgument {
  const char* name;
  std::string arg;
  std::string shown;  // how the refusal quotes it
};

class RenderQuotes : public RenderTool, public ::testing::WithParamInterface<UnsafeArgument> {};

// Whatever an argument holds, the refusal is one line of printable text that
// sends the terminal nothing but characters.
TEST_P(RenderQuotes, RefusalIsOnePrintableLine) {
  const UnsafeArgument& c = GetParam();
  const RunResult r = Run({"sine", c.arg});
  EXPECT_EQ(r.status, 2);
  // Emptiness has to be ruled out first: with no text the newline check below would compare npos
  // with npos and pass.
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  // Stops before the last byte, which is the newline just checked.
  for (std::size_t i = 0; i + 1 < r.err.size(); ++i) {
    // The unsigned type matters: as signed char the bytes of an accented letter would be negative
    // and fail the test against 0x20. Bytes from 0x80 up pass here, so whether a control character
    // coded in them was escaped is left to the check of the shown text.
    const auto byte = static_cast<unsigned char>(r.err[i]);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << i << " of " << r.err;
  }
  EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
  // The bound holds for the argument of 100000 digits too, of which 64 are quoted.
  EXPECT_LT(r.err.size(), 200u) << r.err;
}

// Some literals are split in two because a hexadecimal escape takes in all hexadecimal digits
// after it: without the break, \x9B followed by 31 would be read as one number.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RenderQuotes,
    ::testing::Values(
        UnsafeArgument{"escapeSequence", "\x1b[31m1000", "'\\x1B[31m1000'"},
        UnsafeArgument{"newline", "10\n00", "'10\\n00'"},
        UnsafeArgument{"tabAndReturn", "1\t0\r", "'1\\t0\\r'"},
        UnsafeArgument{"backslash", "1\\n", "'1\\\\n'"},
        UnsafeArgument{"c1Control", "\xC2\x9B" "31m", "'\\xC2\\x9B31m'"},
        UnsafeArgument{"notUtf8", "\xFF" "1", "'\\xFF1'"},
        UnsafeArgument{"accentedLetters", "hangszóró", "'hangszóró'"},
        UnsafeArgument{"long", std::string(100000, '7'), "'" + std::string(64, '7') + "'..."},
        // Cut after whole characters: 22 three-byte signs pass 64 bytes.
        UnsafeArgument{"longThreeByteSigns", Repeat("€", 40), "'" + Repeat("€", 22) + "'..."}),
    [](const auto& test) { return std::string(test.param.name); });

// Past `ulimit -f` a write fails like any other, to a file and to standard
// output, and the tool is not killed by SIGXFSZ.
const auto kFileSizeLimit = [] {
  // The limit is in bytes and lies inside the output used with it: white noise takes 44 + 2 *
  // 96000 = 192044 bytes, so writing fails part of the way. A signal with a shorter output, such
  // as a small square, would never reach it.
  const rlimit small{100000, 100000};
  setrlimit(RLIMIT_FSIZE, &small);
};

TEST_F(RenderTool, FileSizeLimitIsAWriteFailure) {
  const fs::path file = dir_ / "white.wav";
  const RunResult toFile = Run({"white", "-o", file.string()}, kFileSizeLimit);
  EXPECT_EQ(toFile.signal, 0);
  EXPECT_EQ(toFile.status, 2);
  EXPECT_NE(toFile.err.find(file.string()), std::string::npos) << toFile.err;

  const RunResult toStdout = Run({"white"}, kFileSizeLimit);
  EXPECT_EQ(toStdout.signal, 0);
  // The status tells the two failures apart: 2 for an output file named in the arguments, 1 for
  // standard output.
  EXPECT_EQ(toStdout.status, 1);
  EXPECT_NE(toStdout.err.find("standard output"), std::string::npos) << toStdout.err;
}

// An output folder holding one earlier file, a.wav (one second of 440 Hz),
// and nothing else; as root it can be a small tmpfs of its own.
class RenderReplaces : public RenderTool {
protected:
  void SetUp() override {
    // The base creates dir_, in which the output folder is made, so it has to run first.
    RenderTool::SetUp();
    out_ = dir_ / "out";
    fs::create_directory(out_);
  }
  void TearDown() override {
    // The mount has to go before the base removes the tree, as a mount point cannot be deleted.
    // MNT_DETACH takes it out of the tree even if something still uses it.
    if (mounted_) umount2(out_.c_str(), MNT_DETACH);
    // Gives the owner back the write permission that the read-only test takes away; without it the
    // files inside could not be deleted.
    fs::permissions(out_, fs::perms::owner_all, fs::perm_options::add);
    RenderTool::TearDown();
  }

  // False (the test skips) where mounting is not allowed.
  bool MountTmpfs(const char* options) {
    if (geteuid() != 0) return false;
    // The new file system hides whatever the folder held, so this has to be called before
    // WriteOldFile. The result is kept for TearDown, which unmounts only what was mounted.
    mounted_ = mount("kvintala-test", out_.c_str(), "tmpfs", 0, options) == 0;
    return mounted_;
  }

  void WriteOldFile() {
    old_ = Run({"sine", "440"}).out;
    // One second at 48000 Hz: 44 + 2 * 48000 = 96044 bytes. A failure here returns from this
    // helper alone.
    ASSERT_EQ(old_.size(), 96044u);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the tool is started on it.
    std::ofstream(target(), std::ios::binary).write(reinterpret_cast<const char*>(old_.data()),
                                                     static_cast<std::streamsize>(old_.size()));
  }

  // The failure is reported naming the file, a.wav holds its old bytes and
  // no temporary file is left beside it.
  void ExpectOldFileAlone(const RunResult& r, const std::string& reason) const {
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(target().string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    // Needs WriteOldFile to have run: otherwise a missing file and an unset old_ would both be
    // empty and compare equal here.
    EXPECT_EQ(ReadFile(target()), old_);
    EXPECT_EQ(Entries(), std::set<std::string>{"a.wav"});
  }

  // Lists the bare names in the output folder, so comparing with a set of one name shows a file
  // left over as well as one that has gone.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path target() const { return out_ / "a.wav"; }

  fs::path out_;
  Bytes old_;
  // True while a tmpfs lies over out_; it also decides which error text the read-only test
  // expects.
  bool mounted_ = false;
};

TEST_F(RenderReplaces, AnExistingFileIsReplacedWhole) {
  WriteOldFile();
  const RunResult r = Run({"white", "-o", target().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The second run is a fair reference only because the noise is the same in each run of the
  // program.
  EXPECT_EQ(ReadFile(target()), Run({"white"}).out);
  EXPECT_EQ(Entries(), std::set<std::string>{"a.wav"});
}

TEST_F(RenderReplaces, FileSizeLimitKeepsTheOldFile) {
  WriteOldFile();
  ExpectOldFileAlone(Run({"white", "-o", target().string()}, kFileSizeLimit), "File too large");
}

TEST_F(RenderReplaces, FullFileSystemKeepsTheOldFile) {
  // 150k is 153600 bytes: enough for the old file of 96044 bytes, but not for the 192044 bytes of
  // the new one, with or without the old file beside it.
  if (!MountTmpfs("size=150k")) GTEST_SKIP() << "cannot mount a small tmpfs here: needs root (CI runs as root)";
  WriteOldFile();
  ExpectOldFileAlone(Run({"white", "-o", target().string()}), "No space left");
}

// Root writes through a folder's permissions: there the folder is a tmpfs
// remounted read-only.
TEST_F(RenderReplaces, ReadOnlyFolderKeepsTheOldFile) {
  if (MountTmpfs("size=1m")) {
    WriteOldFile();
    // Remounting comes after the old file is written, since from here on not even root can write
    // in the folder.
    ASSERT_EQ(mount("kvintala-test", out_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
  } else if (geteuid() == 0) {
    GTEST_SKIP() << "root may write anywhere, and a read-only tmpfs cannot be mounted here";
  } else {
    WriteOldFile();
    // Without write permission on the folder no temporary file can be made in it, while listing it
    // and reading a.wav still work. The file itself stays writable, so a tool that fell back to
    // writing over it would be caught.
    fs::permissions(out_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const std::string reason = mounted_ ? "Read-only file system" : "Permission denied";
  ExpectOldFileAlone(Run({"white", "-o", target().string()}), reason);
  // A name that does not exist yet must fail as well, and leave nothing behind.
  const RunResult fresh = Run({"white", "-o", (out_ / "new.wav").string()});
  EXPECT_EQ(fresh.status, 2);
  EXPECT_EQ(Entries(), std::set<std::string>{"a.wav"});
}

// The expected mode is 0666 without the bits of the umask: 022 gives 0644 and 077 gives 0600.
struct ModeCase {
  mode_t umask;
  fs::perms expected;
};

class RenderFileMode : public RenderReplaces, public ::testing::WithParamInterface<ModeCase> {};

// Created, the file gets a new file's mode under the umask, not the
// temporary file's 0600; replaced, it keeps the mode it had.
TEST_P(RenderFileMode, NewFileTakesTheUmaskAReplacedOneKeepsItsMode) {
  const ModeCase& c = GetParam();
  const auto withUmask = [&c] { umask(c.umask); };
  // The file does not exist yet, so this run creates it; the loop below replaces it again and
  // again.
  ASSERT_EQ(Run({"pink", "-o", target().string()}, withUmask).status, 0);
  EXPECT_EQ(fs::status(target()).permissions(), c.expected);
  // 0400 has no write permission at all, yet the file must be replaced, which needs permission on
  // the folder and not on the file. 0666 under umask 077 shows that a kept mode is not masked.
  for (const auto kept : {fs::perms(0640), fs::perms(0400), fs::perms(0755), fs::perms(0666)}) {
    fs::permissions(target(), kept);
    ASSERT_EQ(Run({"white", "-o", target().string()}, withUmask).status, 0);
    EXPECT_EQ(fs::status(target()).permissions(), kept) << "umask " << std::oct << c.umask;
    EXPECT_EQ(ReadFile(target()), Run({"white"}).out);
  }
}

INSTANTIATE_TEST_SUITE_P(Umasks, RenderFileMode,
                         ::testing::Values(ModeCase{022, static_cast<fs::perms>(0644)},
                                           ModeCase{077, static_cast<fs::perms>(0600)},
                                           ModeCase{002, static_cast<fs::perms>(0664)},
                                           ModeCase{0, static_cast<fs::perms>(0666)}));

// Root replacing a user's file leaves it the user's.
TEST_F(RenderReplaces, ReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file to another owner";
  WriteOldFile();
  // User and group get different numbers so that mixing them up would show. The tool runs as root
  // here, so a new file would belong to root unless its owner is set.
  ASSERT_EQ(chown(target().c_str(), 4321, 4322), 0);
  ASSERT_EQ(Run({"white", "-o", target().string()}).status, 0);
  struct stat info {};
  ASSERT_EQ(stat(target().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
}

// A link is followed: the file it leads to is replaced (or, dangling,
// created) and the link stays a link.
TEST_F(RenderReplaces, SymbolicLinkIsFollowed) {
  WriteOldFile();
  const fs::path link = dir_ / "link.wav";
  // A relative link is resolved from the folder that holds the link, here dir_, and not from the
  // tool's working directory.
  fs::create_symlink("out/a.wav", link);
  ASSERT_EQ(Run({"white", "-o", link.string()}).status, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(target()), Run({"white"}).out);
  EXPECT_EQ(Entries(), std::set<std::string>{"a.wav"});

  // b.wav does not exist, so following this link has to create it in the output folder instead of
  // putting a file in the link's place.
  const fs::path dangling = dir_ / "dangling.wav";
  fs::create_symlink(out_ / "b.wav", dangling);
  ASSERT_EQ(Run({"pink", "-o", dangling.string()}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadFile(out_ / "b.wav"), Run({"pink"}).out);
}

// "-o -" is standard output, as for other tools; no file named "-" appears.
TEST_F(RenderReplaces, DashIsStandardOutput) {
  // The child moves into the empty output folder, so a file wrongly created as "-" would appear
  // there and be listed below. Status 126 marks a failed chdir.
  const RunResult r = Run({"square", "5", "6", "-o", "-"}, [this] {
    if (chdir(out_.c_str()) != 0) _exit(126);
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Run({"square", "5", "6"}).out);
  EXPECT_TRUE(Entries().empty());
}

// A FIFO is written straight: the reader gets the whole file, the FIFO stays.
TEST_F(RenderReplaces, FifoIsWrittenStraight) {
  const fs::path fifo = out_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Bytes received;
  // Opening a FIFO for reading waits for a writer, so the reader needs its own thread while the
  // tool runs. The vector belongs to that thread until the join.
  std::thread reader([&] { received = ReadFile(fifo); });
  const RunResult r = Run({"--rate", "44100", "sine", "1000", "-o", fifo.string()});
  // Had the tool never opened the FIFO, the reader would wait for ever.
  const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  // If the reader has already finished, the open fails and there is nothing to close. If it is
  // still waiting, the open lets it go on and the close gives it the end of the file.
  if (release >= 0) close(release);
  reader.join();
  // Checked only after the join: an assertion that returned earlier would destroy a running thread
  // object, which ends the whole test program.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(received, Run({"--rate", "44100", "sine", "1000"}).out);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::set<std::string>{"pipe"});
}

// Wherever a regular file lives and however the path reaches it, it is
// replaced only by a complete file: in /dev/shm, through a link into it,
// through /dev/.. .
struct PlaceCase {
  const char* name;
  bool inDevShm;  // else in the test's own folder
  enum Path { kPlain, kLink, kThroughDev } path;
};

class RenderReplacesAnywhere : public RenderTool, public ::testing::WithParamInterface<PlaceCase> {
protected:
  void SetUp() override {
    RenderTool::SetUp();
    if (GetParam().inDevShm) {
      char pattern[] = "/dev/shm/kvintala-render-test.XXXXXX";
      // A skip here keeps the test body from running, but TearDown still runs; shm_ is then empty
      // and nothing is removed for it.
      if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm here";
      // Both get the folder, but only shm_ marks it as lying outside dir_, where the base would
      // not remove it.
      folder_ = shm_ = pattern;
    } else {
      folder_ = dir_ / "out";
      fs::create_directory(folder_);
    }
  }
  void TearDown() override {
    if (!shm_.empty()) fs::remove_all(shm_);
    RenderTool::TearDown();
  }

  fs::path Target() const { return folder_ / "k.wav"; }
  // Gives the path handed to the tool. For kLink it also creates the link, so call it once in a
  // test: a second call would find the link there and throw.
  std::string Named() const {
    switch (GetParam().path) {
      case PlaceCase::kLink:
        fs::create_symlink(Target(), dir_ / "link.wav");
        return (dir_ / "link.wav").string();
      case PlaceCase::kThroughDev:
        // The parent of /dev is the root, so /dev/../tmp/x is the file /tmp/x although its path
        // begins with /dev. A decision based on the beginning of the path alone would be wrong
        // here.
        return "/dev/.." + Target().string();
      case PlaceCase::kPlain:
        break;
    }
    return Target().string();
  }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path folder_, shm_;
};

TEST_P(RenderReplacesAnywhere, AFailureKeepsTheOldFileWhole) {
  Bytes old(150000);
  // Gives 3, 10, 17 and so on modulo 256, which no WAV file starts with, so even a few bytes
  // written over the old file show in the comparison.
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 7 + 3);
  std::ofstream(Target(), std::ios::binary).write(reinterpret_cast<const char*>(old.data()),
                                                  static_cast<std::streamsize>(old.size()));
  fs::permissions(Target(), fs::perms(0640));
  const std::string named = Named();

  // The failing run comes first, so that the run after it also shows that the failure left nothing
  // in the way.
  const RunResult failed = Run({"white", "-o", named}, kFileSizeLimit);
  EXPECT_EQ(failed.signal, 0);
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("File too large"), std::string::npos) << failed.err;
  EXPECT_EQ(ReadFile(Target()), old) << "the old file was written over";
  EXPECT_EQ(Entries(), std::set<std::string>{"k.wav"});

  const RunResult done = Run({"white", "-o", named});
  ASSERT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(ReadFile(Target()), Run({"white"}).out);
  // symlink_status does not follow links, so this looks at the target itself: it must be a regular
  // file and not a link put in its place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Target())));
  EXPECT_EQ(fs::status(Target()).permissions(), fs::perms(0640));
  EXPECT_EQ(Entries(), std::set<std::string>{"k.wav"});
  if (GetParam().path == PlaceCase::kLink) {
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav"));
  }
}

INSTANTIATE_TEST_SUITE_P(Places, RenderReplacesAnywhere,
                         ::testing::Values(PlaceCase{"devShm", true, PlaceCase::kPlain},
                                           PlaceCase{"linkIntoDevShm", true, PlaceCase::kLink},
                                           PlaceCase{"throughDevDotDot", false, PlaceCase::kThroughDev},
                                           PlaceCase{"devShmThroughDevDotDot", true, PlaceCase::kThroughDev}),
                         [](const auto& test) { return std::string(test.param.name); });

// What is not a regular file is written in place: a device stays a device,
// and a file already open that /dev/stdout names is standard output, written
// as it is (not replaced by another file of the same name).
TEST_F(RenderTool, DevicesAndStandardOutputAreWrittenInPlace) {
  const RunResult toNull = Run({"white", "-o", "/dev/null"});
  EXPECT_EQ(toNull.status, 0) << toNull.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  Bytes received;
  // The pipe has to be emptied while the tool writes: its 192044 bytes are more than a pipe holds
  // by default, and without a reader the tool would block and Run never return.
  std::thread reader([&] {
    std::array<std::uint8_t, 65536> chunk{};
    // read gives 0 once no write end is open any more and a negative number on an error; both end
    // the loop.
    for (ssize_t n; (n = read(ends[0], chunk.data(), chunk.size())) > 0;)
      received.insert(received.end(), chunk.begin(), chunk.begin() + n);
  });
  // Runs after Run's own redirection, so the pipe takes the place of the capture file. The read
  // end is closed in the child, leaving it to the test process alone.
  const RunResult toPipe = Run({"pink", "-o", "/dev/stdout"}, [&ends] {
    dup2(ends[1], STDOUT_FILENO);
    close(ends[0]);
  });
  // The test's own write end has to be closed before the join: while it is open the reader never
  // sees the end of the data and the join would wait for ever.
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(toPipe.status, 0) << toPipe.err;
  EXPECT_EQ(received, Run({"pink"}).out);

  // Run gives the program dir_/stdout, truncated, as standard output.
  struct stat before {}, after {};
  // Run reopens this file with O_TRUNC, which keeps its inode. The number therefore changes only
  // if the tool puts another file under the name.
  ASSERT_EQ(stat((dir_ / "stdout").c_str(), &before), 0);
  const RunResult toFile = Run({"brown", "-o", "/dev/fd/1"});
  ASSERT_EQ(stat((dir_ / "stdout").c_str(), &after), 0);
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(after.st_ino, before.st_ino) << "standard output's file was replaced by another";
  EXPECT_EQ(toFile.out, Run({"brown"}).out);
}

struct ChannelCase {
  const char* name;
  std::vector<std::string> args;  // the signal, rate and channel
  std::vector<std::string> monoArgs;  // the same signal as today's mono file
  std::uint32_t rate;
  int heard;  // 0 left, 1 right, -1 both (mono)
};

class RenderChannel : public RenderTool, public ::testing::WithParamInterface<ChannelCase> {};

// Left or right: stereo frames, the mono file's samples on that side and
// zeros on the other.  Both: today's mono file, byte for byte.
TEST_P(RenderChannel, SignalOnTheChosenChannelOnly) {
  const ChannelCase& c = GetParam();
  const RunResult r = Run(c.args);
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes mono = Run(c.monoArgs).out;
  // With no samples the comparisons below would hold for an empty signal, so some data is required
  // first.
  ASSERT_GT(mono.size(), wav::kHeaderSize);
  if (c.heard < 0) {
    EXPECT_EQ(r.out, mono);
    return;
  }
  const Samples monoSamples = SamplesOf(mono);
  // A frame has two 16-bit samples, so each mono sample becomes 4 bytes: 48000 samples give 192000
  // bytes.
  const auto dataLength = static_cast<std::uint32_t>(4 * monoSamples.size());
  ASSERT_EQ(r.out.size(), wav::kHeaderSize + dataLength);
  EXPECT_EQ(wav::ReadLe16(r.out, wav::kChannels), 2);
  EXPECT_EQ(wav::ReadLe16(r.out, wav::kBlockAlign), 4);
  // Bytes per second are the frame size times the rate, 4 * 48000 = 192000 in the first case.
  EXPECT_EQ(wav::ReadLe32(r.out, wav::kByteRate), 4 * c.rate);
  EXPECT_EQ(wav::ReadLe32(r.out, wav::kSampleRate), c.rate);
  EXPECT_EQ(wav::ReadLe32(r.out, wav::kDataLength), dataLength);
  // The RIFF size leaves out the first 8 bytes of the file, so of the 44 header bytes 36 count
  // with the data.
  EXPECT_EQ(wav::ReadLe32(r.out, wav::kRiffSize), dataLength + 36);
  const Samples frames = SamplesOf(r.out);
  Samples left, right;
  // Frames are interleaved with left first, so even positions belong to the left channel and odd
  // ones to the right.
  for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
    left.push_back(frames[i]);
    right.push_back(frames[i + 1]);
  }
  // As long as the mono signal, so the unused side must be zeros for the full length and not
  // merely absent.
  const Samples silence(monoSamples.size(), 0);
  EXPECT_EQ(left, c.heard == 0 ? monoSamples : silence);
  EXPECT_EQ(right, c.heard == 1 ? monoSamples : silence);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, RenderChannel,
    ::testing::Values(
        ChannelCase{"left", {"--channel", "left", "sine", "1000"}, {"sine", "1000"}, 48000, 0},
        ChannelCase{"right96000",
                    {"pink", "--rate", "96000", "--channel", "right"},
                    {"pink", "--rate", "96000"},
                    96000,
                    1},
        ChannelCase{"rightSquare", {"square", "1", "2", "--channel", "right"}, {"square", "1", "2"}, 48000, 1},
        ChannelCase{"leftSweep",
                    {"--channel", "left", "sweep", "100", "1000", "1", "lin"},
                    {"sweep", "100", "1000", "1", "lin"},
                    48000,
                    0},
        ChannelCase{"both",
                    {"--rate", "44100", "--channel", "both", "impulse", "neg"},
                    {"--rate", "44100", "impulse", "neg"},
                    44100,
                    -1}),
    [](const auto& test) { return std::string(test.param.name); });

// A reader that closes the pipe ends the tool silently by SIGPIPE, as it
// ends other filters; where SIGPIPE is ignored the write fails, and that is
// the one-line error of status 1.
TEST_F(RenderTool, ClosedPipe) {
  // Returns a hook for Run. The inner lambda copies the disposition, because the parameter is gone
  // by the time the child calls the hook.
  const auto closedPipe = [](void (*disposition)(int)) {
    return [disposition] {
      int ends[2];
      if (pipe(ends) != 0) _exit(126);
      // With the only read end closed, a write to the pipe raises SIGPIPE, or fails with "Broken
      // pipe" where the signal is ignored.
      close(ends[0]);
      dup2(ends[1], STDOUT_FILENO);
      // Set in both cases, because an ignored signal stays ignored across execv and the test may
      // itself have been started with SIGPIPE ignored.
      std::signal(SIGPIPE, disposition);
    };
  };
  struct Case {
    std::vector<std::string> args;
    int failedStatus;  // a named output file that cannot be written is status 2
  };
  for (const auto& [args, failedStatus] : {Case{{"white"}, 1}, Case{{"white", "-o", "-"}, 1},
                                           Case{{"white", "-o", "/dev/stdout"}, 2}}) {
    SCOPED_TRACE(args.back());
    const RunResult ended = Run(args, closedPipe(SIG_DFL));
    EXPECT_EQ(ended.signal, SIGPIPE);
    EXPECT_EQ(ended.err, "");

    const RunResult ignored = Run(args, closedPipe(SIG_IGN));
    EXPECT_EQ(ignored.signal, 0);
    EXPECT_EQ(ignored.status, failedStatus);
    EXPECT_EQ(std::count(ignored.err.begin(), ignored.err.end(), '\n'), 1) << ignored.err;
    EXPECT_NE(ignored.err.find("Broken pipe"), std::string::npos) << ignored.err;
  }
}

TEST_F(RenderTool, SoxReadsTheFiles) {
  if (std::string(KVINTALA_SOX).empty()) GTEST_SKIP() << "sox not installed";
  // Pairs the arguments with the number of samples sox must report: the sweep of 2 seconds at
  // 96000 Hz has 192000, and the smallest square has 2.
  const std::vector<std::pair<std::vector<std::string>, std::string>> files{
      {{"--rate", "44100", "sine", "1000"}, "44100"},
      {{"pink"}, "96000"},
      {{"--rate", "96000", "impulse", "pos"}, "48000"},
      {{"square", "1", "1"}, "2"},
      {{"dual", "440", "880", "3"}, "48000"},
      {{"--rate", "96000", "sweep", "20", "20000", "2"}, "192000"}};
  for (const auto& [args, samples] : files) {
    const fs::path file = dir_ / "signal.wav";
    std::vector<std::string> withFile = args;
    withFile.insert(withFile.end(), {"-o", file.string()});
    ASSERT_EQ(Run(withFile).status, 0);
    // This asks sox only for the sample count, which it prints with a newline into a file that is
    // read back below.
    const std::string sox =
        std::string(KVINTALA_SOX) + " --i -s " + file.string() + " > " + (dir_ / "count").string();
    ASSERT_EQ(std::system(sox.c_str()), 0) << args[0];
    const Bytes count = ReadFile(dir_ / "count");
    EXPECT_EQ(std::string(count.begin(), count.end()), samples + "\n") << args[0];
    // Asking for the count does not go through the samples, so a second run has sox read all of
    // them, with no output file, and must succeed too.
    const std::string stat = std::string(KVINTALA_SOX) + " " + file.string() + " -n stat 2>/dev/null";
    EXPECT_EQ(std::system(stat.c_str()), 0) << args[0];
  }
}

}  // namespace
