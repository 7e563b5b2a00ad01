#include "host/fmHelpHidden.h"

#include "host/FormKeys.h"
#include "platform/ui/services.h"

namespace host {

fmHelpHidden::fmHelpHidden()
    : ui::Form(DialogDesign("fmHelpHidden", "Boîte de dialogue")
                   .borderless()
                   .closes(ui::CloseBox::None)
                   .outer(1, 1)) {
  onActivate = [this] { Form_Activate(); };
}

void fmHelpHidden::Form_Activate() {
  // With the focus on the dialog itself, F1 opens the help at its context 0.
  setFocus();
  ui::sendKeys(*this, "{F1}");
  hide();
}

}  // namespace host
