// The Visual LISP of one drawing document: its symbol table and the interface
// object that the CAD application's GetInterfaceObject hands out.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
#include "base/value.h"

namespace lisp {

class Interpreter;

class VisualLisp {
 public:
  // `interfaceNames`: the names GetInterfaceObject answers, compared ignoring case.
  explicit VisualLisp(std::vector<std::string> interfaceNames = {"VL.Application"});
  ~VisualLisp();
  VisualLisp(const VisualLisp&) = delete;
  VisualLisp& operator=(const VisualLisp&) = delete;

  // The one interface object of this document for a listed name; raises
  // kErrNoInterface for any other.
  base::ObjectPtr interfaceObject(std::string_view name) const;
  const std::vector<std::string>& interfaceNames() const noexcept { return names_; }

  // For the program and tests, with the value mapping of automation.h.
  // Evaluates every expression of the source, giving the last one's value.
  base::Value evaluate(std::string_view source);
  // `name` is taken as the reader takes a symbol (upper-cased); Empty unbinds it.
  void setSymbol(std::string_view name, const base::Value& value);
  base::Value symbolValue(std::string_view name) const;

  Interpreter& interpreter() noexcept { return *interpreter_; }

 private:
  std::shared_ptr<Interpreter> interpreter_;
  std::vector<std::string> names_;
  base::ObjectPtr interface_;
};

// A program option's list of interface names: separated by commas, blanks
// around each dropped, empty ones skipped ("VL.Application, VL.Application.20").
std::vector<std::string> splitInterfaceNames(std::string_view list);

}  // namespace lisp
