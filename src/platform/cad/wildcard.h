// The host's selection-filter wildcard patterns, matched ignoring letter case.
//
//   #  one digit            @  one letter           .  one character neither letter nor digit
//   *  any run, also empty  ?  one character        `x the character x itself
//   [abc] [a-z]  one of the characters or ranges    [~...]  one character not among them
//   ~  as the pattern's first character: the name must not match the rest
//   ,  separates alternatives; the name matches when one does (an empty one matches only "")
//
// Work is on UTF-8 code points; letters, digits and case folding are Unicode's. A
// malformed pattern never fails: a '[' without its ']' and a trailing '`' match
// themselves, as does a ']' outside a set and a '~' that is not the first character.
// Inside a set, ',' is a member and a ']' right after "[" or "[~" is too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

// A pattern parsed once, for matching many names (a selection across the drawing).
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);
  bool matches(std::string_view name) const;

 private:
  struct Range {
    char32_t low;
    char32_t high;
  };
  struct Token {
    enum Kind : std::uint8_t { Literal, Digit, Letter, Other, AnyOne, AnyRun, Set } kind;
    bool negated = false;     // [~...]
    char32_t literal = 0;     // case-folded
    std::vector<Range> set;   // as written
  };
  std::vector<std::vector<Token>> alternatives_;
  bool negated_ = false;
  // A pattern of plain ASCII characters only, folded: an ASCII name compares with it
  // byte by byte.
  bool ascii_ = false;
  std::string asciiText_;
};

bool wildcardMatch(std::string_view pattern, std::string_view name);

// True when the pattern holds any of # @ . * ? ~ [ ] ` , so that matching it may differ
// from an exact (case-ignoring) comparison. A '.' counts: "A.B" is a pattern.
bool hasWildcards(std::string_view pattern) noexcept;

}  // namespace cad
