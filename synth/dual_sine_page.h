// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dual-sine page: two typed frequencies, checked here, and the ratio of
// their amplitudes.
#include <QChar>
#include <cstdint>

#include "synth/page_signal.h"

class Dialogs;
class Edit;
class QLabel;
class UpDown;

class DualSinePage {
public:
  struct Widgets {
    Edit* first = nullptr;
    Edit* second = nullptr;
    UpDown* ratio = nullptr;
    QLabel* ratioCaption = nullptr;  // "4:1"
  };

  DualSinePage(const Widgets& widgets, Dialogs& dialogs) : w_(widgets), dialogs_(dialogs) {}

  // Both entries are checked, each refusal is reported, and the focus ends on
  // the last wrong entry.
  PageSignal Signal(std::int32_t sampleRate);
  // Whether Signal would take both entries, without a word to the user.
  bool Accepts(std::int32_t sampleRate) const;
  // The frequency edits take digits and backspace only, and Ctrl+A selects
  // the entry; any other key that types (Ctrl+V too) changes nothing.
  static void KeyPress(QChar& key);
  void RatioChanged();
  // 60 Hz and 7000 Hz at 4:1.
  void Reset();

private:
  Widgets w_;
  Dialogs& dialogs_;
};
