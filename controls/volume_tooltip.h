// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The volume slider's tooltip: the stream volume a slider position sets, as
// the desktop's mixer shows it, "Hangerő: 50 % (−18,3 dB)", at the top
// "Hangerő: 100 % (0,0 dB)", at the bottom "Hangerő: 0 % (néma)"; in English
// "Volume: 50 % (−18.3 dB)", with the locale's decimal separator.
#include <QString>

QString VolumeToolTip(int position);
