// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started on Qt platforms that cannot show its window: each
// gives one line on standard error naming the platform and exit status 1,
// without a signal (no abort, no crash, no core dump) and without hanging.
// Platforms that can show it still start.  Each run has a bare environment:
// PATH, an empty XDG_RUNTIME_DIR and HOME, no sound server, and the variables
// the case names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program's own limit for a platform to start, and a margin for a busy
// machine on top.
constexpr auto kStartLimit = 15s;
constexpr auto kMargin = 15s;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A Unix socket that takes connections and never answers: a display server
// that has stopped.  Closed (and removed) with the object.
class SilentServer {
public:
  explicit SilentServer(const fs::path& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 16) == 0;
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
    if (listening_) ::unlink(path_.c_str());
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  bool Listening() const { return listening_; }

private:
  fs::path path_;
  int fd_ = -1;
  bool listening_ = false;
};

// One run of the program, its output in files of the test's folder.
class ProgramRun {
public:
  ProgramRun(const fs::path& dir, const std::string& name, const std::vector<std::string>& vars)
      : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> env{"PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
                                 "XDG_RUNTIME_DIR=" + (dir / "run").string(), "HOME=" + (dir / "run").string(),
                                 "PULSE_SERVER=unix:/nonexistent/kvintala-no-server"};
    env.insert(env.end(), vars.begin(), vars.end());
    pid_ = fork();
    if (pid_ == 0) {
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> envp;
      for (std::string& v : env) envp.push_back(v.data());
      envp.push_back(nullptr);
      char* argv[] = {const_cast<char*>(KVINTALA_PROGRAM), nullptr};
      execve(KVINTALA_PROGRAM, argv, envp.data());
      _exit(127);
    }
  }
  ~ProgramRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Waits until the program ends or the time is up; true when it ended.
  bool WaitUntil(Clock::time_point until) {
    while (!ended_) {
      const pid_t done = waitpid(pid_, &status_, WNOHANG);
      if (done == pid_) ended_ = true;
      else if (done < 0 || Clock::now() >= until) break;
      else std::this_thread::sleep_for(50ms);
    }
    return ended_;
  }
  bool Ended() const { return ended_; }
  bool Signalled() const { return ended_ && WIFSIGNALED(status_); }
  int Signal() const { return Signalled() ? WTERMSIG(status_) : 0; }
  int Status() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  std::string Out() const { return ReadFile(out_); }
  std::string Err() const { return ReadFile(err_); }

private:
  fs::path out_, err_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

