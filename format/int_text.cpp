// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/int_text.h"

namespace {

// Reads 32-bit integers from text and writes them back as decimal. Both ParseInteger overloads
// share one template, which skips blanks, picks the base from the prefix and leaves the digits to
// ParseDigits. A failure comes back as value 0 with the 1-based position of the offending
// character.
constexpr std::uint32_t kDecimalGuard = 214748364;  // largest value before a further digit
// Times 16 plus 15 this is 0xFFFFFFFF, so a further digit still fits 32 bits.
constexpr std::uint32_t kHexGuard = 0x0FFFFFFF;

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

ParsedInteger Fail(std::size_t index) { return {0, int(index + 1)}; }

template <typename Char>
ParsedInteger ParseDigits(std::basic_string_view<Char> text, std::size_t i, bool hex,
                          bool negative) {
  // A lone "-" fails at position 2, one past its end.
  if (i >= text.size()) return Fail(i);  // the text ended before the first digit
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = HexDigit(char32_t(text[i]));
    if (d < 0 || (!hex && d > 9)) return Fail(i);
    if (value > (hex ? kHexGuard : kDecimalGuard)) return Fail(i);
    value = value * (hex ? 16 : 10) + std::uint64_t(d);
  }
  // The 32 bits are taken as a pattern: "$FFFFFFFF" gives -1.
  if (hex) return {std::int32_t(std::uint32_t(value)), 0};
  // The guard lets 2147483649 through, so the last digit is judged here: "2147483648" fails at
  // position 10, "-2147483648" passes.
  if (value > 2147483647u + std::uint64_t(negative)) return Fail(text.size() - 1);
  return {std::int32_t(negative ? -std::int64_t(value) : std::int64_t(value)), 0};
}

template <typename Char>
ParsedInteger Parse(std::basic_string_view<Char> text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == Char(' ')) ++i;
  if (i >= text.size()) return Fail(i);
  const Char c = text[i];
  if (c == Char('-') || c == Char('+')) return ParseDigits(text, i + 1, false, c == Char('-'));
  if (c == Char('$') || c == Char('x') || c == Char('X')) return ParseDigits(text, i + 1, true, false);
  if (c == Char('0') && i + 1 < text.size() && (text[i + 1] == Char('x') || text[i + 1] == Char('X')))
    return ParseDigits(text, i + 2, true, false);
  return ParseDigits(text, i, false, false);
}

}  // namespace

ParsedInteger ParseInteger(std::u16string_view text) { return Parse(text); }
ParsedInteger ParseInteger(std::string_view text) { return Parse(text); }

std::string DecimalText(std::int32_t value) { return std::to_string(value); }
