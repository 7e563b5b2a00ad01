// Windows-1252 for the 8-bit files, and character counts of UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

std::string cp1252ToUtf8(std::string_view bytes);
// Characters that Windows-1252 lacks are written as '?'.
std::string utf8ToCp1252(std::string_view text);

// Number of characters (code points) of UTF-8 text.
std::size_t charCount(std::string_view text) noexcept;
// The first `count` characters.
std::string_view utf8Left(std::string_view text, std::size_t count) noexcept;
// Byte offset of character `index` (text.size() when past the end).
std::size_t utf8Offset(std::string_view text, std::size_t index) noexcept;

}  // namespace base
