// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/language.h"

#include <QCoreApplication>
#include <algorithm>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

Language gCurrent = Language::Hungarian;

bool Install(QCoreApplication& app, const QString& file, const QString& folder) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace

Language LanguageFor(const QStringList& uiLanguages) {
  for (const QString& entry : uiLanguages) {
    // "hu", "hu-HU", "en-GB" ...; "C" is a desktop that set no language.
    const QString language = entry.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
    if (language == u"hu" || language == u"c" || language == u"posix") return Language::Hungarian;
    if (language == u"en") return Language::English;
  }
  return uiLanguages.isEmpty() ? Language::Hungarian : Language::English;
}

Language DesktopLanguage() { return LanguageFor(QLocale::system().uiLanguages()); }

bool InstallLanguage(QCoreApplication& app, Language language) {
  gCurrent = language;
  // The texts are written in Hungarian and Qt's in English: each language
  // needs one translation, never both.
  if (language == Language::English) return Install(app, "kvintala_en", ":/i18n");
  return Install(app, "qtbase_hu", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

Language CurrentLanguage() { return gCurrent; }

QString DecimalNumber(double value, int decimals) {
  const QString separator = gCurrent == Language::Hungarian ? QStringLiteral(",") : QLocale().decimalPoint();
  QString text = QString::number(value, 'f', decimals);
  // No sign before a value that rounds to zero.
  const bool zero = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
  if (zero) text.remove(u'-');
  return text.replace(u'.', separator).replace(u'-', QChar(0x2212));
}
