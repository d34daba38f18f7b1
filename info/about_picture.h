// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box's picture, drawn in code: a loudspeaker sending out a sine
// wave, 100 x 100 pixels in 16 shades of grey.
#include <QPixmap>

QPixmap AboutPicture();
