#include "exchange/FuncMod.h"

#include "base/error.h"

namespace exchange {

void SelectBlockReferencesOnScreen(const cad::SelectionSetPtr& ss, std::string_view blockName) {
  if (!ss) base::raise(base::err::kObjectNotSet);
  ss->Clear();
  cad::Filter filter;
  filter.codes = {100, 2};
  // The class name with a lower-case r: the host matches it ignoring case.
  filter.values = {base::Value("AcDbBlockreference"), base::Value(blockName)};
  ss->SelectOnScreen(filter);
}

}  // namespace exchange
