// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>

namespace files {
namespace {

// What a signal handler may touch: the temporary file's name and whether it
// exists.  One AtomicFile at a time owns them.
std::mutex gOneAtATime;
char gTemporary[PATH_MAX];
volatile sig_atomic_t gArmed = 0;

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
std::array<bool, kEndingSignals.size()> gReplaced{};
bool gFileSizeIgnored = false;

extern "C" void RemoveTemporaryAndEnd(int number) {
  if (gArmed) ::unlink(gTemporary);
  gArmed = 0;
  // The signal is blocked while its handler runs: raised again with the
  // default action, it ends the process as it would have, once this returns.
  ::signal(number, SIG_DFL);
  ::raise(number);
}

bool SetIfDefault(int number, void (*handler)(int)) {
  struct sigaction old {};
  if (::sigaction(number, nullptr, &old) != 0) return false;
  if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) return false;
  struct sigaction next {};
  next.sa_handler = handler;
  sigemptyset(&next.sa_mask);
  return ::sigaction(number, &next, nullptr) == 0;
}

void Restore(int number) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(number, &dfl, nullptr);
}

void InstallHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    gReplaced[i] = SetIfDefault(kEndingSignals[i], RemoveTemporaryAndEnd);
  gFileSizeIgnored = SetIfDefault(SIGXFSZ, SIG_IGN);
}

void RestoreHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (std::exchange(gReplaced[i], false)) Restore(kEndingSignals[i]);
  if (std::exchange(gFileSizeIgnored, false)) Restore(SIGXFSZ);
}

// Holds the ending signals back on this thread for its lifetime, so that a
// file and the flag that says it exists change together.
class EndingSignalsHeld {
public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int number : kEndingSignals) sigaddset(&held, number);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
  sigset_t before_;
};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file the path names, every symbolic link followed as a name (a
// dangling link leads to the file it would create).  openFile: a link on the
// way is one of /proc's links to an open file (/dev/stdout leads to
// /proc/self/fd/1), whose text is no name of the file it opens.
std::string FollowLinks(std::string path, bool& openFile, int& error) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    struct statfs folder {};
    if (::statfs(FolderOf(path).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC) openFile = true;
    std::array<char, PATH_MAX> value{};
    const ssize_t length = ::readlink(path.c_str(), value.data(), value.size());
    if (length < 0 || static_cast<std::size_t>(length) >= value.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return path;
    }
    const std::string next(value.data(), static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
  }
  error = ELOOP;
  return path;
}

// The old file's owner and group for the new one, as far as this process may
// give them (only root gives a file away; a member of its group keeps that).
// True when both are the old file's.
bool GiveOwner(int fd, const struct stat& old) {
  if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return true;
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  return ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 && old.st_uid == ::geteuid();
}

// Creates ".NAME.XXXXXX" beside the target with the given mode (the kernel
// applies the umask), its name in gTemporary.
int CreateTemporary(const std::string& target, mode_t mode) {
  constexpr std::size_t kMaxNameKept = 200;  // room for the suffix within NAME_MAX
  const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, kMaxNameKept) + ".";
  if (stem.size() + 7 > sizeof gTemporary) {
    errno = ENAMETOOLONG;
    return -1;
  }
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::minstd_rand pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem;
    for (int i = 0; i < 6; ++i) name += kLetters[pick() % kLetters.size()];
    const EndingSignalsHeld held;
    std::memcpy(gTemporary, name.c_str(), name.size() + 1);
    const int fd = ::open(gTemporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      gArmed = 1;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename itself on disk; the file is complete either way
  ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(const std::string& path) : oneAtATime_(gOneAtATime) {
  InstallHandlers();
  struct stat opened {};
  const bool exists = ::stat(path.c_str(), &opened) == 0;
  if (!exists && errno != ENOENT) {
    error_ = errno;
    return;
  }
  bool openFile = false;
  target_ = FollowLinks(path, openFile, error_);
  if (error_ != 0) return;
  // What the path opens decides, not its text.  Anything but a regular file
  // (a device, a FIFO, a terminal, a socket) is written in place, and so is a
  // file already open that /proc names: /dev/stdout is standard output.
  straight_ = exists && (!S_ISREG(opened.st_mode) || openFile);
  if (straight_) {
    target_ = path;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else if (!exists) {
    fd_ = CreateTemporary(target_, 0666);
  } else {
    // The new file takes the old one's place with its mode and, where this
    // process may give them, its owner and group; until then only its owner
    // can read it.
    fd_ = CreateTemporary(target_, 0600);
    if (fd_ >= 0) GiveOwner(fd_, opened);
    if (fd_ >= 0 && ::fchmod(fd_, opened.st_mode & 07777) != 0) error_ = errno;
  }
  if (fd_ < 0) error_ = errno;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Write(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (error_ == 0 && !finished_ && done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    else if (n == 0) error_ = EIO;
    else done += static_cast<std::size_t>(n);
  }
}

int AtomicFile::Commit() {
  if (finished_) return error_ != 0 ? error_ : EINVAL;
  if (error_ == 0 && !straight_ && ::fsync(fd_) != 0) error_ = errno;
  if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  if (error_ == 0 && !straight_ && ::rename(gTemporary, target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    Discard();
    return error_;
  }
  if (!straight_) {
    gArmed = 0;
    SyncFolder(target_);
  }
  finished_ = true;
  RestoreHandlers();
  return 0;
}

void AtomicFile::Discard() {
  if (finished_) return;
  finished_ = true;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  {
    const EndingSignalsHeld held;
    if (gArmed) ::unlink(gTemporary);
    gArmed = 0;
  }
  RestoreHandlers();
}

int WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  AtomicFile file(path);
  file.Write(bytes);
  return file.Commit();
}

}  // namespace files
