// The built-in functions of the LISP stand-in.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/lisp/interpreter.h"
#include "platform/lisp/lisp_error.h"
#include "platform/lisp/reader.h"

namespace lisp {
namespace {

using Args = std::span<const Datum>;
using Kind = Datum::Kind;

// Both bounds are inclusive, and SIZE_MAX means no upper limit. Callers run this before they index
// the arguments.
void arity(Args a, std::size_t min, std::size_t max) {
  if (a.size() < min) fail("too few arguments");
  if (a.size() > max) fail("too many arguments");
}

[[noreturn]] void badType(const char* predicate, const Datum& d) {
  fail(std::string("bad argument type: ") + predicate + ": " + print(d));
}

// Takes integers only: a real such as 2.0 is refused, not truncated.
std::int32_t needInt(const Datum& d) {
  if (d.kind() != Kind::Int) badType("fixnump", d);
  return d.integer();
}

// Returns the caller's own datum by reference, so the result lives only as long as the argument
// does.
const Datum& needNumber(const Datum& d) {
  if (!d.isNumber()) badType("numberp", d);
  return d;
}

const std::string& needString(const Datum& d) {
  if (d.kind() != Kind::Str) badType("stringp", d);
  return d.text();
}

const Datum& needSymbol(const Datum& d) {
  if (d.kind() != Kind::Sym) badType("symbolp", d);
  return d;
}

const Datum& needList(const Datum& d) {
  if (!d.isList()) badType("listp", d);
  return d;
}

// The arguments of a special form, as a vector (they come as a list).
std::vector<Datum> formArgs(const Datum& args) { return elements(args); }

// Binds a name for the length of a scope and gives back its old value.
class Binding {
 public:
  // Saves the old value but sets no new one; that is left to the user of the class.
  Binding(Interpreter& in, std::string name) : in_(in), name_(std::move(name)), old_(in.value(name_)) {}
  // Runs also when the body leaves by an exception, so a failing loop still gives the name its old
  // value back.
  ~Binding() { in_.setValue(name_, std::move(old_)); }
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

