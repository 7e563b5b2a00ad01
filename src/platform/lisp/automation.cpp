/*
 * Converts LISP data to base::Value and back, and wraps an interpreter in a chain of objects
 * reached by member name. makeInterfaceObject() builds the application, document and function
 * collection at once, each owning the next, and reads of their properties return the same objects.
 * The interpreter pointer is handed down that chain to the collection, which shares it with each
 * function object it makes, so a function object kept by a caller keeps the interpreter alive. A
 * funcall passes its arguments through fromValue(), applies the named symbol and returns the
 * result through toValue().
 */
#include "platform/lisp/automation.h"

#include <vector>

#include "base/compare.h"
#include "base/error.h"
#include "platform/lisp/interpreter.h"
#include "platform/lisp/lisp_error.h"

namespace lisp {

base::Value toValue(const Datum& d) {
  switch (d.kind()) {
    case Datum::Kind::Nil: return {};
    case Datum::Kind::Int: return base::Value(d.integer());
    case Datum::Kind::Real: return base::Value(d.real());
    case Datum::Kind::Str: return base::Value(d.text());
    case Datum::Kind::Sym:
      // Only T has a Boolean counterpart; any other symbol leaves the switch and is wrapped at the
      // end, as lists and functions are.
      if (d.symbolName() == "T") return base::Value(true);
      break;
    case Datum::Kind::Variant: return toValue(d.variant()->value);
    case Datum::Kind::SafeArray: {
      std::vector<base::Value> items;
      for (const Datum& item : d.safeArray()->items) items.push_back(toValue(item));
      return base::Value(std::move(items));
    }
    case Datum::Kind::Object: return base::Value(d.object());
    default: break;
  }
  return base::Value(base::ObjectPtr(std::make_shared<LispData>(d)));
}

namespace {

// Boxes each element in a variant, at every depth. An array of 1 and an array of 2 becomes a
// variant holding 1 and a variant holding a safe array, whose one element is a variant holding 2.
// toValue() takes the boxes off again.
SafeArrayPtr safeArrayOf(const std::vector<base::Value>& items) {
  std::vector<Datum> out;
  out.reserve(items.size());
  for (const auto& item : items) {
    Datum element = item.isArray() ? Datum(safeArrayOf(item.toArray())) : fromValue(item);
    out.emplace_back(std::make_shared<VariantBox>(std::move(element)));
  }
  return std::make_shared<SafeArray>(std::move(out));
}

}  // namespace

Datum fromValue(const base::Value& v) {
  using T = base::Value::Type;
  switch (v.type()) {
    case T::Empty: return {};
    case T::Integer:
    case T::Long: return Datum(v.toLong());
    case T::Double: return Datum(v.toDouble());
    case T::Boolean: return Datum::boolean(v.toBool());
    case T::Text: return Datum::string(v.toText());
    case T::Object: {
      const base::ObjectPtr o = v.toObject();
      // Without this test a null pointer would fail the cast below and become a VLA-object instead
      // of nil.
      if (!o) return {};
      // Must come before the general case, or a list that toValue() handed out would return as an
      // opaque object that LISP code could not take apart.
      if (const auto* data = dynamic_cast<const LispData*>(o.get())) return data->datum();
      return Datum(o);
    }
    case T::Array: return Datum(safeArrayOf(v.toArray()));
  }
  return {};
}

namespace {

class FunctionObject : public base::Object {
 public:
  FunctionObject(std::shared_ptr<Interpreter> in, std::string name)
      : in_(std::move(in)), name_(std::move(name)) {}
  std::string typeName() const override { return "VL.Function"; }

  // Passes a symbol, not a function, to apply(). Nothing is caught here, so an error raised while
  // the function runs reaches the caller.
  base::Value call(std::string_view member, std::span<const base::Value> args) override {
    if (!base::sameMember(member, "funcall")) return base::Object::call(member, args);
    std::vector<Datum> lispArgs;
    lispArgs.reserve(args.size());
    for (const auto& a : args) lispArgs.push_back(fromValue(a));
    return toValue(in_->apply(Datum::symbol(name_), lispArgs));
  }

 private:
  std::shared_ptr<Interpreter> in_;
  std::string name_;
};

class FunctionsObject : public base::Object {
 public:
  explicit FunctionsObject(std::shared_ptr<Interpreter> in) : in_(std::move(in)) {}
  std::string typeName() const override { return "VL.Functions"; }

  base::Value call(std::string_view member, std::span<const base::Value> args) override {
    if (!base::sameMember(member, "Item")) return base::Object::call(member, args);
    if (args.size() != 1) base::raise(base::err::kInvalidCall);
    // The built-ins are registered under upper-case names, so Item("strcat") refers to STRCAT.
    // Whether such a function exists is not checked here; that shows only at funcall.
    const std::string name = base::toUpper(args[0].toText());
    if (name.empty()) base::raise(base::err::kInvalidCall);
    return base::Value(base::ObjectPtr(std::make_shared<FunctionObject>(in_, name)));
  }

 private:
  std::shared_ptr<Interpreter> in_;
};

class DocumentObject : public base::Object {
 public:
  explicit DocumentObject(std::shared_ptr<Interpreter> in)
      : functions_(std::make_shared<FunctionsObject>(std::move(in))) {}
  std::string typeName() const override { return "VL.Document"; }

  base::Value get(std::string_view member) override {
    if (base::sameMember(member, "Functions")) return base::Value(functions_);
    return base::Object::get(member);
  }

 private:
  base::ObjectPtr functions_;
};

class ApplicationObject : public base::Object {
 public:
  explicit ApplicationObject(std::shared_ptr<Interpreter> in)
      : document_(std::make_shared<DocumentObject>(std::move(in))) {}
  std::string typeName() const override { return "VL.Application"; }

  base::Value get(std::string_view member) override {
    if (base::sameMember(member, "ActiveDocument")) return base::Value(document_);
    return base::Object::get(member);
  }

 private:
  base::ObjectPtr document_;
};

}  // namespace

base::ObjectPtr makeInterfaceObject(std::shared_ptr<Interpreter> interpreter) {
  return std::make_shared<ApplicationObject>(std::move(interpreter));
}

}  // namespace lisp
