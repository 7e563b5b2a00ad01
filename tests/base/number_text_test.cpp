#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/thread_state.h"
#include "support/error_number.h"

namespace base {
namespace {

const Locale kPoint('.', "");
const Locale kComma(',', "");

using support::errorOf;

// One value with its expected text under each separator.
struct TextCase {
  double value;
  const char* point;
  const char* comma;
};

TEST(DoubleText, FifteenDigitsNoTrailingZerosAndExponentOutsideRange) {
  const TextCase cases[] = {
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {1.0, "1", "1"},
      {-2.5, "-2.5", "-2,5"},
      {12.5, "12.5", "12,5"},
      {1.5707963267948966, "1.5707963267949", "1,5707963267949"},
      {3.141592653589793, "3.14159265358979", "3,14159265358979"},
      {0.1 + 0.2, "0.3", "0,3"},
      {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
      {100.0, "100", "100"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {999999999999999.0, "999999999999999", "999999999999999"},
      {-999999999999999.0, "-999999999999999", "-999999999999999"},
      {-7.0, "-7", "-7"},
      {1e15, "1E+15", "1E+15"},
      {1.5e15, "1.5E+15", "1,5E+15"},
      {-1.5e15, "-1.5E+15", "-1,5E+15"},
      {9999999999999999.0, "1E+16", "1E+16"},
      {1e100, "1E+100", "1E+100"},
      {0.0001, "0.0001", "0,0001"},
      {0.00012345, "0.00012345", "0,00012345"},
      {0.00001, "1E-05", "1E-05"},
      {0.000015, "1.5E-05", "1,5E-05"},
      {-0.00001, "-1E-05", "-1E-05"},
      {1e-300, "1E-300", "1E-300"},
      {std::numeric_limits<double>::max(), "1.79769313486232E+308", "1,79769313486232E+308"},
      {1234.567, "1234.567", "1234,567"},
      {1e14, "100000000000000", "100000000000000"},
      // Below the normal range a double has fewer digits than 15 of its own.
      {5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
      {1.5249677796211152e-310, "1.52496777962112E-310", "1,52496777962112E-310"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toText(c.value, kPoint), c.point) << c.value;
    EXPECT_EQ(toText(c.value, kComma), c.comma) << c.value;
  }
}

TEST(DoubleText, RoundingToFifteenDigitsCanReachTheExponentForm) {
  // 999999999999999.9 rounds to 1.00000000000000E+15.
  EXPECT_EQ(toText(999999999999999.9, kPoint), "1E+15");
  // 0.00009999999999999999 rounds to 0.0001, which is written in full.
  EXPECT_EQ(toText(0.00009999999999999999, kPoint), "0.0001");
}

TEST(DoubleText, NonFiniteValuesHaveNames) {
  EXPECT_EQ(toText(std::numeric_limits<double>::infinity(), kPoint), "Infinity");
  EXPECT_EQ(toText(-std::numeric_limits<double>::infinity(), kPoint), "-Infinity");
  EXPECT_EQ(toText(std::nan(""), kPoint), "NaN");
}

// The form without a locale argument reads the thread's locale at each call, so a change takes
// effect at once.
TEST(DoubleText, UsesTheThreadLocaleByDefault) {
  ThreadScope scope;
  thread().locale = kComma;
  EXPECT_EQ(toText(2.5), "2,5");
  thread().locale = kPoint;
  EXPECT_EQ(toText(2.5), "2.5");
}

TEST(SingleText, SevenDigitsAndExponentFromTenMillion) {
  const TextCase cases[] = {
      {9000.0, "9000", "9000"},
      {1234.5, "1234.5", "1234,5"},
      {0.1, "0.1", "0,1"},
      {3.14159265, "3.141593", "3,141593"},
      {1234567.0, "1234567", "1234567"},
      {12345678.0, "1.234568E+07", "1,234568E+07"},
      {9999999.0, "9999999", "9999999"},
      {10000000.0, "1E+07", "1E+07"},
      {-10000000.0, "-1E+07", "-1E+07"},
      {0.00001, "1E-05", "1E-05"},
      {-28800.0, "-28800", "-28800"},
      {0.0, "0", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toTextSingle(static_cast<float>(c.value), kPoint), c.point) << c.value;
    EXPECT_EQ(toTextSingle(static_cast<float>(c.value), kComma), c.comma) << c.value;
  }
}

// The value is not looked at when numeric is false.
struct NumericCase {
  const char* text;
  bool numeric;
  double value;
};

// Blanks and tabs are allowed around the number but not within it or after its sign. At least one
// digit is needed, and an exponent mark must be followed by digits. A number too large for a
// double is not numeric, while one too small reads as 0.
TEST(NumericText, OneGrammarUnderAPointLocale) {
  const NumericCase cases[] = {
      {"2.5", true, 2.5},     {".5", true, 0.5},        {"2.", true, 2},
      {"  -2.5  ", true, -2.5}, {"\t+3\t", true, 3},   {"1E5", true, 1e5},
      {"1e-2", true, 0.01},   {"1.5E+3", true, 1500},  {"007", true, 7},
      {"0", true, 0},         {"1E999", false, 0},     {"1E-999", true, 0},
      {"", false, 0},         {"   ", false, 0},       {".", false, 0},
      {"-", false, 0},        {"+.", false, 0},        {"2,5", false, 0},
      {"2.5.1", false, 0},    {"1E", false, 0},        {"1E+", false, 0},
      {"E5", false, 0},       {"- 2", false, 0},       {"2 5", false, 0},
      {"12abc", false, 0},    {"0x10", false, 0},      {"1,000", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isNumeric(c.text, kPoint), c.numeric) << '"' << c.text << '"';
    // toNumber raises an error for refused texts, so it is called only for the accepted ones.
    if (c.numeric) {
      EXPECT_DOUBLE_EQ(toNumber(c.text, kPoint), c.value) << c.text;
    }
  }
}

// The point is refused altogether here, even where it could be a thousands separator: "1.000" is
// neither 1 nor 1000.
TEST(NumericText, OneGrammarUnderACommaLocale) {
  const NumericCase cases[] = {
      {"2,5", true, 2.5},   {",5", true, 0.5},        {"2,", true, 2},
      {" -1,25 ", true, -1.25}, {"1,5E+3", true, 1500}, {"3", true, 3},
      {"2.5", false, 0},    {"1.000", false, 0},      {"2,5,1", false, 0},
      {",", false, 0},      {"", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isNumeric(c.text, kComma), c.numeric) << '"' << c.text << '"';
    if (c.numeric) {
      EXPECT_DOUBLE_EQ(toNumber(c.text, kComma), c.value) << c.text;
    }
  }
}

// isNumeric says false to both bad text and a too large number; toNumber tells them apart, with a
// type mismatch for "abc" and an overflow for "1E400".
TEST(NumericText, ToNumberRaisesTypeMismatchOrOverflow) {
  EXPECT_EQ(errorOf([] { toNumber("abc", kPoint); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { toNumber("", kPoint); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { toNumber("2.5", kComma); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { toNumber("1E400", kPoint); }), err::kOverflow);
  EXPECT_EQ(errorOf([] { toNumber("-1E400", kPoint); }), err::kOverflow);
}

// The texts are compared rather than the doubles, because writing keeps only 15 digits.
TEST(NumericText, TextAndBackGiveTheSameTextInBothLocales) {
  for (const Locale& loc : {kPoint, kComma})
    for (double v : {1.5707963267949, -2.5, 1e-5, 1.5e15, 1234.567, 0.0001}) {
      const std::string t = toText(v, loc);
      EXPECT_EQ(toText(toNumber(t, loc), loc), t);
    }
}

struct LeadingCase {
  const char* text;
  double value;
};

// Unlike toNumber, this takes the longest number at the start and ignores the rest, giving 0 if
// there is none. An exponent counts only with its digits, so "1Ex" gives 1. It takes no locale and
// stops at a comma, so "1,5" gives 1.
TEST(LeadingNumber, ReadsThePointNumberAtTheStartAndStops) {
  const LeadingCase cases[] = {
      {"", 0},          {"abc", 0},        {"12abc", 12},     {"  12.5", 12.5},
      {"-3", -3},       {"+4.5x", 4.5},    {".5", 0.5},       {"-.5", -0.5},
      {"1.5.3", 1.5},   {"1,5", 1},        {"1E5x", 1e5},     {"1Ex", 1},
      {"1E+", 1},       {"2e-1", 0.2},     {"1 2", 1},        {"- 2", 0},
      {"9000", 9000},   {"001", 1},        {".", 0},          {"x12", 0},
      {"\t7", 7},       {"1e5.5", 1e5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
  // Trailing text is forgiven, but a number too large for a double is still an error.
  EXPECT_EQ(errorOf([] { leadingNumber("1E400"); }), err::kOverflow);
}

// The pattern is written with a point under both locales; only the result follows the locale's
// separator.
struct FormatCase {
  double value;
  const char* pattern;
  const char* point;
  const char* comma;
};

// Rounding works on the decimal digits, not on the binary value: 2.675 is stored slightly below
// that, yet gives 2.68. A carry may add a digit, as 9.995 gives 10.00. Zeros before the point set
// the least number of whole digits, so 3 under "000" gives 003, and a point with nothing after it
// is still written.
TEST(NumberPattern, RoundsHalvesAwayFromZeroOnTheFifteenDigitForm) {
  const FormatCase cases[] = {
      {1234.567, "0.00", "1234.57", "1234,57"},
      {2.675, "0.00", "2.68", "2,68"},  // binary 2.67499999..., decimal 2.675
      {1.005, "0.00", "1.01", "1,01"},
      {-2.675, "0.00", "-2.68", "-2,68"},
      {0.5, "0", "1", "1"},
      {1.5, "0", "2", "2"},
      {2.5, "0", "3", "3"},
      {-2.5, "0", "-3", "-3"},
      {12.4, "0", "12", "12"},
      {0.125, "0.00", "0.13", "0,13"},
      {7.0, "0.000", "7.000", "7,000"},
      {0.0, "0.00", "0.00", "0,00"},
      {0.004, "0.00", "0.00", "0,00"},
      {-0.004, "0.00", "0.00", "0,00"},  // no minus on a zero result
      {0.005, "0.00", "0.01", "0,01"},
      {9.995, "0.00", "10.00", "10,00"},
      {99.5, "0", "100", "100"},
      {0.4, "0", "0", "0"},
      {0.04, "0", "0", "0"},
      {1e20, "0.0", "100000000000000000000.0", "100000000000000000000,0"},
      {1e-10, "0.000000000", "0.000000000", "0,000000000"},
      {5e-10, "0.000000000", "0.000000001", "0,000000001"},
      {12.4, "0.", "12.", "12,"},
      {3.0, "000", "003", "003"},
      {1.23456789, "0.000000000", "1.234567890", "1,234567890"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format(c.value, c.pattern, kPoint), c.point) << c.value << " " << c.pattern;
    EXPECT_EQ(format(c.value, c.pattern, kComma), c.comma) << c.value << " " << c.pattern;
  }
}

// Accepted patterns are one or more zeros, optionally followed by a point and more zeros; these
// all break that form.
TEST(NumberPattern, OtherPatternsAreRefused) {
  for (const char* p : {"", "#.##", "0.0#", ".00", "0,00", "x"})
    EXPECT_EQ(errorOf([&] { format(1.0, p, kPoint); }), err::kInvalidCall) << p;
}

// Halves go to even here, so 2.5 gives 2, whereas format turns the same value into 3.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, double> cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},  {-0.5, -0}, {-1.5, -2},
      {-2.5, -2}, {2.4, 2},   {2.6, 3},   {-2.6, -3}, {7, 7},    {4503599627370497.0, 4503599627370497.0},
  };
  // The check for -0.5 does not see the sign of the zero, as -0.0 equals 0.0. The last value is
  // 2^52 + 1, where adding 0.5 and cutting off would give the next number up.
  for (const auto& [in, out] : cases) EXPECT_EQ(roundHalfEven(in), out) << in;
}

}  // namespace
}  // namespace base
