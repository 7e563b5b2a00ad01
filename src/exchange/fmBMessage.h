// The extraction's three-way prompt after a pick: pick again, go on to the
// on-screen selection, or stop. The answer stays in the hidden Text1 ("0", "1"
// or "2"); the close box releases the prompt, so a fresh instance answers "".
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace exchange {

class fmBMessage : public ui::Form {
 public:
  fmBMessage();

  // Controls, in creation order (the order numbers their texts in the language files).
  ui::Label Label1;  // the message, set before each show
  ui::TextBox Text1;  // hidden: the answer
  ui::Line Line1;
  ui::Button BtnSelect;     // "Recommencer": "0"
  ui::Button OKButton;      // "Zone de reférence": "1"
  ui::Button CancelButton;  // "Annuler": "2"

  void Form_Initialize();
  void BtnSelect_Click();
  void OKButton_Click();
  void CancelButton_Click();
};

}  // namespace exchange
