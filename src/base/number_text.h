// Numbers as texts in the user's locale, with the original's exact rules.
#pragma once

#include <string>
#include <string_view>

#include "base/locale.h"

namespace base {

// The locale of the current thread state.
const Locale& userLocale();

// Default text of a double: 15 significant digits, no trailing zeros, the locale's
// separator; exponent form (1E-05, 1.5E+15) below 1E-4 and from 1E15.
std::string toText(double value, const Locale& locale = userLocale());
// The same for a single-precision number: 7 significant digits.
std::string toTextSingle(float value, const Locale& locale = userLocale());

// One grammar: blanks around, optional sign, digits with at most one separator
// anywhere among them, optional exponent.
bool isNumeric(std::string_view text, const Locale& locale = userLocale());
// Raises 13 where isNumeric is false.
double toNumber(std::string_view text, const Locale& locale = userLocale());

// The leading decimal number with a point; 0 when none.
double leadingNumber(std::string_view text);

// "0", "0.00" ... patterns: halves away from zero, judged on the 15-digit form.
std::string format(double value, std::string_view pattern, const Locale& locale = userLocale());

// Rounding to an integer: a half goes to the even neighbour.
double roundHalfEven(double value);

}  // namespace base
