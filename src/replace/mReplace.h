// The block replacement command: its driver and the selection set it works on.
#pragma once

#include "acad/acad.h"

namespace replace {

// The command's selection set, held for the thread: set by every run, filled by
// the dialog's selection of references, read by the replacement loop. It stays in
// the drawing after the command.
cad::SelectionSetPtr& gSelSet();

// Command code "1". Takes the drawing's first selection set (or a new "SS1" when
// there is none) and clears it, then shows fmReplace until it is closed, showing
// it again whenever it hid itself for a pick or a file choice (Check2 at 1).
void RunReplaceCommand();

// Wires the command into the host for the current thread: code "1" runs
// RunReplaceCommand, and the end of a public object's life releases fmReplace.
// fmAttSet is not registered: its instance lives as long as the thread.
void Register();

}  // namespace replace
