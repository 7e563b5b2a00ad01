// Text comparisons: exact, and ignoring letter case in the user's locale order.
#pragma once

#include <string>
#include <string_view>

#include "base/locale.h"

namespace base {

// Case-sensitive, code point by code point.
bool equalsExact(std::string_view a, std::string_view b) noexcept;

// <0, 0, >0 in the collation of the locale's name (ICU's root order when the name
// is empty) at secondary strength: letter case is ignored, accents count.
int compareIgnoreCase(std::string_view a, std::string_view b);
int compareIgnoreCase(std::string_view a, std::string_view b, const Locale& locale);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Full Unicode upper case of UTF-8 text, the same in every locale ("ß" gives "SS").
std::string toUpper(std::string_view text);

}  // namespace base
