/*
 * Runs Lisp source through an Interpreter and compares the printed result, or the error raised,
 * with the expected text. Two tables of source strings cover the built-in functions and the
 * failures. The later tests keep one interpreter over several evaluate calls to check that
 * definitions last and that dynamic bindings are undone. Some also use setValue and value to pass
 * in data built in C++ and to look at what a symbol holds. The last test builds structures so long
 * and deep that recursion per cell would exhaust the stack.
 */
#include "platform/lisp/interpreter.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "platform/lisp/lisp_error.h"

namespace lisp {
namespace {

// The exact definition the bridge evaluates before converting a symbol's value.
constexpr const char* kTranslateVariant =
    "(defun translate-variant (data) (cond ((= (type data) 'list) (mapcar 'translate-variant "
    "data)) ((= (type data) 'variant) (translate-variant (vlax-variant-value data))) ((= (type "
    "data) 'safearray) (mapcar 'translate-variant (vlax-safearray->list data))) (t data)))";

// Comparing printed text checks kind and value at once: 3 is an integer, 3.5 a real, and a string
// keeps its quotes, so "x" cannot pass for the symbol X.
std::string run(Interpreter& in, const std::string& source) { return print(in.evaluate(source)); }

// Several rows pin rules that are easy to break. Integer division drops the fraction, so (/ 7 2)
// gives 3 while (/ 7 2.0) gives 3.5. Integer sums wrap at 32 bits, so 2147483647 plus 1 gives
// -2147483648. An unbound symbol yields nil and no error. strlen counts characters, so "Français"
// gives 8 although ç takes two bytes in UTF-8.
TEST(LispEvaluator, EvaluatesTheBuiltInFunctions) {
  const std::pair<const char*, const char*> cases[] = {
      {"(setq a 1 b \"x\")", "\"x\""},
      {"(progn (setq a 1) a)", "1"},
      {"(progn (set 'b 5) b)", "5"},
      {"(quote (1 2))", "(1 2)"},
      {"'sym", "SYM"},
      {"unbound-symbol", "nil"},
      {"t", "T"},
      {"(+ 1 2)", "3"},
      {"(+ 1 2.5)", "3.5"},
      {"(- 5)", "-5"},
      {"(* 2 3 4)", "24"},
      {"(/ 7 2)", "3"},
      {"(/ 7 2.0)", "3.5"},
      {"(+ 2147483647 1)", "-2147483648"},
      {"(1+ 1)", "2"},
      {"(type 1)", "INT"},
      {"(type 1.0)", "REAL"},
      {"(type \"s\")", "STR"},
      {"(type 'x)", "SYM"},
      {"(type '(1))", "LIST"},
      {"(type car)", "SUBR"},
      {"(type nil)", "nil"},
      {"(progn (defun f (x) x) (type f))", "USUBR"},
      {"(type (vlax-make-variant 1))", "VARIANT"},
      {"(= 'list 'list)", "T"},
      {"(= (type '(1)) 'list)", "T"},
      {"(= 1 1.0)", "T"},
      {"(= \"a\" \"a\")", "T"},
      {"(= \"a\" \"A\")", "nil"},
      {"(= 1 1 2)", "nil"},
      {"(/= 1 2)", "T"},
      {"(< 1 2 3)", "T"},
      {"(>= 2 2 1)", "T"},
      {"(length '(1 2 3))", "3"},
      {"(length nil)", "0"},
      {"(nth 1 '(a b c))", "B"},
      {"(nth 5 '(a))", "nil"},
      {"(car '(1 2))", "1"},
      {"(cdr '(1 2))", "(2)"},
      {"(car nil)", "nil"},
      {"(cons 1 2)", "(1 . 2)"},
      {"(list 1 \"a\" 'b)", "(1 \"a\" B)"},
      {"(append '(1) '(2 3))", "(1 2 3)"},
      {"(reverse '(1 2 3))", "(3 2 1)"},
      {"(mapcar '1+ '(1 2))", "(2 3)"},
      {"(mapcar '(lambda (x y) (+ x y)) '(1 2) '(10 20 30))", "(11 22)"},
      {"(mapcar (function (lambda (x) (* x x))) '(3))", "(9)"},
      {"(apply '+ '(1 2 3))", "6"},
      {"(cond ((= 1 2) 'a) (t 'b))", "B"},
      {"(cond ((= 1 2) 'a))", "nil"},
      {"(cond (5))", "5"},
      {"(if nil 1 2)", "2"},
      {"(and 1 nil)", "nil"},
      {"(or nil 1)", "T"},
      {"(progn (setq i 0 s 0) (while (< i 4) (setq s (+ s i) i (1+ i))) s)", "6"},
      {"(progn (setq s 0) (repeat 3 (setq s (+ s 2))) s)", "6"},
      {"(progn (setq s 0) (foreach v '(1 2 3) (setq s (+ s v))) s)", "6"},
      {"(read \"(a b)\")", "(A B)"},
      {"(read \"\")", "nil"},
      {"(eval (read \"(+ 1 2)\"))", "3"},
      {"(eval ''x)", "X"},
      {"(null nil)", "T"},
      {"(equal '(1 (2)) '(1 (2)))", "T"},
      {"(eq '(1) '(1))", "nil"},
      {"(strcat \"a\" \"b\")", "\"ab\""},
      {"(strlen \"Français\")", "8"},
      {"(itoa 12)", "\"12\""},
      {"(atoi \"12abc\")", "12"},
      {"(boundp 'nothing-here)", "nil"},
      {"(vlax-variant-value (vlax-make-variant \"v\"))", "\"v\""},
  };
  for (const auto& [source, expected] : cases) {
    SCOPED_TRACE(source);
    // A new interpreter per row keeps symbols set by one row, such as a, s or f, from reaching the
    // next.
    Interpreter in;
    EXPECT_EQ(run(in, source), expected);
  }
}

// The message need only occur somewhere in the description, so the interpreter may add text around
// it. In the last row r calls itself without end, and this must surface as an ordinary Lisp error
// instead of bringing the process down.
TEST(LispEvaluator, FailuresRaiseALispErrorWithAClearDescription) {
  const std::pair<const char*, const char*> cases[] = {
      {"(car 1)", "bad argument type: listp: 1"},
      {"(no-such-function 1)", "no function definition: NO-SUCH-FUNCTION"},
      {"(+ 1 \"a\")", "bad argument type: numberp: \"a\""},
      {"(/ 1 0)", "divide by zero"},
      {"(1 2)", "bad function: 1"},
      {"(setq a)", "too few arguments"},
      {"(progn (defun f (x) x) (f))", "too few arguments"},
      {"(progn (defun f (x) x) (f 1 2))", "too many arguments"},
      {"(vlax-variant-value 1)", "bad argument type: variantp: 1"},
      {"(vlax-safearray->list '(1))", "bad argument type: safearrayp: (1)"},
      {"(setq t 1)", "attempt to set a constant: T"},
      {"(foreach t '(1) 1)", "attempt to bind a constant: T"},
      {"(defun f (t) 1)", "attempt to bind a constant: T"},
      {"(length '(1 . 2))", "bad list"},
      {"(read 5)", "bad argument type: stringp: 5"},
      {"(mapcar 'setq '(a))", "bad function"},
      {"(progn (defun r (n) (r n)) (r 1))", "stack overflow"},
  };
  for (const auto& [source, message] : cases) {
    SCOPED_TRACE(source);
    Interpreter in;
    try {
      in.evaluate(source);
      // Without this line a row that raises nothing would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const base::Error& e) {
      // The rows share one error number, so only the description tells the failures apart.
      EXPECT_EQ(e.number(), kErrLisp);
      EXPECT_NE(e.description().find(message), std::string::npos) << e.description();
    }
  }
}

// f binds x to its argument and y, named after the slash, as a local. g has no parameters and
// reads whatever bindings are in force when it is called.
TEST(LispEvaluator, CallsBindDynamicallyAndRestoreEvenWhenTheyFail) {
  Interpreter in;
  in.evaluate("(setq x 1 y 7) (defun f (x / y) (setq y 2) (g)) (defun g () (list x y))");
  EXPECT_EQ(run(in, "(f 9)"), "(9 2)");  // g sees f's bindings
  // The setq inside f touched only f's own y, so the outer 7 is back once f returns.
  EXPECT_EQ(run(in, "(list x y)"), "(1 7)");

  in.evaluate("(defun h (x) (car x))");
  // h binds x to 5 and car then fails, so the call is left by an exception. The next check shows
  // that x went back to 1 on that path too.
  EXPECT_THROW(in.evaluate("(h 5)"), base::Error);
  EXPECT_EQ(run(in, "x"), "1");
}

// defun returns the name, and a later setq overwrites the definition because both use the same
// slot. The lookup in C++ needs the upper-case name, since the reader folds symbols to upper case.
TEST(LispEvaluator, FunctionsLiveInSymbolValuesSoSetqNilRemovesThem) {
  Interpreter in;
  EXPECT_EQ(run(in, kTranslateVariant), "TRANSLATE-VARIANT");
  EXPECT_EQ(run(in, "(translate-variant '(1 \"a\"))"), "(1 \"a\")");
  EXPECT_EQ(run(in, "(setq translate-variant nil)"), "nil");
  EXPECT_TRUE(in.value("TRANSLATE-VARIANT").isNil());
  EXPECT_THROW(in.evaluate("(translate-variant 1)"), base::Error);
}

TEST(LispEvaluator, TranslateVariantTurnsVariantsAndSafeArraysIntoPlainData) {
  Interpreter in;
  in.evaluate(kTranslateVariant);
  auto variant = [](Datum d) { return Datum(std::make_shared<VariantBox>(std::move(d))); };
  // The inner array sits in a variant itself, so reaching 2.5 means passing variant, array and
  // variant again. Unwrapping just one level would leave a box in the result.
  const Datum inner(std::make_shared<SafeArray>(std::vector<Datum>{variant(Datum(2.5))}));
  const Datum outer(std::make_shared<SafeArray>(
      std::vector<Datum>{variant(Datum(1)), variant(Datum::string("a")), variant(inner)}));
  in.setValue("QVL101", outer);
  in.evaluate("(setq QVL101(translate-variant QVL101))");
  EXPECT_EQ(print(in.value("QVL101")), "(1 \"a\" (2.5))");
}

// l is long through its tail, while d and e are nested 100000 levels deep through their first
// elements, so both directions of a cell are put under load.
TEST(LispEvaluator, LongAndDeepDataAreReleasedWithoutExhaustingTheStack) {
  Interpreter in;
  in.evaluate("(setq l nil) (repeat 100000 (setq l (cons 1 l)))");
  EXPECT_EQ(run(in, "(length l)"), "100000");
  in.evaluate("(setq d nil e nil) (repeat 100000 (setq d (list d) e (list e)))");
  // d and e were built by separate list calls and share no cells, so equal has to go down all the
  // levels.
  EXPECT_EQ(run(in, "(equal d e)"), "T");
  // In full, D would need 200000 characters for its parentheses alone, and L about as many for its
  // ones and spaces.
  EXPECT_LT(print(in.value("D")).size(), 1000u);  // printed forms are cut short
  EXPECT_LT(print(in.value("L")).size(), 2100u);
  // This drops the symbols' references while the interpreter is still alive, so the long chains
  // are released here and not at the end of the test.
  in.evaluate("(setq l nil d nil e nil)");
  EXPECT_TRUE(in.value("D").isNil());
}

}  // namespace
}  // namespace lisp
