/*
 * Shows the re-insertion dialog in a loop and registers the extraction and re-insertion entries
 * with the host. After each modal showing, two flags on the dialog decide whether the command ends
 * or the dialog comes back.
 */
#include "exchange/mExchange.h"

#include "exchange/fmBMessage.h"
#include "exchange/fmExtract.h"
#include "exchange/fmReInsert.h"
#include "host/Registration.h"
#include "host/fmOwner.h"
#include "platform/ui/instance.h"

namespace exchange {

void RunReInsertCommand() {
  // An earlier run on the same instance may have left this true, which would end the command after
  // its first showing.
  ui::instance<fmReInsert>().Hidden = false;
  for (;;) {
    fmReInsert& dialog = ui::instance<fmReInsert>();
    // Cleared before each showing, so that a pick made in an earlier pass is not taken for a new
    // one.
    dialog.pickPending = false;
    dialog.showModal(&host::Owner());
    if (dialog.Hidden) return;
    if (dialog.pickPending) continue;
    // Neither "Fermer" nor a pick: the window's close box.
    dialog.BtnClose_Click();
    return;
  }
}

void Register() {
  host::registerCommand("2", [] { ui::instance<fmExtract>().showModal(&host::Owner()); });
  host::registerCommand("3", [] { RunReInsertCommand(); });
  host::registerDialog<fmExtract>("fmExtract");
  host::registerDialog<fmReInsert>("fmReInsert");
  host::registerDialog<fmBMessage>("fmBMessage");
}

}  // namespace exchange
