// Text comparisons: exact, and ignoring letter case in the user's locale order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/locale.h"

namespace base {

// Case-sensitive, code point by code point.
bool equalsExact(std::string_view a, std::string_view b) noexcept;

// <0, 0, >0 in the collation of the locale's name (ICU's root order when the name
// is empty) at secondary strength: letter case is ignored, accents count.
int compareIgnoreCase(std::string_view a, std::string_view b);
int compareIgnoreCase(std::string_view a, std::string_view b, const Locale& locale);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The key of `text` in that order: two keys compare as bytes (std::string's <)
// as their texts compare, so a text compared many times is collated once.
std::string sortKeyIgnoreCase(std::string_view text);
std::string sortKeyIgnoreCase(std::string_view text, const Locale& locale);

// The texts in that order, equal ones in the order given: the list that adding
// them one by one after the equal entries builds. Each text is collated once.
std::vector<std::string> sortedIgnoreCase(std::vector<std::string> texts);

// Full Unicode upper case of UTF-8 text, the same in every locale ("ß" gives "SS").
std::string toUpper(std::string_view text);

}  // namespace base
