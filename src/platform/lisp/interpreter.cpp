/*
 * Evaluates data as LISP code against one table of symbol values. eval looks up atoms and, for a
 * list, finds the function in its head, passes the raw arguments to a special form, or evaluates
 * them and goes through apply. For a user function apply calls callFunction, which binds names in
 * the same table, runs the body through eval again and puts the old values back. Nil and "unbound"
 * are one state in that table, and the save and restore steps depend on it.
 */
#include "platform/lisp/interpreter.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/lisp/lisp_error.h"
#include "platform/lisp/reader.h"

namespace lisp {
namespace {

// Nested evaluations allowed; far beyond any routine's need, well within the stack.
constexpr int kMaxDepth = 2000;

}  // namespace

Interpreter::DepthGuard::DepthGuard(Interpreter& in) : in_(in) {
  if (++in_.depth_ > kMaxDepth) {
    // A constructor that raises gets no destructor call, so the count is taken back by hand.
    // Otherwise every overflow would leave the interpreter one level poorer.
    --in_.depth_;
    fail("stack overflow: evaluation nested too deeply");
  }
}

Interpreter::Interpreter() { installBuiltins(*this); }

Datum Interpreter::value(std::string_view name) const {
  if (name == "T") return Datum::t();
  const auto it = values_.find(std::string(name));
  return it == values_.end() ? Datum() : it->second;
}

void Interpreter::setValue(std::string_view name, Datum v) {
  if (name == "T") fail("attempt to set a constant: T");
  // Erasing keeps nil out of the table, so value() gives the same answer for a name set to nil and
  // one that was not set.
  if (v.isNil())
    values_.erase(std::string(name));
  else
    values_[std::string(name)] = std::move(v);
}

Datum Interpreter::functionOf(const Datum& symbol) const {
  Datum f = value(symbol.symbolName());
  if (f.isNil()) fail("no function definition: " + symbol.symbolName());
  return f;
}

Datum makeFunction(std::string name, const Datum& parameterList, const Datum& body) {
  auto f = std::make_shared<Function>();
  f->name = std::move(name);
  bool locals = false;
  // The "/" switches the target list: (a b / c) gives parameters A and B and the local C.
  for (const Datum& p : elements(parameterList)) {
    if (p.kind() != Datum::Kind::Sym) fail("bad argument type: symbolp: " + print(p));
    if (p.symbolName() == "T") fail("attempt to bind a constant: T");
    if (p.symbolName() == "/") {
      locals = true;
      continue;
    }
    (locals ? f->locals : f->parameters).push_back(p.symbolName());
  }
  f->body = std::make_shared<const std::vector<Datum>>(elements(body));
  return Datum(FunctionPtr(std::move(f)));
}

Datum Interpreter::eval(const Datum& x) {
  switch (x.kind()) {
    case Datum::Kind::Sym: return value(x.symbolName());
    case Datum::Kind::List: break;
    default: return x;  // numbers, strings and the rest evaluate to themselves
  }
  // Taken after the atoms have returned, so only lists count towards the depth.
  DepthGuard guard(*this);
  const Datum& head = x.car();
  Datum f;
  if (head.kind() == Datum::Kind::Sym) {
    f = functionOf(head);
  } else if (head.isCons() && head.car().isSymbol("LAMBDA")) {
    f = makeFunction({}, head.cdr().car(), head.cdr().cdr());
  } else {
    f = eval(head);
  }
  // Must come before the argument loop: a special form such as QUOTE or IF decides itself what
  // gets evaluated.
  if (f.kind() == Datum::Kind::Subr && f.builtin()->special) return f.builtin()->special(*this, x.cdr());
  if (f.kind() != Datum::Kind::Subr && f.kind() != Datum::Kind::Usubr) fail("bad function: " + print(f));

  std::vector<Datum> args;
  const Datum* p = &x.cdr();
  while (p->isCons()) {
    args.push_back(eval(p->car()));
    p = &p->cdr();
  }
  if (!p->isNil()) fail("bad list: " + print(x));
  return apply(f, args);
}

Datum Interpreter::apply(const Datum& function, std::span<const Datum> args) {
  // A copy, which holds the function and its body alive even if the body rebinds or clears the
  // function's own name while it runs.
  Datum f = function;
  if (f.kind() == Datum::Kind::Sym) f = functionOf(f);
  if (f.isCons() && f.car().isSymbol("LAMBDA")) f = makeFunction({}, f.cdr().car(), f.cdr().cdr());
  switch (f.kind()) {
    case Datum::Kind::Subr:
      // A special form cannot be applied, since the arguments here are already values.
      if (!f.builtin()->ordinary) fail("bad function: " + print(f));
      return f.builtin()->ordinary(*this, args);
    case Datum::Kind::Usubr: {
      // A call written in source is already under eval's guard, so each user function call uses
      // two levels of kMaxDepth.
      DepthGuard guard(*this);
      return callFunction(*f.function(), args);
    }
    default:
      fail("bad function: " + print(function));
  }
}

Datum Interpreter::callFunction(const Function& f, std::span<const Datum> args) {
  if (args.size() < f.parameters.size()) fail("too few arguments");
  if (args.size() > f.parameters.size()) fail("too many arguments");

  // Dynamic binding: keep what each name held and give it back on the way out.
  struct Saved {
    std::string name;
    Datum value;
  };
  struct Restore {
    Interpreter& in;
    std::vector<Saved> saved;
    ~Restore() {
      // Backwards, for names bound twice. With X at 1 and parameters (x / x) called with 5, the
      // saved values are 1 and then 5; undoing them in reverse ends at 1.
      for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->value.isNil())
          in.values_.erase(it->name);
        else
          in.values_[it->name] = std::move(it->value);
      }
    }
  } restore{*this, {}};

  std::vector<std::pair<std::string, Datum>> bindings;
  for (std::size_t i = 0; i < f.parameters.size(); ++i) bindings.emplace_back(f.parameters[i], args[i]);
  for (const auto& local : f.locals) bindings.emplace_back(local, Datum());
  for (auto& [name, v] : bindings) {
    // Saved before the new value is set, so a failure partway still restores the names bound so
    // far.
    restore.saved.push_back({name, value(name)});
    setValue(name, std::move(v));
  }

  Datum result;
  for (const Datum& expression : *f.body) result = eval(expression);
  return result;
}

Datum Interpreter::evaluate(std::string_view source) {
  Datum result;
  // The whole text is read before the first expression runs, so malformed source raises without
  // side effects.
  for (const Datum& expression : readAll(source)) result = eval(expression);
  return result;
}

}  // namespace lisp
