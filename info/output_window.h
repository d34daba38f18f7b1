// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound-output window: the way the loop takes from the player's stream to
// the output device, as the sound server reports it, and whether the device
// receives the samples unchanged.  Not modal: it opens beside the main window
// (widgets/beside_window.h) and stays open there; the main window hands it
// every change (it never asks the server itself).
// Closed by Escape or its button.
#include <optional>

#include "info/info_window.h"
#include "format/output_channels.h"
#include "sound/model/output_path.h"

class QLabel;
class QPushButton;

class OutputWindow : public InfoWindow {
  Q_OBJECT
public:
  explicit OutputWindow(QWidget* owner);

  // The path as the server last reported it.
  void ShowPath(const OutputPath& path);
  // The highest tone of the loop; none for noise and impulses.
  void SetToneFrequency(std::optional<double> frequency);
  // The channel the loop plays on, as chosen in the "Csatorna" menu.
  void SetChannels(OutputChannels channels);

  QLabel* Server = nullptr;
  QLabel* Device = nullptr;
  QLabel* DeviceFormat = nullptr;
  QLabel* StreamFormat = nullptr;
  QLabel* Channel = nullptr;
  QLabel* StreamVolume = nullptr;
  QLabel* DeviceVolume = nullptr;
  QLabel* Latency = nullptr;
  QLabel* State = nullptr;
  QLabel* Verdict = nullptr;
  QLabel* Warning = nullptr;
  QPushButton* Button1 = nullptr;

protected:
  // Beside the main window at every showing, as the main window may have
  // moved since the last.
  void PlaceOnShowing() override;

private:
  void CreateRows();
  void Redraw();

  OutputPath path_;
  std::optional<double> tone_;
  OutputChannels channels_ = OutputChannels::Both;
};

// One short sentence on whether the loop reaches a device, and if not, why.
QString OutputStatusText(OutputStatus status);
