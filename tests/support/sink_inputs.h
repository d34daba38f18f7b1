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

#include <unistd.h>

#include <pulse/volume.h>

struct SinkInput {
  int index;
  pa_volume_t volume;  // the loudest channel
  std::string sink;    // the sink's index
};

// Every sink input of application "Kvintala" that this process plays, in the
// server's order.  Streams of other processes are left out: the server may
// still list those of a test process that has just ended.
inline std::vector<SinkInput> KvintalaSinkInputs() {
  std::vector<SinkInput> inputs;
  // pactl's labels are translated ("Sink Input" is "Nyelőbemenet" under a
  // Hungarian locale): read them in the C locale.
  FILE* pipe = popen("LC_ALL=C pactl list sink-inputs 2>/dev/null", "r");
  if (!pipe) return inputs;
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  pclose(pipe);
  static const std::regex fields(
      R"(^Sink Input #(\d+)[\s\S]*?Sink: (\d+)[\s\S]*?Volume: ([^\n]*))");
  static const std::regex channel(R"(: (\d+) /)");
  const std::string ownProcess = "application.process.id = \"" + std::to_string(getpid()) + "\"";
  for (std::size_t at = text.find("Sink Input #"); at != std::string::npos;) {
    const std::size_t next = text.find("Sink Input #", at + 1);
    const std::string entry = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
    std::smatch m;
    if (entry.find("application.name = \"Kvintala\"") == std::string::npos ||
        entry.find(ownProcess) == std::string::npos || !std::regex_search(entry, m, fields))
      continue;
    const std::string volumes = m[3];
    pa_volume_t loudest = 0;
    for (std::sregex_iterator c(volumes.begin(), volumes.end(), channel), end; c != end; ++c)
      loudest = std::max(loudest, static_cast<pa_volume_t>(std::stoul((*c)[1])));
    inputs.push_back(SinkInput{std::stoi(m[1]), loudest, m[2]});
  }
  return inputs;
}

// The index of the sink of that name, as sink inputs give it; empty if none.
inline std::string SinkIndex(const std::string& name) {
  FILE* pipe = popen("LC_ALL=C pactl list short sinks 2>/dev/null", "r");
  if (!pipe) return {};
  std::string index;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string entry(line);
    const std::size_t tab = entry.find('\t');
    if (tab != std::string::npos && entry.compare(tab + 1, name.size() + 1, name + "\t") == 0)
      index = entry.substr(0, tab);
  }
  pclose(pipe);
  return index;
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
