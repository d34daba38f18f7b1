// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name as Qt knows it, set once for every QApplication the
// program, its tests and its tools make: the modal boxes take their title
// from it (widgets/dialogs.cpp), and Qt files its settings under it.
#include <QCoreApplication>

inline constexpr char kProgramName[] = "Kvintala";

// Call right after the QApplication is made.
inline void NameTheProgram() { QCoreApplication::setApplicationName(kProgramName); }
