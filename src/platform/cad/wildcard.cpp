#include "platform/cad/wildcard.h"

#include <algorithm>
#include <array>
#include <string>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace cad {
namespace {

// A byte that is not part of valid UTF-8 stands for itself, beyond every code point.
constexpr char32_t kStrayByte = 0x110000;

// Writes the code points of `text` to `out` (room for text.size()); returns their number.
std::size_t decodeInto(std::string_view text, char32_t* out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto n = static_cast<std::int32_t>(text.size());
  std::size_t count = 0;
  for (std::int32_t i = 0; i < n;) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) {
      c = static_cast<UChar32>(kStrayByte + s[start]);
      i = start + 1;
    }
    out[count++] = static_cast<char32_t>(c);
  }
  return count;
}

std::u32string decode(std::string_view text) {
  std::u32string out(text.size(), 0);
  out.resize(decodeInto(text, out.data()));
  return out;
}

// Keeps stray bytes away from the ICU calls. They fold to themselves and are neither digit nor
// letter, so '.' matches them.
bool isCodePoint(char32_t c) { return c < kStrayByte; }

char32_t fold(char32_t c) {
  return isCodePoint(c) ? static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT))
                        : c;
}

bool isDigit(char32_t c) { return isCodePoint(c) && u_isdigit(static_cast<UChar32>(c)); }
bool isLetter(char32_t c) { return isCodePoint(c) && u_isalpha(static_cast<UChar32>(c)); }

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern) {
  const std::u32string p = decode(pattern);
  const std::size_t n = p.size();
  std::size_t i = 0;
  if (n > 0 && p[0] == U'~') {
    negated_ = true;
    i = 1;
  }
  alternatives_.emplace_back();
  auto literal = [&](char32_t c) {
    alternatives_.back().push_back(Token{Token::Literal, false, fold(c), {}});
  };
  auto simple = [&](Token::Kind kind) { alternatives_.back().push_back(Token{kind, false, 0, {}}); };

  // One member of a set at k (an escaped character or the character itself).
  auto member = [&](std::size_t& k) {
    if (p[k] == U'`' && k + 1 < n) ++k;
    return p[k++];
  };
  // The set opening at p[i] == '[', or nothing when it has no closing ']'.
  auto parseSet = [&](std::size_t& next) -> bool {
    Token set{Token::Set, false, 0, {}};
    std::size_t k = i + 1;
    if (k < n && p[k] == U'~') {
      set.negated = true;
      ++k;
    }
    const std::size_t first = k;
    while (k < n) {
      if (p[k] == U']' && k > first) {
        next = k + 1;
        alternatives_.back().push_back(std::move(set));
        return true;
      }
      const char32_t low = member(k);
      char32_t high = low;
      if (k + 1 < n && p[k] == U'-' && p[k + 1] != U']') {
        ++k;
        high = member(k);
      }
      set.set.push_back(Range{low, high});
    }
    return false;
  };

  while (i < n) {
    const char32_t c = p[i];
    switch (c) {
      case U',': alternatives_.emplace_back(); ++i; break;
      case U'`':
        literal(i + 1 < n ? p[i + 1] : c);
        i += 2;
        break;
      case U'#': simple(Token::Digit); ++i; break;
      case U'@': simple(Token::Letter); ++i; break;
      case U'.': simple(Token::Other); ++i; break;
      case U'?': simple(Token::AnyOne); ++i; break;
      case U'*':
        // Runs of stars are one star: fewer restarts when matching.
        if (alternatives_.back().empty() || alternatives_.back().back().kind != Token::AnyRun)
          simple(Token::AnyRun);
        ++i;
        break;
      case U'[': {
        std::size_t next = 0;
        if (parseSet(next)) {
          i = next;
        } else {
          literal(c);
          ++i;
        }
        break;
      }
      default: literal(c); ++i; break;
    }
  }
  if (!negated_ && alternatives_.size() == 1) {
    std::string text;
    for (const Token& t : alternatives_.front()) {
      if (t.kind != Token::Literal || t.literal >= 0x80) return;
      text += static_cast<char>(t.literal);
    }
    asciiText_ = std::move(text);
    ascii_ = true;
  }
}

bool WildcardPattern::matches(std::string_view name) const {
  if (ascii_ && std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // Folding an ASCII character is making it lower case.
    return name.size() == asciiText_.size() &&
           std::equal(name.begin(), name.end(), asciiText_.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  }
  // Names are short: their code points go on the stack when they fit, since a
  // selection matches every entity of the drawing.
  constexpr std::size_t kOnStack = 64;
  std::array<char32_t, 2 * kOnStack> small;
  std::u32string large;
  const std::size_t room = std::max(name.size(), kOnStack);  // code points, then their folds
  if (room > kOnStack) large.resize(2 * room);
  char32_t* const buffer = room > kOnStack ? large.data() : small.data();
  const std::size_t size = decodeInto(name, buffer);
  const std::u32string_view s(buffer, size);
  char32_t* const folded = buffer + room;
  for (std::size_t k = 0; k < size; ++k) folded[k] = fold(s[k]);

  auto one = [&](const Token& t, std::size_t k) {
    const char32_t c = s[k];
    switch (t.kind) {
      case Token::Literal: return folded[k] == t.literal;
      case Token::Digit: return isDigit(c);
      case Token::Letter: return isLetter(c);
      case Token::Other: return !isDigit(c) && !isLetter(c);
      case Token::AnyOne: return true;
      case Token::AnyRun: return false;
      case Token::Set: {
        // Ranges as written; a character is in one when it or its other case is.
        char32_t forms[4] = {c, folded[k], c, c};
        if (isCodePoint(c)) {
          forms[2] = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
          forms[3] = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
        }
        bool in = false;
        for (const Range& r : t.set)
          for (char32_t f : forms) in = in || (r.low <= f && f <= r.high);
        return in != t.negated;
      }
    }
    return false;
  };

  // Greedy star matching: every token but a run takes one character, so on a mismatch
  // only the last run needs to grow. O(name * pattern) at worst.
  auto alternative = [&](const std::vector<Token>& t) {
    std::size_t i = 0, j = 0, star = std::u32string_view::npos, mark = 0;
    while (i < s.size()) {
      if (j < t.size() && t[j].kind == Token::AnyRun) {
        star = j++;
        mark = i;
      } else if (j < t.size() && one(t[j], i)) {
        ++i;
        ++j;
      } else if (star != std::u32string_view::npos) {
        j = star + 1;
        i = ++mark;
      } else {
        return false;
      }
    }
    while (j < t.size() && t[j].kind == Token::AnyRun) ++j;
    return j == t.size();
  };

  bool any = false;
  for (const auto& t : alternatives_) {
    if (alternative(t)) {
      any = true;
      break;
    }
  }
  return any != negated_;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  return WildcardPattern(pattern).matches(name);
}

// Searching bytes is enough, since an ASCII byte never occurs inside a longer UTF-8 sequence.
bool hasWildcards(std::string_view pattern) noexcept {
  return pattern.find_first_of("#@.*?~[]`,") != std::string_view::npos;
}

}  // namespace cad
