// FuncMod: the on-screen selection of one block's references for the extraction.
#pragma once

#include <string_view>

#include "acad/acad.h"

namespace exchange {

// Clears ss, then lets the user select objects on screen into it, filtered on
// group 100 "AcDbBlockreference" and group 2 blockName, unchanged (wildcards in
// the name act as such). No handling of its own: a null set raises 91.
void SelectBlockReferencesOnScreen(const cad::SelectionSetPtr& ss, std::string_view blockName);

}  // namespace exchange
