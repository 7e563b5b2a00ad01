// The start-up's module state that the whole system reads: the document and the
// product's names and folder, one set per user-interface thread. The start-up
// writes it on every call of Exec; the texts are never cleared, and AcadDoc stays
// referenced until the next start-up replaces it.
#pragma once

#include <string>

#include "base/thread_state.h"
#include "platform/cad/object_model.h"

namespace acad {

struct Globals {
  cad::DocumentPtr AcadDoc;       // the drawing every command works on
  std::string AppName;            // "Tarnwickstole": the title of most message boxes
  std::string AppTitle;           // AppName + " 1.0": the caption prefix and error box title
  std::string RegistryKeyPrefix;  // "Software\Orvelle\"
  std::string DataFolder;         // the registry value "InstallPath", as stored
  std::string CommandCode;        // the value of QVL101 as text
};

// The module state of the current thread.
inline Globals& globals() { return base::thread().slot<Globals>(); }

}  // namespace acad