 private:
  Interpreter& in_;
  // Must stay declared before old_: members are initialised in this order, and old_ is read
  // through name_.
  std::string name_;
  Datum old_;
};

// ---- special forms --------------------------------------------------------------

Datum fQuote(Interpreter&, const Datum& args) {
  // Special forms receive their arguments unevaluated and call in.eval() on the parts they need.
  // QUOTE needs none evaluated.
  const auto a = formArgs(args);
  arity(a, 1, 1);
  return a[0];
}

Datum fFunction(Interpreter&, const Datum& args) {
  const auto a = formArgs(args);
  arity(a, 1, 1);
  // For (LAMBDA (X) (+ X 1)) the parameters are (X) and the body is the list ((+ X 1)). Anything
  // that is not a lambda, such as a symbol, is returned as it stands.
  if (a[0].isCons() && a[0].car().isSymbol("LAMBDA")) return makeFunction({}, a[0].cdr().car(), a[0].cdr().cdr());
  return a[0];
}

Datum fSetq(Interpreter& in, const Datum& args) {
  const auto a = formArgs(args);
  // Checked before the loop, so an odd count assigns nothing.
  if (a.empty() || a.size() % 2 != 0) fail("too few arguments");
  Datum result;
  // Pairs are handled one after the other, so a later value sees earlier names: (setq a 1 b (+ a
  // 1)) sets b to 2. If a later pair fails, the earlier ones stay assigned.
  for (std::size_t i = 0; i < a.size(); i += 2) {
    const Datum& name = needSymbol(a[i]);
    result = in.eval(a[i + 1]);
    in.setValue(name.symbolName(), result);
  }
  return result;
}

// Stores the function as the symbol's value, where SETQ stores too, so variables and functions
// share one set of names and a SETQ on the same name replaces the function.
Datum fDefun(Interpreter& in, const Datum& args) {
  const Datum& name = needSymbol(args.car());
  if (!args.cdr().isCons()) fail("too few arguments");
  in.setValue(name.symbolName(), makeFunction(name.symbolName(), needList(args.cdr().car()), args.cdr().cdr()));
  return name;
}

Datum fLambda(Interpreter&, const Datum& args) {
  if (!args.isCons()) fail("too few arguments");
  return makeFunction({}, needList(args.car()), args.cdr());
}

Datum fCond(Interpreter& in, const Datum& args) {
  for (const Datum& clause : formArgs(args)) {
    if (!clause.isCons()) badType("consp", clause);
    Datum test = in.eval(clause.car());
    if (test.isNil()) continue;
    // A clause with no body returns its test value: (cond (5)) gives 5.
    Datum result = std::move(test);
    for (const Datum& x : elements(clause.cdr())) result = in.eval(x);
    return result;
  }
  return {};
}

Datum fIf(Interpreter& in, const Datum& args) {
  const auto a = formArgs(args);
  arity(a, 2, 3);
  if (!in.eval(a[0]).isNil()) return in.eval(a[1]);
  // Only the chosen branch is evaluated; a false test without an else part gives nil.
  return a.size() == 3 ? in.eval(a[2]) : Datum();
}

Datum fProgn(Interpreter& in, const Datum& args) {
  Datum result;
  for (const Datum& x : formArgs(args)) result = in.eval(x);
  return result;
}

// The result is T, not the last value: (and 1 2) gives T, and so does (and). Evaluation stops at
// the first nil.
Datum fAnd(Interpreter& in, const Datum& args) {
  for (const Datum& x : formArgs(args))
    if (in.eval(x).isNil()) return {};
  return Datum::t();
}

// Stops at the first value that is not nil and returns T in its place; (or) gives nil.
Datum fOr(Interpreter& in, const Datum& args) {
  for (const Datum& x : formArgs(args))
    if (!in.eval(x).isNil()) return Datum::t();
  return {};
}

Datum fWhile(Interpreter& in, const Datum& args) {
  const auto a = formArgs(args);
  arity(a, 1, SIZE_MAX);
  // Stays nil if the test fails at once; otherwise holds the last value from the final round.
  Datum result;
  while (!in.eval(a[0]).isNil())
    for (std::size_t i = 1; i < a.size(); ++i) result = in.eval(a[i]);
  return result;
}

Datum fRepeat(Interpreter& in, const Datum& args) {
  const auto a = formArgs(args);
  arity(a, 1, SIZE_MAX);
  // The count is evaluated once, before the loop. Zero or a negative count runs nothing and gives
  // nil.
  const std::int32_t n = needInt(in.eval(a[0]));
  Datum result;
  for (std::int32_t k = 0; k < n; ++k)
    for (std::size_t i = 1; i < a.size(); ++i) result = in.eval(a[i]);
  return result;
}

Datum fForeach(Interpreter& in, const Datum& args) {
  const auto a = formArgs(args);
  arity(a, 2, SIZE_MAX);
  const std::string& name = needSymbol(a[0]).symbolName();
  if (name == "T") fail("attempt to bind a constant: T");
  // The items are copied out before the name is first set, so (foreach x x ...) walks the old
  // value of x, and the body may reassign the list's variable without disturbing the loop.
  const auto items = elements(needList(in.eval(a[1])));
  Binding binding(in, name);
  Datum result;
  for (const Datum& item : items) {
    in.setValue(name, item);
    for (std::size_t i = 2; i < a.size(); ++i) result = in.eval(a[i]);
  }
  return result;
}

// ---- ordinary functions ---------------------------------------------------------

Datum fRead(Interpreter&, Args a) {
  arity(a, 1, 1);
  return readFirst(needString(a[0]));
}

Datum fEval(Interpreter& in, Args a) {
  arity(a, 1, 1);
  // The argument arrives already evaluated, so this is a second evaluation: (eval '(+ 1 2))
  // receives the list and gives 3.
  return in.eval(a[0]);
}

// Unlike SETQ, the name is an evaluated argument, as in (set 'a 1).
Datum fSet(Interpreter& in, Args a) {
  arity(a, 2, 2);
  in.setValue(needSymbol(a[0]).symbolName(), a[1]);
  return a[1];
}

Datum fType(Interpreter&, Args a) {
  arity(a, 1, 1);
  return typeOf(a[0]);
}

// <0, 0, >0 for two numbers or two strings; other pairs are only equal or not.
int order(const Datum& x, const Datum& y, bool& comparable) {
  comparable = true;
  if (x.isNumber() && y.isNumber()) {
    // Comparing as doubles makes 1 and 1.0 equal, and loses nothing, since a double holds every
    // 32-bit integer exactly.
    const double p = x.number(), q = y.number();
    return p < q ? -1 : p > q ? 1 : 0;
  }
  if (x.kind() == Kind::Str && y.kind() == Kind::Str) return x.text().compare(y.text());
  comparable = false;
  // Here 1 means only "not equal"; compareChain() refuses such a pair when the test needs an
  // order.
  return eq(x, y) ? 0 : 1;
}

// Tests neighbours only: (< 1 2 3) checks 1 with 2 and 2 with 3, and (/= 1 2 1) gives T. A single
// argument gives T. The first failed test ends the chain, so (< 2 1 "a") gives nil without looking
// at "a".
template <class Test>
Datum compareChain(Args a, bool needsOrder, Test test) {
  arity(a, 1, SIZE_MAX);
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    bool comparable = false;
    const int c = order(a[i], a[i + 1], comparable);
    if (needsOrder && !comparable) {
      // The left argument sets the expected type if it is a number or string, so (< 1 "a") reports
      // "a" as not a number and (< "a" 1) reports 1 as not a string. Otherwise the left one is
      // itself reported.
      if (a[i].isNumber()) badType("numberp", a[i + 1]);
      if (a[i].kind() == Kind::Str) badType("stringp", a[i + 1]);
      badType("numberp", a[i]);
    }
    if (!test(c)) return {};
  }
  return Datum::t();
}

// With no order needed, values of different types are simply unequal, not an error.
Datum fEq(Interpreter&, Args a) { return compareChain(a, false, [](int c) { return c == 0; }); }
Datum fNe(Interpreter&, Args a) { return compareChain(a, false, [](int c) { return c != 0; }); }
Datum fLt(Interpreter&, Args a) { return compareChain(a, true, [](int c) { return c < 0; }); }
Datum fGt(Interpreter&, Args a) { return compareChain(a, true, [](int c) { return c > 0; }); }
Datum fLe(Interpreter&, Args a) { return compareChain(a, true, [](int c) { return c <= 0; }); }
Datum fGe(Interpreter&, Args a) { return compareChain(a, true, [](int c) { return c >= 0; }); }

// Integer arithmetic wraps at 32 bits, as AutoLISP's does.
std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

enum class Op { Add, Sub, Mul, Div };

// Works from left to right and stays in integers until the first real appears: (/ 7 2 2.0) is 3 /
// 2.0 = 1.5, while (/ 7 2.0 2) is 1.75. No arguments give 0 for all four operations.
Datum arithmetic(Args a, Op op) {
  if (a.empty()) return Datum(std::int32_t{0});
  Datum acc = needNumber(a[0]);
  if (a.size() == 1) {
    // The integer is widened before the sign changes, because -(-2147483648) does not fit in 32
    // bits; wrap() brings it back to -2147483648. The other operations return a single argument
    // unchanged.
    if (op == Op::Sub) return acc.kind() == Kind::Int ? Datum(wrap(-std::int64_t(acc.integer()))) : Datum(-acc.real());
    return acc;
  }
  for (std::size_t i = 1; i < a.size(); ++i) {
    const Datum& b = needNumber(a[i]);
    if (acc.kind() == Kind::Int && b.kind() == Kind::Int) {
      // In 64 bits no step can overflow before wrap() cuts it down: 2147483647 + 1 becomes
      // -2147483648, and -2147483648 / -1 is well defined.
      const std::int64_t x = acc.integer(), y = b.integer();
      switch (op) {
        case Op::Add: acc = Datum(wrap(x + y)); break;
        case Op::Sub: acc = Datum(wrap(x - y)); break;
        case Op::Mul: acc = Datum(wrap(x * y)); break;
        case Op::Div:
          if (y == 0) fail("divide by zero");
          acc = Datum(wrap(x / y));
          break;
      }
    } else {
      const double x = acc.number(), y = b.number();
      switch (op) {
        case Op::Add: acc = Datum(x + y); break;
        case Op::Sub: acc = Datum(x - y); break;
        case Op::Mul: acc = Datum(x * y); break;
        case Op::Div:
          // Real division fails on zero too, instead of giving an infinity.
          if (y == 0) fail("divide by zero");
          acc = Datum(x / y);
          break;
      }
    }
  }
  return acc;
}

Datum fAdd(Interpreter&, Args a) { return arithmetic(a, Op::Add); }
Datum fSub(Interpreter&, Args a) { return arithmetic(a, Op::Sub); }
Datum fMul(Interpreter&, Args a) { return arithmetic(a, Op::Mul); }
Datum fDiv(Interpreter&, Args a) { return arithmetic(a, Op::Div); }

Datum fIncr(Interpreter&, Args a) {
  arity(a, 1, 1);
  // An integer 1 leaves the argument's type alone: 2 gives 3, and 2.5 gives 3.5.
  const Datum one(std::int32_t{1});
  const Datum both[] = {a[0], one};
  return arithmetic(both, Op::Add);
}

Datum fDecr(Interpreter&, Args a) {
  arity(a, 1, 1);
  const Datum one(std::int32_t{1});
  // The order matters here, as a[0] is what the 1 is taken from: (1- 5) is 4.
  const Datum both[] = {a[0], one};
  return arithmetic(both, Op::Sub);
}

Datum fLength(Interpreter&, Args a) {
  arity(a, 1, 1);
  return Datum(static_cast<std::int32_t>(elements(needList(a[0])).size()));
}

Datum fNth(Interpreter&, Args a) {
  arity(a, 2, 2);
  std::int32_t n = needInt(a[0]);
  if (n < 0) fail("bad argument value: non-negative: " + print(a[0]));
  // Walks the cells in place from index 0. Running off the end is no error: (nth 5 '(a b)) gives
  // nil.
  const Datum* p = &needList(a[1]);
  while (n-- > 0 && p->isCons()) p = &p->cdr();
  return p->isCons() ? p->car() : Datum();
}

Datum fCar(Interpreter&, Args a) {
  arity(a, 1, 1);
  return needList(a[0]).car();
}

Datum fCdr(Interpreter&, Args a) {
  arity(a, 1, 1);
  return needList(a[0]).cdr();
}

Datum fCadr(Interpreter&, Args a) {
  arity(a, 1, 1);
  // The rest must be a list as well, so (cadr '(1 . 2)) fails on the 2.
  return needList(needList(a[0]).cdr()).car();
}

// The second argument need not be a list; (cons 1 2) makes the dotted pair (1 . 2).
Datum fCons(Interpreter&, Args a) {
  arity(a, 2, 2);
  return cons(a[0], a[1]);
}

Datum fList(Interpreter&, Args a) { return list(a); }

Datum fAppend(Interpreter&, Args a) {
  // Gathers the elements of all lists before building a new one, so the argument lists stay as
  // they were.
  std::vector<Datum> all;
  for (const Datum& l : a)
    for (Datum& x : elements(needList(l))) all.push_back(std::move(x));
  return list(all);
}

Datum fReverse(Interpreter&, Args a) {
  arity(a, 1, 1);
  Datum result;
  // Puts each element in front of the result so far: (1 2 3) goes through (1) and (2 1) to (3 2
  // 1).
  for (const Datum& x : elements(needList(a[0]))) result = cons(x, std::move(result));
  return result;
}

Datum fMapcar(Interpreter& in, Args a) {
  arity(a, 2, SIZE_MAX);
  std::vector<std::vector<Datum>> lists;
  std::size_t n = SIZE_MAX;
  for (std::size_t i = 1; i < a.size(); ++i) {
    lists.push_back(elements(needList(a[i])));
    // The shortest list sets the number of calls, so (mapcar '+ '(1 2 3) '(10 20)) gives (11 22).
    // The arity check ensures at least one list, so n never stays at SIZE_MAX.
    n = std::min(n, lists.back().size());
  }
  std::vector<Datum> results;
  // Reused for every call; each round overwrites all of its slots.
  std::vector<Datum> callArgs(lists.size());
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t i = 0; i < lists.size(); ++i) callArgs[i] = lists[i][k];
    results.push_back(in.apply(a[0], callArgs));
  }
  return list(results);
}

