// Runs the built kvintala-render and checks its bytes against the generators,
// its header fields, its refusals and that sox reads its files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/wave_image.h"
#include "synth/core/dual_sine.h"
#include "synth/core/impulse.h"
#include "synth/core/noise.h"
#include "synth/core/sine.h"
#include "synth/core/square.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

struct RunResult {
  int status = -1;
  Bytes out;
  std::string err;
};

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A fresh temporary folder per test, removed afterwards.
class RenderTool : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kvintala-render-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunResult Run(const std::vector<std::string>& args) const {
    const fs::path outPath = dir_ / "stdout";
    const fs::path errPath = dir_ / "stderr";
    const pid_t pid = fork();
    if (pid == 0) {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(KVINTALA_RENDER)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KVINTALA_RENDER, argv.data());
      _exit(127);
    }
    RunResult result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    result.out = ReadFile(outPath);
    const Bytes err = ReadFile(errPath);
    result.err.assign(err.begin(), err.end());
    return result;
  }

  fs::path dir_;
};

std::uint32_t Field32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t Field16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// The header with the length and rate fields blanked out.
Bytes UnchangingFields(const Bytes& image) {
  Bytes header(image.begin(), image.begin() + WaveImage::kHeaderSize);
  for (std::size_t field : {4, 24, 28, 40}) std::fill_n(header.begin() + field, 4, 0);
  return header;
}

Samples SamplesOf(const Bytes& b) {
  Samples s;
  for (std::size_t at = WaveImage::kHeaderSize; at + 1 < b.size(); at += 2)
    s.push_back(static_cast<std::int16_t>(Field16(b, at)));
  return s;
}

Samples Generate(std::size_t count, const std::function<void(std::span<std::int16_t>)>& fill) {
  Samples s(count);
  fill(s);
  return s;
}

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
  const std::uint32_t dataLength = static_cast<std::uint32_t>(2 * expected.size());
  ASSERT_EQ(r.out.size(), WaveImage::kHeaderSize + dataLength);

  EXPECT_EQ(UnchangingFields(r.out),
            UnchangingFields(Bytes(WavHeaderTemplate.begin(), WavHeaderTemplate.end())));
  EXPECT_EQ(Field32(r.out, 4), dataLength + 36);
  EXPECT_EQ(Field32(r.out, 24), c.rate);
  EXPECT_EQ(Field32(r.out, 28), 2 * c.rate);
  EXPECT_EQ(Field32(r.out, 40), dataLength);
  EXPECT_EQ(Field16(r.out, 22), 1);
  EXPECT_EQ(Field16(r.out, 32), 2);
  EXPECT_EQ(Field16(r.out, 34), 16);
  EXPECT_EQ(SamplesOf(r.out), expected);
}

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
            [] { return Generate(48000, [](auto s) { synth::FillDualSine(s, 1000, 3000, 9, 48000); }); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTool, OutputFileHoldsTheSameBytesAsStandardOutput) {
  const fs::path file = dir_ / "square.wav";
  const RunResult toFile = Run({"square", "3", "4", "-o", file.string()});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(ReadFile(file), Run({"square", "3", "4"}).out);
}

TEST_F(RenderTool, HelpPrintsTheUsage) {
  const RunResult r = Run({"white", "--help"});
  EXPECT_EQ(r.status, 0);
  const std::string out(r.out.begin(), r.out.end());
  EXPECT_NE(out.find("usage: kvintala-render [--rate 44100|48000|96000] SIGNAL ARGS... [-o FILE]"),
            std::string::npos);
}

struct BadCase {
  std::vector<std::string> args;
  std::string named;  // what the message must name
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << "kvintala-render";
  for (const auto& a : c.args) *os << " '" << a << "'";
}

class RenderRefuses : public RenderTool, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RenderRefuses, ExitTwoWithOneLineNamingTheArgumentAndNoOutput) {
  const BadCase& c = GetParam();
  const fs::path file = dir_ / "never.wav";
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"-o", file.string()});
  for (const auto& argv : {c.args, args}) {
    const RunResult r = Run(argv);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(file));
}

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
        BadCase{{"square", "2147483648", "1"}, "'2147483648'"}));

TEST_F(RenderTool, UnwritableOutputFileIsRefused) {
  const std::string path = (dir_ / "missing" / "out.wav").string();
  const RunResult r = Run({"white", "-o", path});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  const RunResult noName = Run({"white", "-o"});
  EXPECT_EQ(noName.status, 2);
  EXPECT_NE(noName.err.find("'-o'"), std::string::npos) << noName.err;
}

TEST_F(RenderTool, SoxReadsTheFiles) {
  if (std::string(KVINTALA_SOX).empty()) GTEST_SKIP() << "sox not installed";
  const std::vector<std::pair<std::vector<std::string>, std::string>> files{
      {{"--rate", "44100", "sine", "1000"}, "44100"},
      {{"pink"}, "96000"},
      {{"--rate", "96000", "impulse", "pos"}, "48000"},
      {{"square", "1", "1"}, "2"},
      {{"dual", "440", "880", "3"}, "48000"}};
  for (const auto& [args, samples] : files) {
    const fs::path file = dir_ / "signal.wav";
    std::vector<std::string> withFile = args;
    withFile.insert(withFile.end(), {"-o", file.string()});
    ASSERT_EQ(Run(withFile).status, 0);
    const std::string sox =
        std::string(KVINTALA_SOX) + " --i -s " + file.string() + " > " + (dir_ / "count").string();
    ASSERT_EQ(std::system(sox.c_str()), 0) << args[0];
    const Bytes count = ReadFile(dir_ / "count");
    EXPECT_EQ(std::string(count.begin(), count.end()), samples + "\n") << args[0];
    const std::string stat = std::string(KVINTALA_SOX) + " " + file.string() + " -n stat 2>/dev/null";
    EXPECT_EQ(std::system(stat.c_str()), 0) << args[0];
  }
}

}  // namespace
