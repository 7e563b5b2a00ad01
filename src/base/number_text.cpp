#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "base/error.h"
#include "base/thread_state.h"

namespace base {

const Locale& userLocale() { return thread().locale; }

namespace {

// A finite non-zero number rounded to `precision` significant digits:
// |value| = d0.d1d2... x 10^exponent, digits without trailing zeros stripped.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Taken after the rounding: 9.9996 at 4 digits gives digits "1000" and exponent 1.
  int exponent = 0;
};

// The sign, digits and exponent of a text of to_chars' scientific form.
Decimal readScientific(std::string_view s) {
  Decimal d;
  std::size_t i = 0;
  if (s[i] == '-') d.negative = true, ++i;
  for (; i < s.size() && s[i] != 'e'; ++i)
    if (s[i] != '.') d.digits += s[i];
  std::from_chars(s.data() + i + (s[i + 1] == '+' ? 2 : 1), s.data() + s.size(), d.exponent);
  return d;
}

template <class T>
Decimal decimalForm(T value, int precision) {
  char buf[64];
  // A normal double is within half a unit of its 15th digit of its shortest
  // form: when that form has at most 15 digits, it is the rounding, found much
  // faster than a rounding to a precision is.
  if constexpr (std::is_same_v<T, double>) {
    if (precision == 15 && std::fabs(value) >= std::numeric_limits<double>::min()) {
      const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
      Decimal d = readScientific({buf, static_cast<std::size_t>(r.ptr - buf)});
      if (d.digits.size() <= 15) {
        d.digits.append(15 - d.digits.size(), '0');
        return d;
      }
    }
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                               precision - 1);
  return readScientific({buf, static_cast<std::size_t>(r.ptr - buf)});
}

template <class T>
std::string defaultText(T value, int precision, const Locale& locale) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  // A whole number of at most `precision` digits (a scale, an angle, many a
  // coordinate) is those digits: the rounding would give them back.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                       1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  if (precision < 18 && std::fabs(value) < kPowers[precision] && value == std::trunc(value)) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
    return std::string(buf, r.ptr);
  }
  Decimal d = decimalForm(value, precision);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  const char sep = locale.decimalSeparator();
  std::string out = d.negative ? "-" : "";
  const int e = d.exponent;
  if (e < -4 || e >= precision) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += sep, out.append(d.digits, 1);
    out += e < 0 ? "E-" : "E+";
    const std::string exp = std::to_string(std::abs(e));
    if (exp.size() < 2) out += '0';
    out += exp;
  } else if (e >= 0) {
    const auto intDigits = static_cast<std::size_t>(e) + 1;
    if (d.digits.size() <= intDigits) {
      out += d.digits;
      out.append(intDigits - d.digits.size(), '0');
    } else {
      out.append(d.digits, 0, intDigits);
      out += sep;
      out.append(d.digits, intDigits);
    }
  } else {
    out += '0';
    out += sep;
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += d.digits;
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class Parse { Ok, Syntax, Overflow };

// Reads a number at `pos`: sign, digits with at most one `sep`, an exponent. With
// `whole`, the exponent must be complete and only blanks may follow; without it,
// the reading stops at the first character that does not fit.
Parse readNumber(std::string_view text, std::size_t pos, char sep, bool whole, double& out) {
  // Set first, so that every return leaves a defined value; leadingNumber relies on it for text
  // without digits.
  out = 0;
  std::size_t i = pos;
  std::string norm;  // the number in from_chars' form
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') norm += '-';
    ++i;
  }
  bool seenSep = false;
  int digits = 0;
  int magnitude = 0;  // decimal exponent of the leading digit, before the exponent part
  bool nonZero = false;
  std::string mantissa;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      ++digits;
      mantissa += c;
      if (c != '0' && !nonZero) nonZero = true;
      // A non-zero mantissa is below 10^magnitude and at least a tenth of it: "123.4" gives 3,
      // "0.05" gives -1.
      if (!seenSep && nonZero) ++magnitude;
      if (seenSep && !nonZero) --magnitude;
    } else if (c == sep && !seenSep) {
      seenSep = true;
      // from_chars knows only the point, whatever `sep` is.
      mantissa += '.';
    } else {
      break;
    }
  }
  if (digits == 0) return whole ? Parse::Syntax : Parse::Ok;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    bool negExp = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negExp = text[j++] == '-';
    if (j < text.size() && isDigit(text[j])) {
      // The value stops growing once it has six digits, so it cannot overflow, but the remaining
      // digits are still consumed.
      for (; j < text.size() && isDigit(text[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      if (negExp) exponent = -exponent;
      i = j;
    } else if (whole) {
      return Parse::Syntax;
    }
  }
  if (whole) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i != text.size()) return Parse::Syntax;
  }
  // Past this point the mantissa is non-zero, which the magnitude test below needs. Here norm
  // holds at most the minus sign.
  if (!nonZero) {
    out = norm.empty() ? 0.0 : -0.0;
    return Parse::Ok;
  }
  norm += mantissa;
  norm += 'e';
  norm += std::to_string(exponent);
  const auto r = std::from_chars(norm.data(), norm.data() + norm.size(), out);
  // from_chars reports too large and too small alike and leaves `out` alone, so the size decides:
  // "1E400" gives 1 + 400 and overflows, "0.001E-400" gives -2 - 400 and reads as zero.
  if (r.ec == std::errc::result_out_of_range) {
    if (magnitude + exponent > 0) return Parse::Overflow;
    out = norm[0] == '-' ? -0.0 : 0.0;  // too small: reads as zero
  }
  return Parse::Ok;
}