Datum fApply(Interpreter& in, Args a) {
  arity(a, 2, 2);
  // Held in a local because apply() receives a view of the elements, which must last for the whole
  // call.
  const auto args = elements(needList(a[1]));
  return in.apply(a[0], args);
}

Datum fNull(Interpreter&, Args a) {
  arity(a, 1, 1);
  return Datum::boolean(a[0].isNil());
}

// Everything but a cons cell is an atom, nil included.
Datum fAtom(Interpreter&, Args a) {
  arity(a, 1, 1);
  return Datum::boolean(!a[0].isCons());
}

Datum fListp(Interpreter&, Args a) {
  arity(a, 1, 1);
  return Datum::boolean(a[0].isList());
}

Datum fNumberp(Interpreter&, Args a) {
  arity(a, 1, 1);
  return Datum::boolean(a[0].isNumber());
}

Datum fBoundp(Interpreter& in, Args a) {
  arity(a, 1, 1);
  // A symbol whose value is nil counts as unbound, even if it was set to nil on purpose.
  return Datum::boolean(!in.value(needSymbol(a[0]).symbolName()).isNil());
}

Datum fEqIdentity(Interpreter&, Args a) {
  arity(a, 2, 2);
  return Datum::boolean(eq(a[0], a[1]));
}

Datum fEqual(Interpreter&, Args a) {
  arity(a, 2, 3);
  // The tolerance applies only between two numbers and is inclusive; for other pairs the third
  // argument plays no part. (equal 1.0 1.05 0.1) gives T.
  if (a.size() == 3 && a[0].isNumber() && a[1].isNumber()) {
    const double d = a[0].number() - a[1].number();
    return Datum::boolean((d < 0 ? -d : d) <= needNumber(a[2]).number());
  }
  return Datum::boolean(equal(a[0], a[1]));
}

