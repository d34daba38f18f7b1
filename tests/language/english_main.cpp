// SPDX-License-Identifier: GPL-3.0-or-later
// The English test program starts as the program does on a US English
// desktop: the language from the environment, as Qt reads it.
//   language_english_test --print-desktop-language
// only prints the language the current environment gets ("hu" or "en").
#include <QApplication>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "app/fonts.h"
#include "widgets/language.h"
#include "widgets/program_name.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 2 && std::strcmp(argv[1], "--print-desktop-language") == 0) {
    QCoreApplication app(argc, argv);
    std::puts(DesktopLanguage() == Language::English ? "en" : "hu");
    return 0;
  }
  // Whatever the test command's locale, this program runs on an English one.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC"}) qunsetenv(name);
  qputenv("LANG", "en_US.UTF-8");
  QApplication app(argc, argv);
  InstallLanguage(app, DesktopLanguage());
  NameTheProgram();
  InstallFontSubstitutes();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
