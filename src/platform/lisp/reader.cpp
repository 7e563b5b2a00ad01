/*
 * Turns text into data by recursive descent over one position, pos_, which moves forward only.
 * next() skips blanks and comments and starts expression(), which recurses for quotes and list
 * elements and leaves the other forms to stringLiteral() and atom(). Each of them starts at the
 * first character of its form and leaves pos_ just behind it. Any failure goes through
 * malformed(), which raises, so a caller gets a complete datum or an error.
 */
#include "platform/lisp/reader.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/compare.h"
#include "platform/lisp/lisp_error.h"

namespace lisp {
namespace {

// Deeper nesting than this is no drawing routine's; it would only exhaust the stack.
constexpr int kMaxDepth = 1000;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A quote, a string or a comment ends a token without a blank before it: abc"x" reads as a symbol
// and then a string.
bool endsToken(char c) { return isBlank(c) || c == '(' || c == ')' || c == '\'' || c == '"' || c == ';'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// sign? digits ("." digits?)? | sign? "." digits; then an optional exponent.
// Returns whether it is a number at all and whether it is an integer.
bool numberShape(std::string_view t, bool& integral) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  integral = true;
  if (i < t.size() && t[i] == '.') {
    integral = false;
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  // Leaves "+", "-" and "." to be symbols, as they have no digit.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    integral = false;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++expDigits;
    // An exponent mark without digits makes the token a symbol, such as 1e.
    if (expDigits == 0) return false;
  }
  // Anything left over means it is no number, which is how 1+ and 1- become symbols.
  return i == t.size();
}

}  // namespace

void Reader::malformed(const char* what, std::size_t at) const {
  int line = 1, column = 1;
  for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  fail(std::string(what) + " on input at line " + std::to_string(line) + ", column " +
       std::to_string(column));
}

void Reader::skipBlanks() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (isBlank(c)) {
      ++pos_;
    } else if (c == ';') {
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '|') {
        // The search starts behind the opening ";|", so its bar cannot also serve as the closing
        // one: ";|;" is unterminated.
        const auto end = text_.find("|;", pos_ + 2);
        if (end == std::string_view::npos) malformed("unterminated comment", pos_);
        pos_ = end + 2;
      } else {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      }
    } else {
      return;
    }
  }
}

std::optional<Datum> Reader::next() {
  skipBlanks();
  if (pos_ >= text_.size()) return std::nullopt;
  // A list consumes its own closing paren, so one met here has no partner.
  if (text_[pos_] == ')') malformed("extra right paren", pos_);
  return expression(0);
}

Datum Reader::expression(int depth) {
  // Lists and quotes both add a level, so a long run of quote marks is stopped too.
  if (depth > kMaxDepth) malformed("too deeply nested list", pos_);
  skipBlanks();
  if (pos_ >= text_.size()) malformed("malformed list", pos_);
  const char c = text_[pos_];
  if (c == '\'') {
    ++pos_;
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] == ')') malformed("malformed quote", pos_);
    return list({Datum::symbol("QUOTE"), expression(depth + 1)});
  }
  if (c == '"') return stringLiteral();
  if (c != '(') return atom();

  const std::size_t open = pos_++;
  std::vector<Datum> items;
  Datum tail;
  for (;;) {
    skipBlanks();
    // Reports the opening paren, which is easier to act on than the end of the text.
    if (pos_ >= text_.size()) malformed("malformed list", open);
    if (text_[pos_] == ')') {
      ++pos_;
      break;
    }
    // A lone "." before the last element makes a dotted pair.
    if (text_[pos_] == '.' && (pos_ + 1 >= text_.size() || endsToken(text_[pos_ + 1]))) {
      // Reached for a dot standing alone; in (a .5) the dot belongs to a number and the list has
      // two elements.
      if (items.empty()) malformed("misplaced dot", pos_);
      ++pos_;
      tail = expression(depth + 1);
      skipBlanks();
      // Just one expression may follow the dot, so (a . b c) raises.
      if (pos_ >= text_.size() || text_[pos_] != ')') malformed("misplaced dot", pos_);
      ++pos_;
      break;
    }
    items.push_back(expression(depth + 1));
  }
  Datum result = std::move(tail);
  // Builds from the back onto the tail: (1 2 . 3) starts with 3, makes (2 . 3) and then (1 2 . 3).
  // With no items and no dot the result is nil, so () reads as nil.
  for (auto it = items.rbegin(); it != items.rend(); ++it) result = cons(std::move(*it), std::move(result));
  return result;
}

Datum Reader::atom() {
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !endsToken(text_[pos_])) ++pos_;
  const std::string_view token = text_.substr(start, pos_ - start);

  bool integral = false;
  if (numberShape(token, integral)) {
    std::string_view digits = token;
    // std::from_chars accepts a leading minus but not a plus.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (integral) {
      std::int32_t v = 0;
      const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
      // An integer that does not fit 32 bits falls through to the real conversion: 3000000000
      // becomes 3000000000.0.
      if (ec == std::errc() && p == digits.data() + digits.size()) return Datum(v);
    }
    double d = 0;
    const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (ec == std::errc() && std::isfinite(d)) return Datum(d);
    malformed("number out of range", start);
  }
  std::string name = base::toUpper(token);
  // Tested after upper-casing, so nil in any case becomes the nil datum and not a symbol of that
  // name.
  if (name == "NIL") return {};
  return Datum::symbol(std::move(name));
}

Datum Reader::stringLiteral() {
  const std::size_t open = pos_++;
  std::string out;
  for (;;) {
    if (pos_ >= text_.size()) malformed("malformed string", open);
    const char c = text_[pos_++];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos_ >= text_.size()) malformed("malformed string", open);
    const char e = text_[pos_++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'e': out += '\x1b'; break;
      default:
        if (e >= '0' && e <= '7') {
          int code = e - '0';
          // Takes up to two more octal digits: \101 is 1*64 + 0*8 + 1 = 65, the letter A. The mask
          // below keeps the low byte, so \400 (256) gives byte 0.
          for (int k = 0; k < 2 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++k)
            code = code * 8 + (text_[pos_++] - '0');
          out += char(code & 0xFF);
        } else {
          out += e;  // \" \\ and any other character stand for themselves
        }
    }
  }
  return Datum::string(std::move(out));
}

// Stops after one expression, so errors later in the text go unnoticed.
Datum readFirst(std::string_view text) {
  Reader reader(text);
  auto d = reader.next();
  return d ? std::move(*d) : Datum();
}

std::vector<Datum> readAll(std::string_view text) {
  Reader reader(text);
  std::vector<Datum> out;
  while (auto d = reader.next()) out.push_back(std::move(*d));
  return out;
}

}  // namespace lisp
