/*
 * Reaches LISP by fetching a function object by name from the Functions collection and invoking
 * its funcall. The constructor obtains the application and that collection; the other members go
 * through Call. Symbols and expressions arrive as text, so they are first turned into LISP data
 * with "read" and then passed to "eval" or "set".
 */
#include "host/VlaxObj.h"

#include <initializer_list>
#include <string>

#include "acad/acad.h"
#include "base/error.h"

namespace host {
namespace {

constexpr int kNumberedInterfaces = 20;

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (const auto part : parts) s.append(part);
  return s;
}

}  // namespace

VlaxObj::VlaxObj() {
  base::ResumeNext on;
  const auto ask = [&](const std::string& id) {
    // Forgets the failure of the previous identifier, so that failed() speaks for this attempt
    // alone.
    on.clear();
    on([&] {
      VlApp = acad::Application().GetInterfaceObject(id);
      // An interface that answers with nothing has not answered.
      if (!VlApp) base::raise(base::err::kObjectNotSet);
    });
    return !on.failed();
  };
  bool connected = ask("VL.Application");
  for (int i = 1; !connected && i <= kNumberedInterfaces; ++i)
    connected = ask("VL.Application." + std::to_string(i));
  if (!connected) {
    VlApp.reset();
    return;
  }
  // An error in this step is swallowed and leaves VlFunctions null, which Call then reports.
  on([&] {
    const auto document = VlApp->get("ActiveDocument").toObject();
    if (!document) base::raise(base::err::kObjectNotSet);
    VlFunctions = document->get("Functions").toObject();
  });
}

VlaxObj::~VlaxObj() {
  // The collection is let go before the application it was obtained from.
  VlFunctions.reset();
  VlApp.reset();
}

base::Value VlaxObj::Call(std::string_view function, std::vector<base::Value> args) {
  if (!VlFunctions) base::raise(base::err::kObjectNotSet);
  const base::Value name{function};
  const auto item = VlFunctions->call("Item", std::span<const base::Value>(&name, 1)).toObject();
  if (!item) base::raise(base::err::kObjectNotSet);
  return item->call("funcall", args);
}

base::Value VlaxObj::EvalLispExpression(std::string_view lispStatement) {
  // Read stays outside the guarded step, so malformed text raises while a failing evaluation gives
  // "". For "(+ 1 2)", read yields the list and eval yields 3.
  const base::Value expression = Call("read", {base::Value(lispStatement)});
  base::Value result;
  if (base::attempt([&] { result = Call("eval", {expression}); })) return base::Value(std::string());
  return result;
}

void VlaxObj::SetLispSymbol(std::string_view symbolName, const base::Value& Value) {
  const base::Value symbol = Call("read", {base::Value(symbolName)});
  // "set" evaluates no name, so it needs the symbol that read returned, not its text.
  Call("set", {symbol, Value});
  // Defines a temporary recursive helper: lists and safe arrays are converted element by element,
  // variants are unwrapped and converted again, and other data passes unchanged.
  EvalLispExpression(
      "(defun translate-variant (data) (cond ((= (type data) 'list) (mapcar 'translate-variant "
      "data)) ((= (type data) 'variant) (translate-variant (vlax-variant-value data))) ((= (type "
      "data) 'safearray) (mapcar 'translate-variant (vlax-safearray->list data))) (t data)))");
  EvalLispExpression(Concat({"(setq ", symbolName, "(translate-variant ", symbolName, "))"}));
  // Removes the helper, so it does not remain defined in the drawing's LISP world.
  EvalLispExpression("(setq translate-variant nil)");
}

base::Value VlaxObj::GetLispSymbol(std::string_view symbolName) {
  const base::Value symbol = Call("read", {base::Value(symbolName)});
  return Call("eval", {symbol});
}

std::vector<base::Value> VlaxObj::GetLispList(std::string_view symbolName) {
  const base::Value symbol = Call("read", {base::Value(symbolName)});
  const base::Value list = Call("eval", {symbol});
  const std::int32_t n = Call("length", {list}).toLong();
  // Sizing an array of no element fails, as the original's bounds 0 to -1 do.
  if (n <= 0) base::raise(base::err::kSubscript);
  std::vector<base::Value> elements(static_cast<std::size_t>(n));
  // "nth" counts from 0 like the vector, and each element costs a separate call across the bridge.
  for (std::int32_t i = 0; i < n; ++i)
    elements[static_cast<std::size_t>(i)] = Call("nth", {base::Value(i), list});
  return elements;
}

void VlaxObj::NullifySymbol(const std::vector<base::Value>& symbolName) {
  for (const auto& name : symbolName) EvalLispExpression(Concat({"(setq ", name.toText(), " nil)"}));
}

}  // namespace host
