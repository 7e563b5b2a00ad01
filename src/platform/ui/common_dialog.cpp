/*
 * Asks the current user for a file, to open or to save, and turns the answer into the dialog's
 * FileName.
 */
#include "platform/ui/common_dialog.h"

#include "base/error.h"
#include "platform/user/user.h"

namespace ui {

CommonDialog::CommonDialog(Parent parent, std::string name, const Design& design)
    : Control(Kind::CommonDialog, parent, std::move(name), Rect{}, design) {}

void CommonDialog::showOpen() { show(false); }
void CommonDialog::showSave() { show(true); }

void CommonDialog::show(bool save) {
  user::FileAnswer answer = user::current().file(save, title_, filter_, fileName_);
  if (answer.cancelled) {
    // Both ways out of a cancelled dialog come before FileName is assigned, so the old name
    // survives the raise too.
    if (cancelError_) base::raise(kCancelErrorNumber, "Cancel was selected.");
    return;
  }
  fileName_ = std::move(answer.path);
}

}  // namespace ui
