// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replaces a file only once its new content is complete on disk: the bytes go
// to a temporary file in the target's folder, which is flushed (fsync) and
// renamed over the target.  Until then the target keeps its old content; a
// failed write (no space, the file-size limit, an error of the disk) or a
// terminating signal removes the temporary file and leaves the target as it
// was.  Qt-free: the command-line writer and the window save this way.
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace files {

// A file being replaced.  While one exists:
// - SIGXFSZ, if not handled, is ignored, so that a write past `ulimit -f`
//   fails with EFBIG instead of ending the process;
// - SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE, where they would end the
//   process, first remove the temporary file, then end it as before.
// Both dispositions are restored when it is committed or dropped.  One at a
// time per process: a second waits for the first to end; it is created and
// ends on one thread.
//
// A replaced file keeps its mode, and its owner and group as far as the
// process may give them; a new file gets the mode any new file gets here
// (0666 less the umask, or the folder's default ACL).  A symbolic link is
// followed: the file it leads to is replaced, the link stays.  Wherever the
// path leads (/dev/shm too), a regular file is replaced; only what is not a
// regular file (a device, a FIFO, a terminal, a socket), or a file already
// open that a link of /proc names (/dev/stdout, /dev/fd/N), is written
// straight, without a temporary file: a FIFO blocks until a reader comes.
// What the path opens decides, not its text.
class AtomicFile {
public:
  // Opens the temporary file (or the target itself, written straight).
  // Failure shows in Error().
  explicit AtomicFile(const std::string& path);
  ~AtomicFile();  // not committed: the temporary file is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends every byte; after a failure further writes do nothing.
  void Write(std::span<const std::uint8_t> bytes);
  // Flushes the new content and puts it in place of the target.  Returns
  // Error(): 0 when the target now holds exactly the bytes written.
  int Commit();

  // 0, or the errno of the first failure.
  int Error() const { return error_; }

private:
  void Discard();

  std::unique_lock<std::mutex> oneAtATime_;
  int fd_ = -1;
  int error_ = 0;
  bool straight_ = false;   // written in place, no temporary file
  bool finished_ = false;   // committed or discarded
  std::string target_;      // where the content ends up, links followed
};

// The whole file in one call; returns 0 or the errno of the failure.
int WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace files
