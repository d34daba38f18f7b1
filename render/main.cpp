// SPDX-License-Identifier: GPL-3.0-or-later
// kvintala-render: writes the complete WAV image of one signal, as the program
// holds it, to standard output or to a file.  Exit 0 on success, 2 on wrong
// input or an output file that cannot be written, 1 when standard output fails.
// Standard output closed by its reader ends the tool quietly by SIGPIPE, as
// command-line tools end.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/atomic_file.h"
#include "render/quote.h"
#include "render/render_args.h"
#include "render/render_signal.h"

namespace {

constexpr int kWrongInput = 2;
constexpr int kOutputFailed = 1;

// 0 when every byte went out, else the errno of the failure.
int WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "kvintala-render: %s\n", message.c_str());
  return status;
}

int CannotWrite(const std::string& path, int error) {
  return Fail(kWrongInput, "cannot write output file " + render::Quoted(path) + ": " + std::strerror(error));
}

// The file is replaced only when written whole: a failure leaves an existing
// file as it was and no temporary file behind.
int WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (const int error = files::WriteFileAtomically(path, bytes)) return CannotWrite(path, error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Past the file-size limit a write to standard output then fails with EFBIG
  // instead of killing the tool.
  ::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  render::RenderRequest request;
  try {
    request = render::ParseRenderArguments(args);
  } catch (const render::UsageError& error) {
    return Fail(kWrongInput, std::string(error.what()) + " (see --help)");
  }
  if (request.help) {
    std::fputs(render::kUsage, stdout);
    return 0;
  }
  if (request.version) {
    std::fputs(render::kVersion, stdout);
    return 0;
  }

  const std::vector<std::uint8_t> image = render::RenderWavFile(request.signal, request.sampleRate, request.channel);
  if (request.outputPath) return WriteFile(*request.outputPath, image);
  if (const int error = WriteAll(STDOUT_FILENO, image)) {
    return Fail(kOutputFailed, std::string("cannot write standard output: ") + std::strerror(error));
  }
  return 0;
}
