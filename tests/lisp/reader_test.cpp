/*
 * Feeds text to readFirst and readAll and checks the printed form and kind of the data, the order
 * of several expressions, and the message and place reported for malformed text. Expected texts
 * are in the form print gives, so symbols appear in upper case and the quote mark as a QUOTE list.
 * The last test sets bounds on nesting depth.
 */
#include "platform/lisp/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "platform/lisp/lisp_error.h"

namespace lisp {
namespace {

// The kind is checked besides the text because the text can mislead: 1+ starts like a number but
// must be a symbol, and a symbol could also print as nil.
struct ReadCase {
  const char* text;
  const char* printed;
  Datum::Kind kind;
};

// An integer too large for 32 bits becomes a real, as 2147483648 does. A dot makes a pair only
// when it stands alone, so (a.b) is a list of one symbol. Octal escapes give characters: \101 is
// 65, the letter A.
TEST(LispReader, ReadsEachKindOfAtomAndList) {
  const ReadCase cases[] = {
      {"42", "42", Datum::Kind::Int},
      {"-7", "-7", Datum::Kind::Int},
      {"+3", "3", Datum::Kind::Int},
      {"1.5", "1.5", Datum::Kind::Real},
      {".5", "0.5", Datum::Kind::Real},
      {"2.", "2.0", Datum::Kind::Real},
      {"1e3", "1000.0", Datum::Kind::Real},
      {"2147483648", "2147483648.0", Datum::Kind::Real},  // beyond 32 bits
      {"qvl101", "QVL101", Datum::Kind::Sym},
      {"1+", "1+", Datum::Kind::Sym},
      {"vlax-safearray->list", "VLAX-SAFEARRAY->LIST", Datum::Kind::Sym},
      {R"("a\"b\\c\n\t\e")", R"("a\"b\\c\n\t\e")", Datum::Kind::Str},
      {R"("\101\102")", R"("AB")", Datum::Kind::Str},
      {R"("\q")", R"("q")", Datum::Kind::Str},
      {"'x", "(QUOTE X)", Datum::Kind::List},
      {"(a . b)", "(A . B)", Datum::Kind::List},
      {"(1 . (2 3))", "(1 2 3)", Datum::Kind::List},
      {"(1 (2 \"s\") 3.5)", "(1 (2 \"s\") 3.5)", Datum::Kind::List},
      {"(a.b)", "(A.B)", Datum::Kind::List},
      {"()", "nil", Datum::Kind::Nil},
      {"NiL", "nil", Datum::Kind::Nil},
      {"; a comment\n  5", "5", Datum::Kind::Int},
      {";| a block\ncomment |; 6", "6", Datum::Kind::Int},
      {"(setq QVL101(translate-variant QVL101))", "(SETQ QVL101 (TRANSLATE-VARIANT QVL101))",
       Datum::Kind::List},
      {"  ", "nil", Datum::Kind::Nil},
      {"1 2", "1", Datum::Kind::Int},  // read takes the first expression only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Datum d = readFirst(c.text);
    EXPECT_EQ(print(d), c.printed);
    EXPECT_EQ(d.kind(), c.kind);
  }
}

TEST(LispReader, ReadsEveryExpressionInOrder) {
  const auto all = readAll("(setq a 1) 'b \"c\" ; done");
  // Stops the test here, since the lines below index three elements.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(print(all[0]), "(SETQ A 1)");
  EXPECT_EQ(print(all[1]), "(QUOTE B)");
  EXPECT_EQ(print(all[2]), "\"c\"");
}

TEST(LispReader, MalformedTextRaisesNamingTheProblemAndPlace) {
  struct Bad {
    const char* text;
    const char* message;
  };
  const Bad cases[] = {
      {"(a b", "malformed list on input at line 1, column 1"},
      {"(a\n (b c)", "malformed list on input at line 1, column 1"},
      {"\"abc", "malformed string on input at line 1, column 1"},
      {")", "extra right paren on input at line 1, column 1"},
      {"(. a)", "misplaced dot"},
      {"(a . b c)", "misplaced dot"},
      {"'", "malformed quote"},
      {"(a ')", "malformed quote"},
      {";| open", "unterminated comment"},
      {"1e999", "number out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      readAll(c.text);
      ADD_FAILURE() << "no error";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.number(), kErrLisp);
      EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
    }
  }
}

// The deep text is malformed anyway, as nothing closes it; what counts is that it ends in an
// exception. The second text keeps a depth limit from being set below 500 levels.
TEST(LispReader, DeepNestingIsAnErrorNotACrash) {
  const std::string deep(100000, '(');
  EXPECT_THROW(readFirst(deep), base::Error);
  const std::string fine = std::string(500, '(') + std::string(500, ')');
  EXPECT_NO_THROW(readFirst(fine));
}

}  // namespace
}  // namespace lisp