Datum fStrcat(Interpreter&, Args a) {
  std::string out;
  for (const Datum& s : a) out += needString(s);
  return Datum::string(std::move(out));
}

// Adds up all arguments: (strlen "ab" "c") is 3. Bytes of the form 10xxxxxx continue a UTF-8
// character, so a two-byte letter counts once.
Datum fStrlen(Interpreter&, Args a) {
  std::size_t n = 0;
  for (const Datum& s : a)
    for (unsigned char c : needString(s))
      if ((c & 0xC0) != 0x80) ++n;  // characters, not bytes
  return Datum(static_cast<std::int32_t>(n));
}

Datum fItoa(Interpreter&, Args a) {
  arity(a, 1, 1);
  return Datum::string(std::to_string(needInt(a[0])));
}

Datum fAtoi(Interpreter&, Args a) {
  arity(a, 1, 1);
  const std::string& s = needString(a[0]);
  // Reading stops at the first character that does not fit: "12abc" gives 12 and "abc" gives 0.
  // Values past 32 bits wrap, so "4294967297" gives 1.
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  return Datum(wrap(v));
}

Datum fMakeVariant(Interpreter&, Args a) {
  arity(a, 0, 2);
  if (a.size() == 2) needInt(a[1]);  // the variant type: carried values keep their own
  // Without arguments the variant holds nil.
  return Datum(std::make_shared<VariantBox>(a.empty() ? Datum() : a[0]));
}

