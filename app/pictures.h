// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own pictures, drawn in code.
#include <QIcon>
#include <QPixmap>

// 24 x 24 loudspeaker on a transparent background; with sound lines when sounding.
QPixmap SpeakerPicture(bool sounding);
// The same loudspeaker with a red cross: the loop is wanted but no sound
// reaches a device.
QPixmap SilentSpeakerPicture();
// Two periods of a sine wave: the window and application icon (16 and 32 px).
QIcon SineIcon();
