/*
 * Ties one interpreter to the program's own value type. Calls from the program convert with
 * fromValue and toValue on the way in and out, while the interface object is built over the same
 * interpreter, so both work on one symbol table.
 */
#include "platform/lisp/visual_lisp.h"

#include <algorithm>

#include "base/compare.h"
#include "base/error.h"
#include "platform/lisp/automation.h"
#include "platform/lisp/interpreter.h"
#include "platform/lisp/lisp_error.h"

namespace lisp {

// interface_ is made from interpreter_, so the header must keep declaring interpreter_ first:
// members are initialised in declaration order.
VisualLisp::VisualLisp(std::vector<std::string> interfaceNames)
    : interpreter_(std::make_shared<Interpreter>()),
      names_(std::move(interfaceNames)),
      interface_(makeInterfaceObject(interpreter_)) {}

VisualLisp::~VisualLisp() = default;

base::ObjectPtr VisualLisp::interfaceObject(std::string_view name) const {
  const bool listed = std::any_of(names_.begin(), names_.end(),
                                  [&](const std::string& n) { return base::sameMember(n, name); });
  if (!listed) base::raise(kErrNoInterface, "Problem in loading application: " + std::string(name));
  return interface_;
}

base::Value VisualLisp::evaluate(std::string_view source) {
  return toValue(interpreter_->evaluate(source));
}

namespace {
// Upper-cases the name because the table's lookups are exact and the reader stores upper case.
std::string symbolName(std::string_view name) {
  std::string upper = base::toUpper(name);
  if (upper.empty()) fail("bad argument type: symbolp: \"\"");
  return upper;
}
}  // namespace

void VisualLisp::setSymbol(std::string_view name, const base::Value& value) {
  interpreter_->setValue(symbolName(name), fromValue(value));
}

base::Value VisualLisp::symbolValue(std::string_view name) const {
  return toValue(interpreter_->value(symbolName(name)));
}

std::vector<std::string> splitInterfaceNames(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The start may equal the size, where find and substr are still valid. The last item sets start
  // to size + 1 and ends the loop. "A, ,B" gives A and B.
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = list.substr(start, end - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    start = end + 1;
  }
  return out;
}

}  // namespace lisp
