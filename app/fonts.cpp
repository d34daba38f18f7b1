// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/fonts.h"

#include <QFont>
#include <QStringList>

// Registers fallback families for the two font names the window uses; Qt tries them in list order
// when the named face is not installed.
void InstallFontSubstitutes() {
  QFont::insertSubstitutions("MS Sans Serif",
                             QStringList() << "Liberation Sans" << "Arial" << "DejaVu Sans");
  QFont::insertSubstitutions("Courier New", QStringList() << "Liberation Mono" << "DejaVu Sans Mono");
}
