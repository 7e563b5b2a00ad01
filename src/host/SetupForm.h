// The common set-up of every dialog at its creation: the application icon, the
// texts of the current language, the product title before the caption, and the
// dialog's help topic on every control.
#pragma once

#include "platform/ui/form.h"

namespace host {

// Each step runs even when an earlier one failed. Creates the about box (hidden)
// when the thread has none yet, for its icon.
void SetupForm(ui::Form& frm);

}  // namespace host
