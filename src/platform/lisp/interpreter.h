// The evaluator of the LISP stand-in and its symbol table: the LISP world of one
// drawing document.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/lisp/datum.h"

namespace lisp {

// Symbols hold their values in one table, functions included (as in AutoLISP,
// defun stores the function as the symbol's value, so (setq f nil) removes it).
// A symbol without a value evaluates to nil. Calls bind parameters and locals
// dynamically and restore them afterwards, also when the call fails.
//
// Built in: the special forms QUOTE FUNCTION SETQ DEFUN LAMBDA COND IF PROGN AND
// OR WHILE REPEAT FOREACH, and READ EVAL SET TYPE = /= < > <= >= + - * / 1+ 1-
// LENGTH NTH CAR CDR CADR CONS LIST APPEND REVERSE MAPCAR APPLY NULL NOT ATOM
// LISTP NUMBERP BOUNDP EQ EQUAL STRCAT STRLEN ITOA ATOI VLAX-MAKE-VARIANT
// VLAX-VARIANT-VALUE VLAX-SAFEARRAY->LIST. Errors raise kErrLisp.
class Interpreter {
 public:
  Interpreter();

  Datum eval(const Datum& expression);
  // Applies a function (SUBR, USUBR, a symbol naming one, or a (LAMBDA ...) list)
  // to evaluated arguments.
  Datum apply(const Datum& function, std::span<const Datum> args);
  // Evaluates every expression of the text; the value of the last (nil if none).
  Datum evaluate(std::string_view source);

  // `name` is a symbol's upper-case name. Setting nil unbinds the symbol.
  Datum value(std::string_view name) const;
  void setValue(std::string_view name, Datum value);

  // The function that a symbol's value holds; raises "no function definition".
  Datum functionOf(const Datum& symbol) const;

  // Guards the C++ stack against runaway recursion (one per nested evaluation).
  class DepthGuard {
   public:
    explicit DepthGuard(Interpreter& in);
    ~DepthGuard() { --in_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    Interpreter& in_;
  };

 private:
  Datum callFunction(const Function& f, std::span<const Datum> args);

  std::unordered_map<std::string, Datum> values_;
  int depth_ = 0;
};

// A USUBR from a parameter list (params... / locals...) and a body list.
Datum makeFunction(std::string name, const Datum& parameterList, const Datum& body);

// Installs the built-in functions as symbol values (builtins.cpp).
void installBuiltins(Interpreter& in);

}  // namespace lisp
