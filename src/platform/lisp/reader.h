// The LISP reader: text to data, as AutoLISP's read and load see it.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/lisp/datum.h"

namespace lisp {

// Reads the expressions of a text one after the other. Integers (32-bit; a
// literal beyond that range reads as a real), reals, strings with the escapes
// \" \\ \n \r \t \e and \nnn (octal), symbols (upper-cased), lists with dotted
// pairs, 'x for (quote x), and comments (; to the line end, ;| ... |;).
// Malformed text raises kErrLisp naming the line and column.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next expression, or nothing at the end of the text.
  std::optional<Datum> next();

 private:
  Datum expression(int depth);
  Datum atom();
  Datum stringLiteral();
  void skipBlanks();
  [[noreturn]] void malformed(const char* what, std::size_t at) const;

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The first expression of the text; nil for a text holding none (AutoLISP's read).
Datum readFirst(std::string_view text);
// Every expression of the text, in order.
std::vector<Datum> readAll(std::string_view text);

}  // namespace lisp
