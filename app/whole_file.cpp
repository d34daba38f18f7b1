/*
 * Replaces a file in one step by filling a hidden temporary beside it, flushing that and renaming
 * it over the target. The first failure is kept as an errno, skips the remaining write steps and
 * removes the temporary.
 */
#include "app/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace {

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write of zero bytes sets no errno; returning EIO keeps the loop from spinning.
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// mkstemp creates the file 0600; the saved file gets what a plain create
// would give it, or the mode of the file it replaces.
mode_t ModeFor(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  // The umask can be read only by setting it, so it is briefly 0 for the whole process.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Ignored, since the rename has already taken effect.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const std::filesystem::path target(path);
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  // The same folder means the same file system, which rename needs: "/a/b.wav" gives
  // "/a/.b.wav.XXXXXX".
  std::string temporary = folder + "/." + target.filename().string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;

  int error = ::fchmod(fd, ModeFor(path)) == 0 ? 0 : errno;
  if (error == 0) error = WriteAll(fd, bytes);
  // Flushed before the rename, so a crash cannot leave the target's name on unwritten data.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closes even after a failure, without replacing an earlier error.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  SyncFolder(folder);
  return 0;
}
