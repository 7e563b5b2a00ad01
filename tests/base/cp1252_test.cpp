/*
 * Tests conversion between Windows-1252 bytes and UTF-8, then the helpers that count, cut, locate,
 * append and decode UTF-8 characters. Both groups treat an ill-formed byte as one character of its
 * own, so damaged text is still converted and counted instead of raising an error.
 */
#include "base/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

TEST(Cp1252, HighBytesMapThroughTheTable) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\xE9"
  // directly followed by "f" would be read as a single escape.
  const struct {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"abc", "abc"},
      {"\x80", "€"},
      {"\x8C\x9C", "Œœ"},
      {"\x93quoted\x94", "“quoted”"},
      {"\x96\x97", "–—"},
      {"\x9F", "Ÿ"},
      {"\xE9" "t" "\xE9", "été"},
      {"\xA0", "\u00A0"},
      {"\xFF", "ÿ"},
      {"R\xE9" "f\xE9" "rence", "Référence"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    EXPECT_EQ(utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
  }
}

// Covers the zero byte and the five bytes Windows-1252 leaves undefined, which must therefore also
// map to distinct characters and back.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MissingCharactersAndBadBytesBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToCp1252("Ā"), "?");            // not in Windows-1252
  EXPECT_EQ(utf8ToCp1252("日本"), "??");
  EXPECT_EQ(utf8ToCp1252("😀"), "?");
  EXPECT_EQ(utf8ToCp1252("\u0080"), "?");       // a C1 control that 0x80 does not stand for
  EXPECT_EQ(utf8ToCp1252("a\xFF" "b"), "a?b");  // ill-formed bytes, one '?' each
  EXPECT_EQ(utf8ToCp1252("\xC3"), "?");         // truncated sequence
  // These are the first two bytes of "€" without the third, so each gets its own mark.
  EXPECT_EQ(utf8ToCp1252("\xE2\x82"), "??");
  EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "??");    // overlong
  EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80"), "???");  // surrogate
}

TEST(Utf8Characters, CountAndCutByCharacters) {
  EXPECT_EQ(charCount(""), 0u);
  EXPECT_EQ(charCount("abc"), 3u);
  EXPECT_EQ(charCount("été"), 3u);
  EXPECT_EQ(charCount("€😀"), 2u);
  EXPECT_EQ(charCount("a\xFF"), 2u);
  EXPECT_EQ(utf8Left("été=x", 2), "ét");
  EXPECT_EQ(utf8Left("ab", 5), "ab");
  // "é" takes 2 bytes and "€" takes 3, so character 2 starts at byte 5. An index past the end
  // gives the length, 6.
  EXPECT_EQ(utf8Offset("é€a", 2), 5u);
  EXPECT_EQ(utf8Offset("é€a", 9), 6u);
}

TEST(Utf8Characters, AppendAndDecodeAgree) {
  // U+07FF and U+FFFF are the last code points that fit in two and three bytes, where a wrong
  // length boundary would show.
  for (char32_t cp : {U'a', U'é', U'€', U'😀', U'\u07FF', U'\uFFFF'}) {
    std::string s;
    appendUtf8(s, cp);
    std::size_t len = 0;
    EXPECT_EQ(decodeUtf8(s, 0, len), cp);
    EXPECT_EQ(len, s.size());
  }
  std::string s;
  // A surrogate has no valid UTF-8 form, so the replacement character is written instead.
  appendUtf8(s, 0xD800);
  EXPECT_EQ(s, "\uFFFD");
}

}  // namespace
}  // namespace base
