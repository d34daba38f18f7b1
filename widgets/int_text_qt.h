// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ParseInteger and decimal output for Qt strings (captions, typed entries).
#include <QString>

#include "format/int_text.h"

inline ParsedInteger ParseInteger(const QString& text) {
  return ParseInteger(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())));
}

inline QString DecimalString(std::int32_t value) {
  return QString::fromStdString(DecimalText(value));
}