Datum fVariantValue(Interpreter&, Args a) {
  arity(a, 1, 1);
  if (a[0].kind() != Kind::Variant) badType("variantp", a[0]);
  return a[0].variant()->value;
}

Datum fSafearrayToList(Interpreter&, Args a) {
  arity(a, 1, 1);
  if (a[0].kind() != Kind::SafeArray) badType("safearrayp", a[0]);
  // Elements come out as stored. In an array made by fromValue() each one is a variant, so LISP
  // code must still call VLAX-VARIANT-VALUE on it.
  return list(a[0].safeArray()->items);
}

// Each row of the table sets exactly one of the two pointers. Ordinary functions take evaluated
// values, special ones the raw argument list.
struct Entry {
  const char* name;
  Builtin::Ordinary ordinary;
  Builtin::Special special;
};

// Names are in upper case, as are the symbol names this file tests for, such as "LAMBDA" and "T".
// A new function needs its row here to be reachable from LISP.
constexpr Entry kBuiltins[] = {
    {"QUOTE", nullptr, fQuote},
    {"FUNCTION", nullptr, fFunction},
    {"SETQ", nullptr, fSetq},
    {"DEFUN", nullptr, fDefun},
    {"LAMBDA", nullptr, fLambda},
    {"COND", nullptr, fCond},
    {"IF", nullptr, fIf},
    {"PROGN", nullptr, fProgn},
    {"AND", nullptr, fAnd},
    {"OR", nullptr, fOr},
    {"WHILE", nullptr, fWhile},
    {"REPEAT", nullptr, fRepeat},
    {"FOREACH", nullptr, fForeach},
    {"READ", fRead, nullptr},
    {"EVAL", fEval, nullptr},
    {"SET", fSet, nullptr},
    {"TYPE", fType, nullptr},
    {"=", fEq, nullptr},
    {"/=", fNe, nullptr},
    {"<", fLt, nullptr},
    {">", fGt, nullptr},
    {"<=", fLe, nullptr},
    {">=", fGe, nullptr},
    {"+", fAdd, nullptr},
    {"-", fSub, nullptr},
    {"*", fMul, nullptr},
    {"/", fDiv, nullptr},
    {"1+", fIncr, nullptr},
    {"1-", fDecr, nullptr},
    {"LENGTH", fLength, nullptr},
    {"NTH", fNth, nullptr},
    {"CAR", fCar, nullptr},
    {"CDR", fCdr, nullptr},
    {"CADR", fCadr, nullptr},
    {"CONS", fCons, nullptr},
    {"LIST", fList, nullptr},
    {"APPEND", fAppend, nullptr},
    {"REVERSE", fReverse, nullptr},
    {"MAPCAR", fMapcar, nullptr},
    {"APPLY", fApply, nullptr},
    {"NULL", fNull, nullptr},
    {"NOT", fNull, nullptr},
    {"ATOM", fAtom, nullptr},
    {"LISTP", fListp, nullptr},
    {"NUMBERP", fNumberp, nullptr},
    {"BOUNDP", fBoundp, nullptr},
    {"EQ", fEqIdentity, nullptr},
    {"EQUAL", fEqual, nullptr},
    {"STRCAT", fStrcat, nullptr},
    {"STRLEN", fStrlen, nullptr},
    {"ITOA", fItoa, nullptr},
    {"ATOI", fAtoi, nullptr},
    {"VLAX-MAKE-VARIANT", fMakeVariant, nullptr},
    {"VLAX-VARIANT-VALUE", fVariantValue, nullptr},
    {"VLAX-SAFEARRAY->LIST", fSafearrayToList, nullptr},
};

}  // namespace

// Stores each built-in as the value of its symbol, the same place DEFUN and SETQ write to, so
// built-ins and user functions share one set of names.
void installBuiltins(Interpreter& in) {
  for (const Entry& e : kBuiltins)
    in.setValue(e.name, Datum(BuiltinPtr(std::make_shared<const Builtin>(Builtin{e.name, e.ordinary, e.special}))));
}

}  // namespace lisp
