#include "platform/cad/wildcard.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* pattern;
  const char* name;
  bool matches;
};

const Case kCases[] = {
    // Plain characters, letter case ignored, also beyond ASCII.
    {"ABC", "abc", true},
    {"abc", "ABD", false},
    {"ABC", "ABCD", false},
    {"é", "É", true},
    {"ÉCOLE", "école", true},
    {"E", "É", false},
    {"K", "\xe2\x84\xaa", true},  // the Kelvin sign folds to k
    {"SS", "ß", false},
    {"A-B_1 z", "a-b_1 Z", true},
    {"A-B_1 z", "a-b_1 Y", false},
    // # digit, @ letter, . neither.
    {"#", "5", true},
    {"#", "a", false},
    {"#", "", false},
    {"##", "12", true},
    {"#", "٣", true},
    {"@", "a", true},
    {"@", "é", true},
    {"@", "1", false},
    {"@", "-", false},
    {".", "-", true},
    {".", " ", true},
    {".", "a", false},
    {".", "1", false},
    {".", "é", false},
    {"A.B", "A-B", true},
    {"A.B", "A.B", true},
    {"A.B", "AXB", false},
    // * any run, ? one character (a code point, not a byte).
    {"*", "", true},
    {"*", "anything", true},
    {"**", "", true},
    {"A*", "A", true},
    {"A*C", "abbbc", true},
    {"A*C", "ABBBD", false},
    {"*AB*AB", "xxABxAB", true},
    {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    {"?", "", false},
    {"?", "é", true},
    {"??", "é", false},
    {"?B?", "aBc", true},
    // ~ first negates the whole pattern; elsewhere it is itself.
    {"~A*", "ABC", false},
    {"~A*", "BCD", true},
    {"~", "", false},
    {"~", "x", true},
    {"A~", "a~", true},
    {"~A,B", "b", false},
    {"~A,B", "C", true},
    // Sets and ranges, letter case ignored.
    {"[AB]C", "bc", true},
    {"[AB]C", "CC", false},
    {"[a-c]x", "Bx", true},
    {"[a-c]x", "dx", false},
    {"[~a-c]", "d", true},
    {"[~a-c]", "B", false},
    {"[~a-c]", "", false},
    {"[à-ÿ]", "É", true},
    {"[0-9A]#", "a1", true},
    {"[]a]", "]", true},
    {"[a-]", "-", true},
    {"[a,b]", ",", true},
    {"[a,b]", "b", true},
    {"[`]]", "]", true},
    // ` makes the next character itself.
    {"`*", "*", true},
    {"`*", "x", false},
    {"`#", "#", true},
    {"`.", "-", false},
    {"a`,b", "A,B", true},
    {"`~A", "~a", true},
    // Malformed: the odd characters match themselves.
    {"[AB", "[ab", true},
    {"[AB", "A", false},
    {"A[", "a[", true},
    {"[", "[", true},
    {"[*", "[xyz", true},
    {"[]", "[]", true},
    {"]", "]", true},
    {"A`", "a`", true},
    {"A`", "A", false},
    {"`", "`", true},
    // Alternatives; an empty one matches only the empty name.
    {"A,B", "b", true},
    {"A,B", "C", false},
    {"A,", "", true},
    {"A,", "A", true},
    {"A,", "B", false},
    {",", "", true},
    {"", "", true},
    {"", "A", false},
    {"X*,*Y", "aY", true},
    // Anonymous block names: the leading * is a wildcard; `* is the star itself.
    {"*U12", "*U12", true},
    {"*U12", "A*U12", true},
    {"*U12", "U12", true},
    {"*U12", "*U123", false},
    {"`*U#*", "*u12", true},
    {"`*U#*", "XU12", false},
    // Bytes that are not UTF-8 are characters of their own.
    {"?", "\xff", true},
    {"\xff", "\xff", true},
    {"\xfe", "\xff", false},
};

TEST(Wildcard, PatternsMatchNamesByEveryRule) {
  for (const Case& c : kCases) {
    EXPECT_EQ(cad::wildcardMatch(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
  }
}

TEST(Wildcard, ParsedPatternServesManyNames) {
  const cad::WildcardPattern pattern("~DOOR#,WIN*");
  EXPECT_FALSE(pattern.matches("door1"));
  EXPECT_FALSE(pattern.matches("window"));
  EXPECT_TRUE(pattern.matches("DOOR12"));
  EXPECT_TRUE(pattern.matches("TABLE"));
}

TEST(Wildcard, LongNamesMatchAsShortOnes) {
  // Around the length up to which a name is matched without taking memory.
  for (std::size_t n : {63u, 64u, 65u, 200u}) {
    std::string name(n - 2, 'a');
    name += "\xc3\xa9";  // é: n bytes, n - 1 characters
    std::string upper(n - 2, 'A');
    upper += "\xc3\x89";
    EXPECT_TRUE(cad::wildcardMatch(upper, name)) << n;
    EXPECT_TRUE(cad::wildcardMatch("*\xc3\x89", name)) << n;
    EXPECT_TRUE(cad::wildcardMatch(std::string(n - 2, '?') + "@", name)) << n;
    EXPECT_FALSE(cad::wildcardMatch(std::string(n - 1, '?') + "@", name)) << n;
    EXPECT_FALSE(cad::wildcardMatch(upper + "?", name)) << n;
    EXPECT_TRUE(cad::wildcardMatch("~" + upper + "?", name)) << n;
  }
}

TEST(Wildcard, HasWildcardsFlagsEveryPatternCharacter) {
  for (char c : std::string("#@.*?~[]`,")) {
    EXPECT_TRUE(cad::hasWildcards(std::string("AB") + c)) << c;
  }
  EXPECT_TRUE(cad::hasWildcards("A.B"));
  for (const char* plain : {"", "BLOCK", "A B", "A-B_C", "ÉCOLE", "$MODEL_SPACE"}) {
    EXPECT_FALSE(cad::hasWildcards(plain)) << plain;
  }
}

}  // namespace
