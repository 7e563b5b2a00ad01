#include "platform/lisp/datum.h"

#include <cstdio>
#include <utility>

#include "base/error.h"
#include "platform/lisp/lisp_error.h"

namespace lisp {

void fail(const std::string& message) { base::raise(kErrLisp, "LISP error: " + message); }

// Leaves data_ as nil for a null pointer, so a List datum made here has a cell behind it and car()
// and cdr() can dereference it without a check.
Datum::Datum(ConsPtr v) {
  if (v) data_ = std::move(v);
}

Datum::Datum(base::ObjectPtr v) {
  if (v) data_ = std::move(v);
}

Datum Datum::string(std::string text) {
  Datum d;
  d.data_ = Str{std::move(text)};
  return d;
}

// Stores the name as given. isSymbol and eq compare names exactly, so a lower-case name would not
// match the symbol the reader makes from the same word.
Datum Datum::symbol(std::string upperCaseName) {
  Datum d;
  d.data_ = Symbol{std::move(upperCaseName)};
  return d;
}

bool Datum::isSymbol(std::string_view name) const noexcept {
  return kind() == Kind::Sym && std::get<Symbol>(data_).name == name;
}

// Gives nil for atoms as well as for nil, so chained calls such as head.cdr().car() need no checks
// between them. The static nil gives the returned reference something that outlives the call.
const Datum& Datum::car() const {
  static const Datum nil;
  return isCons() ? cons()->car : nil;
}

const Datum& Datum::cdr() const {
  static const Datum nil;
  return isCons() ? cons()->cdr : nil;
}

void Datum::releaseChildren(std::vector<Datum>& into) {
  switch (kind()) {
    case Kind::List: {
      auto& p = std::get<ConsPtr>(data_);
      // With other owners the cell stays whole, because another list may still run through it.
      // Dropping this datum then merely lowers the count.
      if (p.use_count() == 1) {
        // std::exchange leaves a real nil behind. A plain move would leave a List datum with a
        // null pointer, which ~Cons would still take for a child to dismantle.
        into.push_back(std::exchange(p->car, Datum()));
        into.push_back(std::exchange(p->cdr, Datum()));
      }
      break;
    }
    case Kind::Variant: {
      auto& p = std::get<VariantPtr>(data_);
      if (p.use_count() == 1) into.push_back(std::exchange(p->value, Datum()));
      break;
    }
    case Kind::SafeArray: {
      auto& p = std::get<SafeArrayPtr>(data_);
      if (p.use_count() == 1) {
        for (auto& item : p->items) into.push_back(std::move(item));
        p->items.clear();
      }
      break;
    }
    default:
      break;
  }
}

namespace {

// Names the kinds that releaseChildren does not open. The two must agree: a new container kind
// missing here would go back to being destroyed recursively.
bool isLeaf(const Datum& d) {
  const auto k = d.kind();
  return k != Datum::Kind::List && k != Datum::Kind::Variant && k != Datum::Kind::SafeArray;
}

// Destroys the children that `take` moves into a work list one level at a time,
// each datum dying childless, so that a long list does not recurse once per
// element. Should the work list find no memory, what it holds and what is still
// in place go the plain recursive way: a destructor must not throw.
template <class Take>
void dismantle(Take take) noexcept {
  try {
    std::vector<Datum> work;
    take(work);
    while (!work.empty()) {
      Datum d = std::move(work.back());
      work.pop_back();
      d.releaseChildren(work);
    }
  } catch (...) {  // the rest goes the recursive way
  }
}

}  // namespace

Cons::~Cons() {
  if (isLeaf(car) && isLeaf(cdr)) return;
  dismantle([this](std::vector<Datum>& work) {
    work.push_back(std::exchange(car, Datum()));
    work.push_back(std::exchange(cdr, Datum()));
  });
}

VariantBox::~VariantBox() {
  if (isLeaf(value)) return;
  dismantle([this](std::vector<Datum>& work) { work.push_back(std::exchange(value, Datum())); });
}

SafeArray::~SafeArray() {
  dismantle([this](std::vector<Datum>& work) {
    for (auto& item : items)
      if (!isLeaf(item)) work.push_back(std::exchange(item, Datum()));
  });
}

Datum cons(Datum car, Datum cdr) {
  return Datum(std::make_shared<Cons>(std::move(car), std::move(cdr)));
}

// Works from the back, so the tail exists before the cell that points to it. For 1 2 3 it makes
// (3), then (2 3), then (1 2 3); an empty span gives nil.
Datum list(std::span<const Datum> items) {
  Datum result;
  for (auto it = items.rbegin(); it != items.rend(); ++it) result = cons(*it, std::move(result));
  return result;
}

Datum list(std::initializer_list<Datum> items) {
  return list(std::span<const Datum>(items.begin(), items.size()));
}

std::vector<Datum> elements(const Datum& l) {
  std::vector<Datum> out;
  const Datum* p = &l;
  while (p->isCons()) {
    out.push_back(p->car());
    p = &p->cdr();
  }
  // The walk stops at the first datum that is not a cell. That is nil for a proper list or for nil
  // itself, 3 for (1 2 . 3), and the argument itself for an atom; the last two raise.
  if (!p->isNil()) fail("bad list: " + print(l));
  return out;
}

Datum typeOf(const Datum& d) {
  switch (d.kind()) {
    case Datum::Kind::Nil: return {};
    case Datum::Kind::Int: return Datum::symbol("INT");
    case Datum::Kind::Real: return Datum::symbol("REAL");
    case Datum::Kind::Str: return Datum::symbol("STR");
    case Datum::Kind::Sym: return Datum::symbol("SYM");
    case Datum::Kind::List: return Datum::symbol("LIST");
    case Datum::Kind::Subr: return Datum::symbol("SUBR");
    case Datum::Kind::Usubr: return Datum::symbol("USUBR");
    case Datum::Kind::Variant: return Datum::symbol("VARIANT");
    case Datum::Kind::SafeArray: return Datum::symbol("SAFEARRAY");
    case Datum::Kind::Object: return Datum::symbol("VLA-OBJECT");
  }
  return {};
}

// The kinds must match first, so the integer 1 and the real 1.0 differ. Reals are compared
// exactly, without a tolerance. Two lists built separately from the same elements are not eq,
// though they are equal.
bool eq(const Datum& a, const Datum& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Datum::Kind::Nil: return true;
    case Datum::Kind::Int: return a.integer() == b.integer();
    case Datum::Kind::Real: return a.real() == b.real();
    case Datum::Kind::Str: return a.text() == b.text();
    case Datum::Kind::Sym: return a.symbolName() == b.symbolName();
    case Datum::Kind::List: return a.cons() == b.cons();
    case Datum::Kind::Subr: return a.builtin() == b.builtin();
    case Datum::Kind::Usubr: return a.function() == b.function();
    case Datum::Kind::Variant: return a.variant() == b.variant();
    case Datum::Kind::SafeArray: return a.safeArray() == b.safeArray();
    case Datum::Kind::Object: return a.object() == b.object();
  }
  return false;
}

