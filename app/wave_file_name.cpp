// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/wave_file_name.h"

#include <QCoreApplication>
#include <variant>

namespace {

// The words name the signal in the program's language; the translations keep
// them ASCII.
QString Word(const char* word) { return QCoreApplication::translate("WaveFileName", word); }
// QString::number ignores the locale, so 48000 gets no group separator.
QString Number(std::int64_t value) { return QString::number(value); }

QString Stem(const synth::SineSignal& s) {
  // QT_TRANSLATE_NOOP only marks the literal for the translation tools; Word looks it up at run
  // time, so both must use the same context.
  return Word(QT_TRANSLATE_NOOP("WaveFileName", "szinusz")) + "_" + Number(s.frequency) + "Hz";
}

// The ratio k:1 as "k-1": a colon is not allowed in every file system.
QString Stem(const synth::DualSineSignal& s) {
  return Word(QT_TRANSLATE_NOOP("WaveFileName", "dual")) + "_" + Number(s.first) + "_" + Number(s.second) + "_" +
         Number(s.ratio) + "-1";
}

QString Stem(const synth::NoiseSignal& s) {
  switch (s.kind) {
    case synth::NoiseKind::White: return Word(QT_TRANSLATE_NOOP("WaveFileName", "feher_zaj"));
    case synth::NoiseKind::Pink: return Word(QT_TRANSLATE_NOOP("WaveFileName", "rozsaszin_zaj"));
    case synth::NoiseKind::Brown: return Word(QT_TRANSLATE_NOOP("WaveFileName", "barna_zaj"));
  }
  // Reached only by a kind outside the three enumerators above.
  return Word(QT_TRANSLATE_NOOP("WaveFileName", "zaj"));
}

QString Stem(const synth::ImpulseSignal& s) {
  // A peak of zero counts as positive.
  return s.peak < 0 ? Word(QT_TRANSLATE_NOOP("WaveFileName", "impulzus_negativ"))
                    : Word(QT_TRANSLATE_NOOP("WaveFileName", "impulzus_pozitiv"));
}

QString Stem(const synth::SquareSignal& s) {
  return Word(QT_TRANSLATE_NOOP("WaveFileName", "negyszog")) + "_" + Number(s.positive) + "_" + Number(s.negative);
}

QString Stem(const synth::SweepSignal& s) {
  // Not passed through Word, so the same in every language; any scale other than Linear gives
  // "log".
  const char* scale = s.scale == synth::SweepScale::Linear ? "lin" : "log";
  return Word(QT_TRANSLATE_NOOP("WaveFileName", "sopres")) + "_" + Number(s.start) + "_" + Number(s.end) + "Hz_" +
         Number(s.seconds) + "s_" + scale;
}

}  // namespace

QString WaveFileName(const synth::Signal& signal, std::int32_t sampleRate) {
  // Overload resolution picks the Stem for the alternative held, so one without a matching Stem
  // fails to compile. Untranslated, a logarithmic sweep from 20 to 20000 in 10 s at 48000 gives
  // "sopres_20_20000Hz_10s_log_48000.wav".
  return std::visit([](const auto& s) { return Stem(s); }, signal) + "_" + Number(sampleRate) + ".wav";
}
