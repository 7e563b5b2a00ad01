/*
 * Lends one per-thread selection set to the modal dialog and shows that dialog in a loop, with
 * hidden controls on the form carrying the state from one showing to the next.
 */
#include "replace/mReplace.h"

#include "acad/acad.h"
#include "base/thread_state.h"
#include "host/Registration.h"
#include "host/fmOwner.h"
#include "platform/ui/instance.h"
#include "replace/fmReplace.h"

namespace replace {

namespace {

struct ReplaceModule {
  cad::SelectionSetPtr gSelSet;
};

}  // namespace

cad::SelectionSetPtr& gSelSet() { return base::thread().slot<ReplaceModule>().gSelSet; }

void RunReplaceCommand() {
  // Before the dialog exists: its creation already selects into the set.
  auto& sets = acad::SelectionSets();
  if (sets.Count() == 0)
    gSelSet() = sets.Add("SS1");
  else
    gSelSet() = sets.Item(0);
  gSelSet()->Clear();

  for (;;) {
    fmReplace& dialog = ui::instance<fmReplace>();
    dialog.showModal(&host::Owner());
    if (dialog.Check2.value() != 1) return;
    // Reset before the next showing: left at 1, the flag would reopen the dialog after a plain
    // close, since the test above would never return.
    dialog.Check2.setValue(0);
    dialog.CboBlocReplacer.setText(dialog.TxtBlocReplacer.text());
  }
}

void Register() {
  host::registerCommand("1", [] { RunReplaceCommand(); });
  host::registerDialog<fmReplace>("fmReplace");
}

}  // namespace replace
