// SPDX-License-Identifier: GPL-3.0-or-later
// A file replaced through AtomicFile and a process ended by a signal half-way:
// the old file stays as it was and the temporary file goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class AtomicFileSignal : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kvintala-atomic-file-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(files::WriteFileAtomically(target(), old_), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string target() const { return (dir_ / "a.wav").string(); }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir_;
  const Bytes old_ = Bytes(1000, 0x11);
};

TEST_P(AtomicFileSignal, EndsTheProcessAndRemovesTheTemporaryFile) {
  const int signal = GetParam();
  const pid_t pid = fork();
  if (pid == 0) {
    ::signal(signal, SIG_DFL);  // as in a process that did not choose otherwise
    files::AtomicFile file(target());
    file.Write(Bytes(5000, 0x22));
    if (file.Error() != 0 || Entries().size() != 2) _exit(3);  // the temporary file is there
    ::raise(signal);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), signal);
  EXPECT_EQ(ReadFile(target()), old_);
  EXPECT_EQ(Entries(), std::set<std::string>{"a.wav"});
}

// Once the file is in place the signals end the process as before, and
// nothing is removed.
TEST_P(AtomicFileSignal, DispositionIsRestoredAfterCommit) {
  const int signal = GetParam();
  const Bytes next(3000, 0x33);
  const pid_t pid = fork();
  if (pid == 0) {
    ::signal(signal, SIG_DFL);
    files::AtomicFile file(target());
    file.Write(next);
    if (file.Commit() != 0) _exit(3);
    for (const int restored : {signal, SIGXFSZ}) {
      struct sigaction now {};
      sigaction(restored, nullptr, &now);
      if (now.sa_handler != SIG_DFL) _exit(4);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(target()), next);
  EXPECT_EQ(Entries(), std::set<std::string>{"a.wav"});
}

INSTANTIATE_TEST_SUITE_P(Signals, AtomicFileSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });

}  // namespace
