#pragma once
// Writes a file so that it never holds part of the new content: the bytes go
// to a temporary file in the same folder, which is then renamed over the
// target.  Qt-free.
#include <cstdint>
#include <span>
#include <string>

// 0 on success, else the errno of the failure, when the target is as it was
// and no temporary file is left.  Ignores SIGXFSZ for the whole process, so
// that a write past the file-size limit fails with EFBIG instead of ending it.
// A new file gets the usual mode (0666 less the umask); a replaced file keeps
// its mode.
int WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
