/*
 * Converts between Windows-1252 bytes and UTF-8 text, and counts and cuts UTF-8 by character.
 * decodeUtf8 is the one reader of UTF-8: the conversion to bytes, the count and the offset all
 * step by the length it reports. That length is at least 1, so their loops end on ill-formed text
 * too and agree on where characters start. In the other direction, appendUtf8 writes what the
 * table of high bytes yields.
 */
#include "base/cp1252.h"

#include <array>

namespace base {
namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined ones keep their own number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The byte of a code point, or '?' when Windows-1252 has none.
char toByte(char32_t cp) noexcept {
  // Code points 0x80 to 0x9F must go through the table: U+0081 sits at index 1 and gives byte
  // 0x81, but U+0080 is not in it and gives '?', since byte 0x80 belongs to U+20AC.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t decodeUtf8(std::string_view text, std::size_t pos, std::size_t& length) noexcept {
  // Set first, so that each early return below moves the caller on by one byte. `pos` must lie
  // inside the text: its byte is read unchecked.
  length = 1;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return b0;
  std::size_t need;
  char32_t cp;
  char32_t min;
  // C0 and C1 could only start overlong forms, so they fall to the last branch with stray
  // continuation bytes and F5 upwards.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0xFFFD;
  }
  if (pos + need >= text.size()) return 0xFFFD;
  for (std::size_t i = 1; i <= need; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` turns away overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  length = need + 1;
  return cp;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // ASCII, most of a text, goes over in runs.
    std::size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) ++end;
    out.append(bytes.substr(i, end - i));
    // Without this stop, a text ending in ASCII would be read past its end.
    if (end == bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[end]);
    appendUtf8(out, b >= 0xA0 ? char32_t(b) : char32_t(kHigh[b - 0x80]));
    i = end + 1;
  }
  return out;
}

std::string utf8ToCp1252(std::string_view text) {
  std::string out;
  // Enough for the whole result: each step takes at least one byte and writes exactly one.
  out.reserve(text.size());
  appendCp1252(out, text);
  return out;
}

void appendCp1252(std::string& out, std::string_view text) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < text.size(); i += len) {
    const char32_t cp = decodeUtf8(text, i, len);
    // An ill-formed byte decodes as U+FFFD too, which Windows-1252 lacks.
    out += toByte(cp);
  }
}

std::size_t charCount(std::string_view text) noexcept {
  std::size_t n = 0;
  std::size_t len = 0;
  for (std::size_t i = 0; i < text.size(); i += len) {
    decodeUtf8(text, i, len);
    ++n;
  }
  return n;
}

std::size_t utf8Offset(std::string_view text, std::size_t index) noexcept {
  std::size_t len = 0;
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size() && n < index; ++n) {
    decodeUtf8(text, i, len);
    i += len;
  }
  return i;
}

std::string_view utf8Left(std::string_view text, std::size_t count) noexcept {
  return text.substr(0, utf8Offset(text, count));
}

}  // namespace base
