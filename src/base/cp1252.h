// Windows-1252 for the 8-bit files, and character counts of UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Every byte maps to one character; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number, so a file read and written again keeps its bytes.
std::string cp1252ToUtf8(std::string_view bytes);
// Characters that Windows-1252 lacks, and each byte of an ill-formed UTF-8
// sequence, are written as '?'.
std::string utf8ToCp1252(std::string_view text);
// The same, appended to `out`.
void appendCp1252(std::string& out, std::string_view text);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or beyond U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes the character at byte `pos`: its code point, and in `length` the bytes it
// takes. An ill-formed sequence gives U+FFFD and a length of 1 (one byte at a time).
char32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) noexcept;

// Number of characters (code points) of UTF-8 text; an ill-formed byte counts as one.
std::size_t charCount(std::string_view text) noexcept;
// The first `count` characters.
std::string_view utf8Left(std::string_view text, std::size_t count) noexcept;
// Byte offset of character `index` (text.size() when past the end).
std::size_t utf8Offset(std::string_view text, std::size_t index) noexcept;

}  // namespace base
