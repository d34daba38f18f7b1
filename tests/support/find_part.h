// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control of a window found by its object name (ScrollBar2, N96000Hz1 ...),
// as the screenshots find it.  A name that is missing, or a control of
// another type, throws: the test fails where it looks, not on a null pointer
// later.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

template <typename T>
T* Part(const QObject& root, const char* name) {
  if (root.objectName() == QLatin1String(name))
    if (auto* self = qobject_cast<T*>(const_cast<QObject*>(&root))) return self;
  T* found = root.findChild<T*>(QLatin1String(name));
  if (!found) throw std::runtime_error(std::string("no control named ") + name + " of the expected type");
  return found;
}
