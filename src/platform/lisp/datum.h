// The data of the LISP stand-in: atoms, lists, functions and the automation
// wrappers (variants, safe arrays, objects), as one value type.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/object.h"

namespace lisp {

class Datum;
class Interpreter;

// Interned by name: two symbols are the same symbol when their names are equal.
// Names are kept in upper case, as the reader leaves them.
struct Symbol {
  std::string name;
};

struct Cons;
using ConsPtr = std::shared_ptr<Cons>;

// A built-in function (SUBR). A special form gets its arguments unevaluated, as
// the list that follows the function's name; an ordinary one gets their values.
struct Builtin {
  using Ordinary = Datum (*)(Interpreter&, std::span<const Datum> args);
  using Special = Datum (*)(Interpreter&, const Datum& args);
  std::string name;
  Ordinary ordinary = nullptr;
  Special special = nullptr;
};
using BuiltinPtr = std::shared_ptr<const Builtin>;

// A function made by defun or lambda (USUBR). Its parameters and locals are bound
// dynamically for the length of a call, as in AutoLISP.
struct Function {
  std::string name;  // empty for a lambda
  std::vector<std::string> parameters;
  std::vector<std::string> locals;
  std::shared_ptr<const std::vector<Datum>> body;
};
using FunctionPtr = std::shared_ptr<const Function>;

// An automation variant holding one datum, and a one-dimensional safe array.
struct VariantBox;
struct SafeArray;
using VariantPtr = std::shared_ptr<VariantBox>;
using SafeArrayPtr = std::shared_ptr<SafeArray>;

class Datum {
 public:
  // Order of the alternatives below.
  enum class Kind { Nil, Int, Real, Str, Sym, List, Subr, Usubr, Variant, SafeArray, Object };

  Datum() = default;
  Datum(std::int32_t v) : data_(v) {}
  Datum(double v) : data_(v) {}
  Datum(ConsPtr v);  // a null pointer is nil
  Datum(BuiltinPtr v) : data_(std::move(v)) {}
  Datum(FunctionPtr v) : data_(std::move(v)) {}
  Datum(VariantPtr v) : data_(std::move(v)) {}
  Datum(SafeArrayPtr v) : data_(std::move(v)) {}
  Datum(base::ObjectPtr v);  // a null pointer is nil

  static Datum string(std::string text);
  static Datum symbol(std::string upperCaseName);
  static Datum t() { return symbol("T"); }
  static Datum boolean(bool b) { return b ? t() : Datum(); }

  Kind kind() const noexcept { return static_cast<Kind>(data_.index()); }
  bool isNil() const noexcept { return kind() == Kind::Nil; }
  bool isCons() const noexcept { return kind() == Kind::List; }
  bool isList() const noexcept { return isNil() || isCons(); }
  bool isNumber() const noexcept { return kind() == Kind::Int || kind() == Kind::Real; }
  bool isSymbol(std::string_view name) const noexcept;

  // Each accessor expects its kind; check kind() first.
  std::int32_t integer() const { return std::get<std::int32_t>(data_); }
  double real() const { return std::get<double>(data_); }
  double number() const { return kind() == Kind::Int ? integer() : real(); }
  const std::string& text() const { return std::get<Str>(data_).text; }
  const std::string& symbolName() const { return std::get<Symbol>(data_).name; }
  const ConsPtr& cons() const { return std::get<ConsPtr>(data_); }
  const Datum& car() const;  // nil for nil
  const Datum& cdr() const;  // nil for nil
  const BuiltinPtr& builtin() const { return std::get<BuiltinPtr>(data_); }
  const FunctionPtr& function() const { return std::get<FunctionPtr>(data_); }
  const VariantPtr& variant() const { return std::get<VariantPtr>(data_); }
  const SafeArrayPtr& safeArray() const { return std::get<SafeArrayPtr>(data_); }
  const base::ObjectPtr& object() const { return std::get<base::ObjectPtr>(data_); }

  // Moves out the children of a datum that nothing else shares, so that its
  // destruction does not recurse (a list of a million elements dies in a loop).
  void releaseChildren(std::vector<Datum>& into);

 private:
  struct Str {
    std::string text;
  };
  std::variant<std::monostate, std::int32_t, double, Str, Symbol, ConsPtr, BuiltinPtr, FunctionPtr,
               VariantPtr, SafeArrayPtr, base::ObjectPtr>
      data_;
};

struct Cons {
  Cons(Datum a, Datum d) : car(std::move(a)), cdr(std::move(d)) {}
  ~Cons();
  Cons(const Cons&) = delete;
  Cons& operator=(const Cons&) = delete;
  Datum car;
  Datum cdr;
};

struct VariantBox {
  explicit VariantBox(Datum v) : value(std::move(v)) {}
  ~VariantBox();
  VariantBox(const VariantBox&) = delete;
  VariantBox& operator=(const VariantBox&) = delete;
  Datum value;
};

struct SafeArray {
  explicit SafeArray(std::vector<Datum> v) : items(std::move(v)) {}
  ~SafeArray();
  SafeArray(const SafeArray&) = delete;
  SafeArray& operator=(const SafeArray&) = delete;
  std::vector<Datum> items;
};

Datum cons(Datum car, Datum cdr);
Datum list(std::span<const Datum> items);
Datum list(std::initializer_list<Datum> items);
// The elements of a proper list; raises "bad list" for a dotted one.
std::vector<Datum> elements(const Datum& list);

// The symbol that (type x) gives: INT, REAL, STR, SYM, LIST, SUBR, USUBR, VARIANT,
// SAFEARRAY, VLA-OBJECT; nil for nil.
Datum typeOf(const Datum& d);

// Identity (eq): symbols by name, numbers and strings by value, the rest by object.
bool eq(const Datum& a, const Datum& b);
// Structure (equal): lists, variants and safe arrays element by element.
bool equal(const Datum& a, const Datum& b);

// The printed form: "text" with escapes, (a b . c), #<SUBR @NAME> ...
std::string print(const Datum& d);

}  // namespace lisp
