// The automation face of the LISP stand-in: the objects a caller reaches by
// member name, and how LISP data crosses into base::Value and back.
//
//   interface object   .ActiveDocument        -> document object
//   document object    .Functions             -> function collection
//   collection         .Item(name)            -> function object (name ignores case)
//   function object    .funcall(args...)      -> the function's value
//
// A function object names its symbol; the symbol's function is looked up at each
// funcall, so a function defined or removed later is seen.
#pragma once

#include <memory>
#include <string>

#include "base/object.h"
#include "base/value.h"
#include "platform/lisp/datum.h"

namespace lisp {

class Interpreter;

// LISP data that has no automation type of its own (symbols but T, lists,
// functions), as funcall hands it out; given back as an argument it is the same
// datum again, so what "read" returns "eval" accepts.
class LispData : public base::Object {
 public:
  explicit LispData(Datum datum) : datum_(std::move(datum)) {}
  const Datum& datum() const noexcept { return datum_; }
  std::string typeName() const override { return "LISP data"; }

 private:
  Datum datum_;
};

// LISP to automation: nil is Empty, integers Long, reals Double, strings Text,
// T Boolean true, a safe array an Array of its elements, a variant its value, a
// VLA-object its object; anything else a LispData object.
base::Value toValue(const Datum& d);

// Automation to LISP: Empty and a null object are nil, Integer and Long integers,
// Double reals, Text strings, Boolean true T and false nil, a LispData its datum,
// another object a VLA-object, an Array a safe array of variants (nested arrays
// become variants holding safe arrays), as automation callers hand them over.
Datum fromValue(const base::Value& v);

// The interface object over the LISP world of one document.
base::ObjectPtr makeInterfaceObject(std::shared_ptr<Interpreter> interpreter);

}  // namespace lisp
