// Numbers as texts in the user's locale, with the original's exact rules.
#pragma once

#include <string>
#include <string_view>

#include "base/locale.h"

namespace base {

// The locale of the current thread state.
const Locale& userLocale();

// Default text of a double: 15 significant digits, no trailing zeros, the locale's
// separator, no grouping, a leading "-" when negative; exponent form with a sign
// and at least two digits (1E-05, 1.5E+15) below 1E-4 and from 1E15, judged after
// the rounding to 15 digits. Zero (also -0) is "0". Not-a-number and the infinities,
// which the original never produced, give "NaN", "Infinity" and "-Infinity".
std::string toText(double value, const Locale& locale = userLocale());
// The same for a single-precision number: 7 significant digits, exponent form
// below 1E-4 and from 1E7.
std::string toTextSingle(float value, const Locale& locale = userLocale());

// One grammar: blanks (spaces, tabs) around, an optional sign, digits with at most
// one locale separator anywhere among them (",5" and "2," count), an optional
// exponent: E or e, an optional sign, digits. Empty text is not numeric, nor is a
// number beyond the range of a double.
bool isNumeric(std::string_view text, const Locale& locale = userLocale());
// Raises 13 where the text does not fit the grammar, 6 where it names a number
// beyond the range of a double. A number too small for a double reads as 0.
double toNumber(std::string_view text, const Locale& locale = userLocale());

// The leading decimal number with a point, 0 when none: leading blanks, an
// optional sign, digits with at most one ".", an exponent when complete ("1E5x"
// is 100000, "1Ex" is 1). It stops at the first character that does not fit;
// nothing embedded is skipped. Raises 6 beyond the range of a double.
double leadingNumber(std::string_view text);

// Writes a number with a pattern of zeros: "0", "00", "0.00", "0." ... The zeros
// before the point are the least number of integer digits; those after it the
// exact number of decimals. A half rounds away from zero, judged on the value's
// 15-significant-digit decimal form (2.675 with "0.00" gives "2.68"). The
// locale's separator, no grouping. "0." writes the rounded integer and the
// separator ("12,"). A value that rounds to zero has no minus sign. Raises 5 for
// any other pattern.
std::string format(double value, std::string_view pattern, const Locale& locale = userLocale());

// Rounding to an integer: a half goes to the even neighbour.
double roundHalfEven(double value);

}  // namespace base
