/*
 * Builds a small fixed-size prompt whose three buttons each leave a digit in the hidden Text1 and
 * then hide the form. Hiding keeps the instance and its controls, so the code that showed the
 * prompt can still read the digit.
 */
#include "exchange/fmBMessage.h"

#include <string>

#include "host/FormKeys.h"
#include "host/SetupForm.h"

namespace exchange {

// Tab order: OKButton first, then CancelButton, BtnSelect, Label1, Text1.
fmBMessage::fmBMessage()
    : ui::Form(host::DialogDesign("fmBMessage", "Message")
                   .fixed()
                   .closes(ui::CloseBox::Release)
                   .client(6780, 1545)
                   .centre()),
      Label1(*this, "Label1", {120, 240, 6495, 255}, "", ui::tab(3)),
      Text1(*this, "Text1", {120, 1080, 375, 285}, "", ui::tab(4).hidden()),
      Line1(*this, "Line1", 0, 720, 6960, 720, ui::tab(5)),
      BtnSelect(*this, "BtnSelect", {1320, 960, 1215, 375}, "Recommencer", ui::tab(2)),
      OKButton(*this, "OKButton", {2640, 960, 1695, 375}, "Zone de reférence", ui::tab(0)),
      CancelButton(*this, "CancelButton", {4440, 960, 1215, 375}, "Annuler", ui::tab(1)) {
  onInitialize = [this] { Form_Initialize(); };
  BtnSelect.onClick = [this] { BtnSelect_Click(); };
  OKButton.onClick = [this] { OKButton_Click(); };
  CancelButton.onClick = [this] { CancelButton_Click(); };
}

void fmBMessage::Form_Initialize() { host::SetupForm(*this); }

void fmBMessage::BtnSelect_Click() {
  // The digit stays until another button overwrites it: nothing here clears Text1 between two
  // shows.
  Text1.setText("0");
  hide();
}

void fmBMessage::OKButton_Click() {
  // Set before hide(), since the caller reads the answer as soon as the modal show is over.
  Text1.setText("1");
  hide();
}

void fmBMessage::CancelButton_Click() {
  Text1.setText("2");
  hide();
}

}  // namespace exchange
