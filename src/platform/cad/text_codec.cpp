#include "platform/cad/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

#include "base/cp1252.h"

namespace cad::dxf {

namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) return nullptr;
  return c;
}

// The ICU name of a $DWGCODEPAGE value; empty for Windows-1252 and unknown pages.
std::string icuNameOf(std::string_view page) {
  std::string p;
  for (char c : page) p += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  auto number = [&](std::string_view prefix) -> std::string {
    return p.rfind(prefix, 0) == 0 ? p.substr(prefix.size()) : std::string();
  };
  std::string name;
  // Examples: ANSI_1251 gives windows-1251, DOS850 gives ibm-850 and ISO8859-2 gives ISO-8859-2.
  if (auto n = number("ANSI_"); !n.empty()) name = n == "1252" ? "" : "windows-" + n;
  else if (auto d = number("DOS"); !d.empty()) name = "ibm-" + d;
  else if (auto i = number("ISO8859-"); !i.empty()) name = "ISO-8859-" + i;
  // Opened once as a trial, so that a page unknown to ICU is found here and not at the first
  // conversion.
  if (name.empty() || !open(name)) return {};
  return name;
}

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// \U+XXXX escapes and ^ control characters, in text already made UTF-8.
std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // The escape is exactly seven characters, as in \U+00B0, with four hex digits; anything
    // shorter is copied as it stands. Skipping six here and one in the loop header passes over it.
    if (c == '\\' && i + 7 <= s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') &&
        s[i + 2] == '+' && isHex(s[i + 3]) && isHex(s[i + 4]) && isHex(s[i + 5]) && isHex(s[i + 6])) {
      const char32_t cp = static_cast<char32_t>(std::stoul(std::string(s.substr(i + 3, 4)), nullptr, 16));
      base::appendUtf8(out, cp);
      i += 6;
    } else if (c == '^' && i + 1 < s.size() && (s[i + 1] == ' ' || (s[i + 1] >= '@' && s[i + 1] <= '_'))) {
      // The character after the caret lies 0x40 above the control character: ^J is 0x4A - 0x40 =
      // 0x0A, a line feed. A caret followed by a space is a literal caret.
      out += s[i + 1] == ' ' ? '^' : static_cast<char>(s[i + 1] - '@');
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

void appendEscape(std::string& out, char32_t cp) {
  static const char* hex = "0123456789ABCDEF";
  if (cp > 0xFFFF) cp = 0xFFFD;  // the escape has four digits
  out += "\\U+";
  // Emits four digits from the highest down, zeros included, because unescape() accepts no fewer:
  // 0xB0 becomes 00B0.
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(cp >> shift) & 15];
}

}  // namespace

TextCodec TextCodec::forDrawing(std::string_view version, std::string_view codePage) {
  TextCodec t;
  // The digits are compared as text, which orders equally long numbers correctly: AC1032 passes,
  // AC1015 goes on to the code page.
  if (version.size() >= 6 && version.substr(0, 2) == "AC" && version.substr(2) >= "1021") {
    t.kind_ = Kind::Utf8;
  } else if (auto name = icuNameOf(codePage); !name.empty()) {
    t.kind_ = Kind::Icu;
    t.icuName_ = std::move(name);
  }
  return t;
}

bool TextCodec::readsAsIs(std::string_view raw) noexcept {
  for (unsigned char c : raw)
    if (c >= 0x80 || c == '\\' || c == '^') return false;
  return true;
}

std::string TextCodec::decode(std::string_view raw) const {
  if (readsAsIs(raw)) return std::string(raw);
  std::string utf8;
  switch (kind_) {
    case Kind::Utf8: {
      // Ill-formed bytes become U+FFFD.
      for (std::size_t i = 0; i < raw.size();) {
        std::size_t len = 1;
        base::appendUtf8(utf8, base::decodeUtf8(raw, i, len));
        i += len;
      }
      break;
    }
    case Kind::Cp1252: utf8 = base::cp1252ToUtf8(raw); break;
    case Kind::Icu: {
      Converter c = open(icuName_);
      if (!c) {
        utf8 = base::cp1252ToUtf8(raw);
        break;
      }
      UErrorCode status = U_ZERO_ERROR;
      std::vector<UChar> wide(raw.size() * 2 + 4);
      const int32_t wn = ucnv_toUChars(c.get(), wide.data(), static_cast<int32_t>(wide.size()), raw.data(),
                                       static_cast<int32_t>(raw.size()), &status);
      if (U_FAILURE(status)) {
        utf8 = base::cp1252ToUtf8(raw);
        break;
      }
      std::vector<char> bytes(static_cast<std::size_t>(wn) * 3 + 4);
      int32_t bn = 0;
      status = U_ZERO_ERROR;
      u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &bn, wide.data(), wn, 0xFFFD,
                         nullptr, &status);
      utf8.assign(bytes.data(), U_SUCCESS(status) ? bn : 0);
      break;
    }
  }
  return unescape(utf8);
}

std::string TextCodec::encode(std::string_view text) const {
  std::string out;
  Converter c = kind_ == Kind::Icu ? open(icuName_) : nullptr;
  if (c) {
    UErrorCode status = U_ZERO_ERROR;
    // By default ICU writes a substitution character for what the page lacks. Stopping with an
    // error instead lets the loop below write an escape that keeps the code point.
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    const char32_t cp = base::decodeUtf8(text, i, len);
    const std::string_view one = text.substr(i, len);
    i += len;
    if (cp < 0x20) {  // no line breaks inside a value: the ^ notation
      out += '^';
      out += static_cast<char>(cp + '@');
      continue;
    }
    if (cp < 0x80) {
      // A literal caret gets a space after it, or unescape() could read it together with the next
      // character as a control code.
      if (cp == '^') out += "^ ";
      else out += static_cast<char>(cp);
      continue;
    }
    switch (kind_) {
      case Kind::Utf8: out.append(one); break;
      case Kind::Cp1252: {
        const std::string b = base::utf8ToCp1252(one);
        // A question mark here means the character has no Windows-1252 byte; a real one is ASCII
        // and was handled above.
        if (b == "?") appendEscape(out, cp);
        else out += b;
        break;
      }
      case Kind::Icu: {
        UChar w[2];
        int32_t wn = 0;
        if (cp > 0xFFFF) {
          // ICU takes UTF-16, so higher code points are split into a surrogate pair: U+1F600
          // leaves 0xF600, giving 0xD83D and 0xDE00.
          w[0] = static_cast<UChar>(0xD800 + ((cp - 0x10000) >> 10));
          w[1] = static_cast<UChar>(0xDC00 + ((cp - 0x10000) & 0x3FF));
          wn = 2;
        } else {
          w[0] = static_cast<UChar>(cp);
          wn = 1;
        }
        char b[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t bn = c ? ucnv_fromUChars(c.get(), b, sizeof b, w, wn, &status) : 0;
        // If the converter could not be opened, non-ASCII characters are all written as escapes,
        // which do not depend on the code page.
        if (!c || U_FAILURE(status) || bn <= 0) appendEscape(out, cp);
        else out.append(b, static_cast<std::size_t>(bn));
        if (c) ucnv_reset(c.get());
        break;
      }
    }
  }
  return out;
}

}  // namespace cad::dxf
