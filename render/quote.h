// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An argument as a refusal shows it: in single quotes, on one line, and
// harmless to a terminal.
#include <string>
#include <string_view>

namespace render {

// Control characters (C0, DEL, C1) and bytes that are not UTF-8 are written
// as \n, \t, \r or \xHH, and a backslash as \\; an argument longer than 64
// bytes is cut after the character that reaches byte 64 and marked "...".
std::string Quoted(std::string_view text);

}  // namespace render
