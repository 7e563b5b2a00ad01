// How the command subsystems plug into the host without the host including
// them: each registers, for the current thread, the entry of its command and
// the release of each of its dialogs. The program (or a test) calls the
// subsystems' registration functions once the thread state exists.
#pragma once

#include <functional>
#include <string_view>

#include "platform/ui/instance.h"

namespace host {

// The action of command code "0" to "3" (labelling, replacement, extraction,
// re-insertion). Codes "4" and "5" are the host's own; another code raises 5.
void registerCommand(std::string_view code, std::function<void()> run);

// The release of a dialog's default instance, under the dialog's name
// ("fmReplace"). The end of a public object's life releases the dialogs by name
// in its fixed order; a name nobody registered releases nothing.
void registerDialogRelease(std::string_view dialog, std::function<void()> release);

template <class Dialog>
void registerDialog(std::string_view dialog) {
  registerDialogRelease(dialog, [] { ui::release<Dialog>(); });
}

// What was registered, for the dispatcher and the end of life. Null when none.
const std::function<void()>* registeredCommand(std::string_view code);
const std::function<void()>* registeredDialogRelease(std::string_view dialog);

}  // namespace host
