// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one conversion between text and integers: every integer read from text
// (captions, typed entries, spin edits) goes through ParseInteger, and every
// integer shown goes through DecimalText.
#include <cstdint>
#include <string>
#include <string_view>

struct ParsedInteger {
  std::int32_t value = 0;
  int errorPosition = 0;  // 0: accepted whole; else 1-based position of failure
  bool ok() const { return errorPosition == 0; }
};

// Leading blanks (code 32 only), an optional sign for decimal, or "$", "x",
// "X", "0x", "0X" for hexadecimal; nothing may follow the digits.
ParsedInteger ParseInteger(std::u16string_view text);
ParsedInteger ParseInteger(std::string_view text);

// Plain decimal: "-" when negative, no leading zeros, no grouping.
std::string DecimalText(std::int32_t value);
