// Provisional: replaced by the exact implementation.
#include "base/compare.h"

#include <algorithm>
#include <cctype>

#include "base/number_text.h"

namespace base {
bool equalsExact(std::string_view a, std::string_view b) noexcept { return a == b; }
int compareIgnoreCase(std::string_view a, std::string_view b) { return compareIgnoreCase(a, b, userLocale()); }
int compareIgnoreCase(std::string_view a, std::string_view b, const Locale&) {
  std::string x = toUpper(a), y = toUpper(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
bool equalsIgnoreCase(std::string_view a, std::string_view b) { return compareIgnoreCase(a, b) == 0; }
std::string toUpper(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}
}  // namespace base
