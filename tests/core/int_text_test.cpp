// SPDX-License-Identifier: GPL-3.0-or-later
#include "format/int_text.h"

#include <gtest/gtest.h>

namespace {

// Checks integer parsing, with its error positions, and the formatting of integers as decimal
// text. Two parameterised tables drive the parser, one of texts with their values and one of texts
// with the place where parsing stops; separate tests cover UTF-16 input and the decimal output.
// Positions count from 1, and a text that ends too early is reported one past its last character,
// so an empty text gives 1 and "0x" gives 3.
struct Accepted {
  const char* text;
  std::int32_t value;
};

class ParseIntegerAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(ParseIntegerAccepts, GivesTheValue) {
  const auto [text, value] = GetParam();
  const ParsedInteger r = ParseInteger(std::string_view(text));
  EXPECT_TRUE(r.ok()) << "'" << text << "' failed at " << r.errorPosition;
  EXPECT_EQ(r.value, value) << "'" << text << "'";
}

// Hexadecimal digits are taken as a 32-bit pattern, so $FFFFFFFF is -1 and $80000000 the lowest
// integer, while decimal text must fit the signed range. Leading zeros do not count towards
// overflow: $0000000010 has ten digits and still gives 16.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseIntegerAccepts,
    ::testing::Values(Accepted{"1000", 1000}, Accepted{" 1000", 1000}, Accepted{"   1000", 1000},
                      Accepted{"+1000", 1000}, Accepted{"01000", 1000}, Accepted{"0", 0},
                      Accepted{"$3E8", 1000}, Accepted{"$3e8", 1000}, Accepted{"x3E8", 1000},
                      Accepted{"X3e8", 1000}, Accepted{"0x3E8", 1000}, Accepted{"0X3e8", 1000},
                      Accepted{" $3E8", 1000}, Accepted{"-1000", -1000}, Accepted{"-0", 0},
                      Accepted{"2147483647", 2147483647},
                      Accepted{"-2147483648", std::int32_t(-2147483647 - 1)},
                      Accepted{"0002147483647", 2147483647}, Accepted{"$FFFFFFFF", -1},
                      Accepted{"$7FFFFFFF", 2147483647},
                      Accepted{"$80000000", std::int32_t(-2147483647 - 1)},
                      Accepted{"$0000000010", 16}));

struct Refused {
  const char* text;
  int position;
};

class ParseIntegerRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ParseIntegerRefuses, AtThePosition) {
  const auto [text, position] = GetParam();
  const ParsedInteger r = ParseInteger(std::string_view(text));
  EXPECT_FALSE(r.ok()) << "'" << text << "' was accepted as " << r.value;
  // A reported position is at least 1, even for an empty text, so 0 is free to mark the rows that
  // check the refusal alone. Those are the overflowing numbers.
  if (position > 0) {
    EXPECT_EQ(r.errorPosition, position) << "'" << text << "'";
  }
}

// Position 0 in the table: refused, position not pinned.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseIntegerRefuses,
    ::testing::Values(Refused{"", 1}, Refused{" ", 2}, Refused{"-", 2}, Refused{"+", 2},
                      Refused{"$", 2}, Refused{"0x", 3}, Refused{"x", 2}, Refused{"1000 ", 5},
                      Refused{"1 000", 2}, Refused{"1e3", 2}, Refused{"1000.0", 5},
                      Refused{"1,000", 2}, Refused{"12a", 3}, Refused{"\t1000", 1},
                      Refused{"-$3E8", 2}, Refused{"-0x10", 3}, Refused{"+$10", 2},
                      Refused{"- 5", 2}, Refused{"$3G", 3}, Refused{"2147483648", 0},
                      Refused{"-2147483649", 0}, Refused{"99999999999", 0},
                      Refused{"$100000000", 0}, Refused{"0x1FFFFFFFF", 0}, Refused{"00x10", 3}));

TEST(ParseInteger, Utf16TextParsesAlike) {
  // The same grammar must hold for 16-bit characters: a leading blank, the 0x prefix and
  // lower-case digits, 3 * 256 + 14 * 16 + 8 = 1000.
  EXPECT_EQ(ParseInteger(std::u16string_view(u" 0x3e8")).value, 1000);
  EXPECT_FALSE(ParseInteger(std::u16string_view(u"1000\u00A0")).ok());  // a no-break space is no blank
  EXPECT_FALSE(ParseInteger(std::u16string_view(u"\uFF11")).ok());      // a full-width digit is no digit
}

TEST(DecimalText, PlainDecimal) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(20000), "20000");
  EXPECT_EQ(DecimalText(-1000), "-1000");
  // The lowest value has no positive counterpart in 32 bits, so formatting that simply negates its
  // argument would overflow here. It is written as a subtraction because 2147483648 does not fit a
  // 32-bit int.
  EXPECT_EQ(DecimalText(-2147483647 - 1), "-2147483648");
}

}  // namespace
