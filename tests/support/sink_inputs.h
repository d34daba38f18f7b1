// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own playback stream as the sound server lists it, read and
// changed with pactl as another program (the desktop's sound settings) would.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <pulse/volume.h>

struct SinkInput {
  int index;
  pa_volume_t volume;  // the loudest channel
  std::string sink;    // the sink's index
};

// Every sink input of application "Kvintala", in the server's order.
inline std::vector<SinkInput> KvintalaSinkInputs() {
  std::vector<SinkInput> inputs;
  FILE* pipe = popen("pactl list sink-inputs 2>/dev/null", "r");
  if (!pipe) return inputs;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  static const std::regex block(R"(Sink Input #(\d+)[\s\S]*?Sink: (\d+)[\s\S]*?Volume: ([^\n]*)[\s\S]*?application\.name = "([^"]*)\")");
  static const std::regex channel(R"(: (\d+) /)");
  for (std::sregex_iterator it(text.begin(), text.end(), block), end; it != end; ++it) {
    if ((*it)[4] != "Kvintala") continue;
    const std::string volumes = (*it)[3];
    pa_volume_t loudest = 0;
    for (std::sregex_iterator c(volumes.begin(), volumes.end(), channel); c != end; ++c)
      loudest = std::max(loudest, static_cast<pa_volume_t>(std::stoul((*c)[1])));
    inputs.push_back(SinkInput{std::stoi((*it)[1]), loudest, (*it)[2]});
  }
  return inputs;
}

// The first sink input of application "Kvintala", if any.
inline std::optional<SinkInput> KvintalaSinkInput() {
  auto inputs = KvintalaSinkInputs();
  if (inputs.empty()) return std::nullopt;
  return inputs.front();
}

inline bool SetSinkInputVolume(int index, pa_volume_t volume) {
  const std::string command = "pactl set-sink-input-volume " + std::to_string(index) + " " +
                              std::to_string(volume) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

inline bool SetDefaultSink(const std::string& sink) {
  return std::system(("pactl set-default-sink '" + sink + "' >/dev/null 2>&1").c_str()) == 0;
}
