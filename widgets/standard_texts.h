// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts Qt draws itself (standard buttons such as "Mégse", the edit
// fields' context menu, the scroll bars' menu) in Hungarian, from Qt's own
// translation (Debian's qt6-translations-l10n).  The window's own texts are
// Hungarian in the code; only Qt's need a translation.
class QCoreApplication;

// Loads qtbase_hu from Qt's translations folder and installs it on app; the
// translator is a child of app and lives as long as it.  Returns false, and
// leaves Qt's English texts, when the file is missing or unreadable.
bool InstallHungarianStandardTexts(QCoreApplication& app);