Parse parseWhole(std::string_view text, char sep, double& out) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return readNumber(text, i, sep, true, out);
}

// Adds one unit in the last place of a digit string.
void incrementDigits(std::string& digits) {
  // "199" becomes "200" and "99" becomes "100". An empty string becomes "1", which format needs to
  // round 0.5 up with the pattern "0".
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string toText(double value, const Locale& locale) { return defaultText(value, 15, locale); }

std::string toTextSingle(float value, const Locale& locale) {
  return defaultText(value, 7, locale);
}

bool isNumeric(std::string_view text, const Locale& locale) {
  double v;
  return parseWhole(text, locale.decimalSeparator(), v) == Parse::Ok;
}

double toNumber(std::string_view text, const Locale& locale) {
  double v;
  switch (parseWhole(text, locale.decimalSeparator(), v)) {
    case Parse::Ok: return v;
    case Parse::Syntax: raise(err::kTypeMismatch);
    case Parse::Overflow: break;
  }
  raise(err::kOverflow);
}

double leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  double v;
  // Without `whole`, readNumber does not return Syntax, so Overflow is the one failure to handle.
  if (readNumber(text, i, '.', false, v) == Parse::Overflow) raise(err::kOverflow);
  return v;
}

std::string format(double value, std::string_view pattern, const Locale& locale) {
  const std::size_t point = pattern.find('.');
  const std::string_view intPart = pattern.substr(0, point);
  const std::string_view fracPart =
      point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  // A second point ends up in fracPart and is refused here too.
  if (intPart.empty() || intPart.find_first_not_of('0') != std::string_view::npos ||
      fracPart.find_first_not_of('0') != std::string_view::npos)
    raise(err::kInvalidCall, "unsupported number pattern \"" + std::string(pattern) + "\"");
  if (!std::isfinite(value)) return toText(value, locale);

  const int decimals = static_cast<int>(fracPart.size());
  // The digits of |value| x 10^decimals, rounded half away from zero.
  std::string n;
  bool negative = false;
  if (value != 0) {
    const Decimal d = decimalForm(value, 15);
    negative = d.negative;
    // 2.675 with "0.00" keeps 0 + 1 + 2 = 3 digits, "267"; the next digit is 5, giving "268". A
    // negative count, as for 0.001 with "0", leaves n empty, which means zero.
    const long keep = long(d.exponent) + 1 + decimals;  // digits left of the cut
    const long size = long(d.digits.size());
    if (keep >= size) {
      n = d.digits + std::string(static_cast<std::size_t>(keep - size), '0');
    } else if (keep >= 0) {
      n = d.digits.substr(0, static_cast<std::size_t>(keep));
      if (d.digits[static_cast<std::size_t>(keep)] >= '5') incrementDigits(n);
    }
  }
  const std::size_t first = n.find_first_not_of('0');
  if (first == std::string::npos) {
    n.clear();
    negative = false;
  } else {
    n.erase(0, first);
  }
  // The padding also guarantees the split below at least `decimals` digits: 0.05 with "0.00" has n
  // = "5", padded to "005" and written "0.05".
  const std::size_t minDigits = intPart.size() + static_cast<std::size_t>(decimals);
  if (n.size() < minDigits) n.insert(0, minDigits - n.size(), '0');

  std::string out = negative ? "-" : "";
  out.append(n, 0, n.size() - static_cast<std::size_t>(decimals));
  if (point != std::string_view::npos) {
    out += locale.decimalSeparator();
    out.append(n, n.size() - static_cast<std::size_t>(decimals));
  }
  return out;
}

double roundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  const double diff = value - lower;  // exact
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1;
  // Both 2.5 and 1.5 give 2. For -2.5 the floor is -3, which is odd, so the result is -2.
  return std::fmod(lower, 2) == 0 ? lower : lower + 1;
}

}  // namespace base
