// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/standard_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallHungarianStandardTexts(QCoreApplication& app) {
  // Always Hungarian, whatever the user's locale: the rest of the window is.
  auto* translator = new QTranslator(&app);
  if (!translator->load("qtbase_hu", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}
