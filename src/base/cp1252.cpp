// Provisional: replaced by the exact implementation.
#include "base/cp1252.h"

namespace base {
std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) out += char(c);
    else { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
  }
  return out;
}
std::string utf8ToCp1252(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = text[i];
    if (c < 0x80) out += char(c);
    else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) { out += char(((c & 0x1F) << 6) | (text[i + 1] & 0x3F)); ++i; }
    else { out += '?'; while (i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) ++i; }
  }
  return out;
}
std::size_t charCount(std::string_view text) noexcept {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
std::size_t utf8Offset(std::string_view text, std::size_t index) noexcept {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (n == index) return i;
      ++n;
    }
  }
  return text.size();
}
std::string_view utf8Left(std::string_view text, std::size_t count) noexcept {
  return text.substr(0, utf8Offset(text, count));
}
}  // namespace base
