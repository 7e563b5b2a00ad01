// The encoding of a drawing's texts: the ANSI code page that $DWGCODEPAGE names
// before R2007 (AC1021), UTF-8 from it on. Texts reach the object model as UTF-8,
// with the \U+XXXX escapes and the ^ control-character notation decoded; a text
// the object model sets is written back in the file's encoding, characters it
// lacks as \U+XXXX.
#pragma once

#include <string>
#include <string_view>

namespace cad::dxf {

class TextCodec {
 public:
  TextCodec() = default;  // Windows-1252
  // `version` is $ACADVER ("AC1015"), `codePage` $DWGCODEPAGE ("ANSI_1252").
  static TextCodec forDrawing(std::string_view version, std::string_view codePage);

  std::string decode(std::string_view raw) const;
  // True when `raw` decodes to itself in every encoding (ASCII without escapes).
  static bool readsAsIs(std::string_view raw) noexcept;
  std::string encode(std::string_view utf8) const;
  bool utf8() const { return kind_ == Kind::Utf8; }
  friend bool operator==(const TextCodec& a, const TextCodec& b) {
    return a.kind_ == b.kind_ && a.icuName_ == b.icuName_;
  }

 private:
  enum class Kind { Utf8, Cp1252, Icu };
  Kind kind_ = Kind::Cp1252;
  std::string icuName_;
};

}  // namespace cad::dxf
