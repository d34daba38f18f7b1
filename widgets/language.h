// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language the program speaks: Hungarian, the language its texts are
// written in, or English, from the translation built into it
// (translations/kvintala_en.ts).  Qt's own texts (standard buttons such as
// "Mégse", the file dialog, the edit fields' context menu) follow, from Qt's
// translations (Debian's qt6-translations-l10n) for Hungarian.
#include <QString>
#include <QStringList>

class QCoreApplication;

enum class Language { Hungarian, English };

// The first language of the desktop's list (QLocale::uiLanguages(), most
// wanted first) that the program speaks.  A desktop that sets no language
// ("C", "POSIX" or nothing) gets Hungarian, as does one that asks for
// Hungarian; any other gets English.
Language LanguageFor(const QStringList& uiLanguages);

// The desktop's language, as Qt reads it from LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG.
Language DesktopLanguage();

// Installs the translations of `language` on app, Qt's own and the program's;
// they are children of app and live as long as it.  Returns false, and leaves
// whatever is missing untranslated, when a translation cannot be read.
// CurrentLanguage() says `language` from here on.
bool InstallLanguage(QCoreApplication& app, Language language);

// The language installed last; Hungarian before any.
Language CurrentLanguage();

// `value` with `decimals` decimals and a true minus sign (U+2212), as the
// program writes numbers: with a decimal comma in Hungarian (also where the
// desktop sets no language), with the locale's own separator in English.
QString DecimalNumber(double value, int decimals);
