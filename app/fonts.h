// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window names its fonts "MS Sans Serif" and "Courier New"; on a Linux
// desktop these resolve to the metric-compatible Liberation faces, so the
// captions fit their boxes.
void InstallFontSubstitutes();
