// The bridge to Visual LISP: calls LISP functions of the drawing's LISP world by
// name through the host's Visual LISP automation interface.
#pragma once

#include <string_view>
#include <vector>

#include "base/object.h"
#include "base/value.h"

namespace host {

class VlaxObj {
 public:
  // Connects through AcadDoc's application: "VL.Application", then
  // "VL.Application.1" to ".20", the first that answers. Never fails: without a
  // connection every member call raises 91.
  VlaxObj();
  ~VlaxObj();
  VlaxObj(const VlaxObj&) = delete;
  VlaxObj& operator=(const VlaxObj&) = delete;

  // The expression's value, or an empty text when its evaluation fails. A
  // statement that cannot be read raises.
  base::Value EvalLispExpression(std::string_view lispStatement);
  // Binds the symbol to Value, turning automation variants and safe arrays, also
  // nested in lists, into plain LISP data.
  void SetLispSymbol(std::string_view symbolName, const base::Value& Value);
  // The symbol's value as the interface returns it.
  base::Value GetLispSymbol(std::string_view symbolName);
  // The elements of the list the symbol holds, from 0. An empty list raises 9.
  std::vector<base::Value> GetLispList(std::string_view symbolName);
  // Sets each named symbol to nil.
  void NullifySymbol(const std::vector<base::Value>& symbolName);

 private:
  // funcall of the LISP function `function` with args in LISP order.
  base::Value Call(std::string_view function, std::vector<base::Value> args);

  base::ObjectPtr VlApp;
  base::ObjectPtr VlFunctions;
};

}  // namespace host