class Platform : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kvintala-platform-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directory(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

struct FailingCase {
  const char* name;
  std::vector<std::string> vars;
  const char* named;          // what the line must say
  const char* needsMissing;   // a device whose presence may let the platform start: skip then
};

class PlatformFails : public Platform, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(PlatformFails, OneLineNamingItAndStatusOne) {
  const FailingCase& c = GetParam();
  if (c.needsMissing != nullptr && fs::exists(c.needsMissing))
    GTEST_SKIP() << c.needsMissing << " is there: the platform may start on this machine";
  ProgramRun run(dir_, "program", c.vars);
  ASSERT_TRUE(run.WaitUntil(Clock::now() + kStartLimit + kMargin)) << "still running; standard error:\n"
                                                                    << run.Err();
  const std::string err = run.Err();
  EXPECT_FALSE(run.Signalled()) << "ended by signal " << sigabbrev_np(run.Signal()) << "; standard error:\n" << err;
  EXPECT_EQ(run.Status(), 1) << err;
  EXPECT_EQ(run.Out(), "");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind("kvintala: no display to open the window on (", 0), 0u) << err;
  EXPECT_NE(err.find(c.named), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, PlatformFails,
    ::testing::Values(
        FailingCase{"bogus", {"QT_QPA_PLATFORM=bogus"}, "Qt's 'bogus' platform cannot be started", nullptr},
        FailingCase{"linuxfb", {"QT_QPA_PLATFORM=linuxfb"}, "Qt's 'linuxfb' platform has no screen", "/dev/fb0"},
        FailingCase{"eglfs", {"QT_QPA_PLATFORM=eglfs"}, "Qt's 'eglfs' platform cannot be started", "/dev/dri"},
        FailingCase{"minimalegl", {"QT_QPA_PLATFORM=minimalegl"}, "Qt's 'minimalegl' platform cannot be started",
                    "/dev/dri"},
        FailingCase{"vkkhrdisplay", {"QT_QPA_PLATFORM=vkkhrdisplay"},
                    "Qt's 'vkkhrdisplay' platform shows Vulkan surfaces only", nullptr},
        FailingCase{"noneOfSeveral", {"QT_QPA_PLATFORM=bogus;eglfs:size=800x600"},
                    "Qt's platforms 'bogus', 'eglfs' cannot be started", "/dev/dri"}),
    [](const auto& test) { return std::string(test.param.name); });

// Asked for Qt's account of its plugins, the user gets it before the line.
TEST_F(Platform, QtsAccountIsPrintedWhenAskedFor) {
  ProgramRun run(dir_, "program", {"QT_QPA_PLATFORM=bogus", "QT_DEBUG_PLUGINS=1"});
  ASSERT_TRUE(run.WaitUntil(Clock::now() + kStartLimit + kMargin)) << "still running";
  const std::string err = run.Err();
  EXPECT_FALSE(run.Signalled()) << sigabbrev_np(run.Signal());
  EXPECT_EQ(run.Status(), 1) << err;
  EXPECT_NE(err.find("Could not find the Qt platform plugin \"bogus\""), std::string::npos) << err;
  const std::string last = "kvintala: no display to open the window on (Qt's 'bogus' platform cannot be started)\n";
  ASSERT_GE(err.size(), last.size()) << err;
  EXPECT_EQ(err.substr(err.size() - last.size()), last) << err;
}

// A display server that takes the connection and never answers: the start
// ends after the program's limit, not never.
TEST_F(Platform, SilentWaylandCompositorEndsTheStart) {
  const SilentServer compositor(dir_ / "run" / "wayland-silent");
  ASSERT_TRUE(compositor.Listening());
  ProgramRun run(dir_, "program", {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-silent"});
  ASSERT_TRUE(run.WaitUntil(Clock::now() + kStartLimit + kMargin)) << "still running";
  const std::string err = run.Err();
  EXPECT_FALSE(run.Signalled()) << sigabbrev_np(run.Signal());
  EXPECT_EQ(run.Status(), 1) << err;
  EXPECT_EQ(err, "kvintala: no display to open the window on (Qt's 'wayland' platform did not start within 15 s)\n");
}

TEST_F(Platform, SilentXServerEndsTheStart) {
  // A display number nobody uses; X clients look for its socket here.
  std::error_code ignored;
  fs::create_directory("/tmp/.X11-unix", ignored);
  std::unique_ptr<SilentServer> server;
  int number = 700;
  for (; number < 800; ++number) {
    if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
    server = std::make_unique<SilentServer>("/tmp/.X11-unix/X" + std::to_string(number));
    if (server->Listening()) break;
  }
  if (!server || !server->Listening()) GTEST_SKIP() << "cannot make a socket in /tmp/.X11-unix";
  ProgramRun run(dir_, "program", {"DISPLAY=:" + std::to_string(number)});
  ASSERT_TRUE(run.WaitUntil(Clock::now() + kStartLimit + kMargin)) << "still running";
  const std::string err = run.Err();
  EXPECT_FALSE(run.Signalled()) << sigabbrev_np(run.Signal());
  EXPECT_EQ(run.Status(), 1) << err;
  EXPECT_EQ(err, "kvintala: no display to open the window on (Qt's 'xcb' platform did not start within 15 s)\n");
}

// Platforms that show the window keep running past the start limit, and what
// Qt said while starting is printed after all.
TEST_F(Platform, UsablePlatformsStillStart) {
  struct StartingCase {
    const char* name;
    const char* platform;
    const char* qtSays;  // a message Qt prints while starting, or ""
  };
  const StartingCase cases[] = {
      {"offscreen", "QT_QPA_PLATFORM=offscreen", ""},
      {"minimal", "QT_QPA_PLATFORM=minimal", ""},
      {"fallback", "QT_QPA_PLATFORM=bogus;offscreen", "Could not find the Qt platform plugin \"bogus\""},
  };
  std::vector<std::unique_ptr<ProgramRun>> runs;
  for (const StartingCase& c : cases)
    runs.push_back(std::make_unique<ProgramRun>(dir_, c.name, std::vector<std::string>{c.platform}));
  const auto until = Clock::now() + kStartLimit + 3s;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    ProgramRun& run = *runs[i];
    EXPECT_FALSE(run.WaitUntil(until)) << "ended with status " << run.Status() << " signal " << run.Signal()
                                       << "; standard error:\n" << run.Err();
    EXPECT_EQ(run.Err().find("kvintala:"), std::string::npos) << run.Err();
    EXPECT_NE(run.Err().find(cases[i].qtSays), std::string::npos) << run.Err();
  }
}

}  // namespace
