// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/quote.h"

#include <cstdint>
#include <cstdio>

namespace render {
namespace {

constexpr std::size_t kMaxShown = 64;

std::string Hex(std::uint8_t byte) {
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

// Length of the well-formed UTF-8 sequence at the start of text, or 0.
std::size_t Utf8Length(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) return 0;
  const auto second = static_cast<std::uint8_t>(text[1]);
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second > 0x9F) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second > 0x8F) return 0;  // past U+10FFFF
  return length;
}

// One character of text as shown, and how many bytes it took.
std::string ShownCharacter(std::string_view text, std::size_t& taken) {
  const auto byte = static_cast<std::uint8_t>(text[0]);
  taken = 1;
  if (byte == '\n') return "\\n";
  if (byte == '\t') return "\\t";
  if (byte == '\r') return "\\r";
  if (byte == '\\') return "\\\\";
  if (byte < 0x20 || byte == 0x7F) return Hex(byte);
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  const std::size_t length = Utf8Length(text);
  if (length == 0) return Hex(byte);
  // U+0080..U+009F, the C1 controls, some terminals obey.
  taken = length;
  if (length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0)
    return Hex(byte) + Hex(static_cast<std::uint8_t>(text[1]));
  return std::string(text.substr(0, length));
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string shown = "'";
  std::size_t at = 0;
  while (at < text.size() && at < kMaxShown) {
    std::size_t taken = 0;
    shown += ShownCharacter(text.substr(at), taken);
    at += taken;
  }
  shown += "'";
  if (at < text.size()) shown += "...";
  return shown;
}

}  // namespace render
