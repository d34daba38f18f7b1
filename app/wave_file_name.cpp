// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wave_file_name.h"

#include <variant>

namespace {

using std::to_string;

std::string Stem(const synth::SineSignal& s) { return "szinusz_" + to_string(s.frequency) + "Hz"; }

// The ratio k:1 as "k-1": a colon is not allowed in every file system.
std::string Stem(const synth::DualSineSignal& s) {
  return "dual_" + to_string(s.first) + "_" + to_string(s.second) + "_" + to_string(s.ratio) + "-1";
}

std::string Stem(const synth::NoiseSignal& s) {
  switch (s.kind) {
    case synth::NoiseKind::White: return "feher_zaj";
    case synth::NoiseKind::Pink: return "rozsaszin_zaj";
    case synth::NoiseKind::Brown: return "barna_zaj";
  }
  return "zaj";
}

std::string Stem(const synth::ImpulseSignal& s) {
  return s.peak < 0 ? "impulzus_negativ" : "impulzus_pozitiv";
}

std::string Stem(const synth::SquareSignal& s) {
  return "negyszog_" + to_string(s.positive) + "_" + to_string(s.negative);
}

std::string Stem(const synth::SweepSignal& s) {
  const char* scale = s.scale == synth::SweepScale::Linear ? "lin" : "log";
  return "sopres_" + to_string(s.start) + "_" + to_string(s.end) + "Hz_" + to_string(s.seconds) + "s_" + scale;
}

}  // namespace

std::string WaveFileName(const synth::Signal& signal, std::int32_t sampleRate) {
  return std::visit([](const auto& s) { return Stem(s); }, signal) + "_" + to_string(sampleRate) + ".wav";
}
