// Provisional: replaced by the exact implementation.
#include "base/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/error.h"
#include "base/thread_state.h"

namespace base {

const Locale& userLocale() { return thread().locale; }

std::string toText(double value, const Locale& locale) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s = buf;
  for (auto& c : s)
    if (c == '.') c = locale.decimalSeparator();
  return s;
}

std::string toTextSingle(float value, const Locale& locale) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7G", double(value));
  std::string s = buf;
  for (auto& c : s)
    if (c == '.') c = locale.decimalSeparator();
  return s;
}

bool isNumeric(std::string_view text, const Locale& locale) {
  std::string s(text);
  for (auto& c : s)
    if (c == locale.decimalSeparator()) c = '.';
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  while (end && *end == ' ') ++end;
  return !s.empty() && end && *end == 0 && end != s.c_str();
}

double toNumber(std::string_view text, const Locale& locale) {
  if (!isNumeric(text, locale)) raise(err::kTypeMismatch);
  std::string s(text);
  for (auto& c : s)
    if (c == locale.decimalSeparator()) c = '.';
  return std::strtod(s.c_str(), nullptr);
}

double leadingNumber(std::string_view text) { return std::strtod(std::string(text).c_str(), nullptr); }

std::string format(double value, std::string_view pattern, const Locale& locale) {
  auto dot = pattern.find('.');
  int decimals = dot == std::string_view::npos ? 0 : int(pattern.size() - dot - 1);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  for (auto& c : s)
    if (c == '.') c = locale.decimalSeparator();
  return s;
}

double roundHalfEven(double value) { return std::nearbyint(value); }

}  // namespace base