bool equal(const Datum& a, const Datum& b) {
  // A worklist instead of recursion: structures built in a loop can nest deeply.
  std::vector<std::pair<const Datum*, const Datum*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->kind() != y->kind()) return false;
    switch (x->kind()) {
      case Datum::Kind::List:
        // The same cell on both sides needs no walk, which makes shared tails cheap.
        if (x->cons() == y->cons()) break;
        // The cdr goes in first so that the car is popped first and lists are compared front to
        // back. The pointers stay valid because a and b keep their cells alive.
        work.emplace_back(&x->cdr(), &y->cdr());
        work.emplace_back(&x->car(), &y->car());
        break;
      case Datum::Kind::Variant:
        if (x->variant() != y->variant())
          work.emplace_back(&x->variant()->value, &y->variant()->value);
        break;
      case Datum::Kind::SafeArray: {
        const auto& xs = x->safeArray()->items;
        const auto& ys = y->safeArray()->items;
        if (xs.size() != ys.size()) return false;
        for (std::size_t i = 0; i < xs.size(); ++i) work.emplace_back(&xs[i], &ys[i]);
        break;
      }
      default:
        if (!eq(*x, *y)) return false;
    }
  }
  return true;
}

namespace {

// Printed forms go into error messages: nesting and length are cut short.
constexpr int kPrintDepth = 200;
// Tested between list elements, so it is a point to stop at and not a hard limit: one long string
// can carry the output past it.
constexpr std::size_t kPrintLength = 2000;

std::string printReal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  // Keeps a real recognisable as one: 2.0 formats as "2" and becomes "2.0", while 1e+20 is left
  // alone. The "n" catches inf and nan.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string printString(const std::string& text) {
  std::string out = "\"";
  // Read as unsigned so that bytes above 127 do not turn negative and fall into the c < 32 branch.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 27: out += "\\e"; break;
      default:
        if (c < 32) {
          char buf[8];
          // Three digits are written even for small codes, because the reader takes up to three.
          // Byte 1 followed by the character 2 prints as \0012 and reads back as those two.
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out + "\"";
}

// Appends to one shared string, so the length test sees everything printed so far. Depth grows
// with nesting in the car, a variant or a safe array, but not along a list, whose cdr chain is
// followed in the loop.
void printTo(std::string& out, const Datum& d, int depth) {
  if (depth > kPrintDepth) {
    out += "...";
    return;
  }
  switch (d.kind()) {
    case Datum::Kind::Nil: out += "nil"; return;
    case Datum::Kind::Int: out += std::to_string(d.integer()); return;
    case Datum::Kind::Real: out += printReal(d.real()); return;
    case Datum::Kind::Str: out += printString(d.text()); return;
    case Datum::Kind::Sym: out += d.symbolName(); return;
    case Datum::Kind::List: {
      out += '(';
      const Datum* p = &d;
      bool first = true;
      while (p->isCons()) {
        if (out.size() > kPrintLength) {
          out += " ...)";
          return;
        }
        if (!first) out += ' ';
        first = false;
        printTo(out, p->car(), depth + 1);
        p = &p->cdr();
      }
      if (!p->isNil()) {
        out += " . ";
        printTo(out, *p, depth + 1);
      }
      out += ')';
      return;
    }
    case Datum::Kind::Subr: out += "#<SUBR @" + d.builtin()->name + ">"; return;
    case Datum::Kind::Usubr:
      out += "#<USUBR @" + (d.function()->name.empty() ? "LAMBDA" : d.function()->name) + ">";
      return;
    case Datum::Kind::Variant:
      out += "#<variant ";
      printTo(out, d.variant()->value, depth + 1);
      out += '>';
      return;
    case Datum::Kind::SafeArray: {
      out += "#<safearray";
      for (const auto& item : d.safeArray()->items) {
        out += ' ';
        printTo(out, item, depth + 1);
      }
      out += '>';
      return;
    }
    case Datum::Kind::Object: out += "#<VLA-OBJECT " + d.object()->typeName() + ">"; return;
  }
}

}  // namespace

std::string print(const Datum& d) {
  std::string out;
  printTo(out, d, 0);
  return out;
}

}  // namespace lisp
