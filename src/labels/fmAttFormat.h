// The value format of the attribute row selected in the labelling dialog:
// prefix, suffix, number of decimals, initial value and step of the counter.
// It opens on the defaults of the row's mode; "OK" stores the format in the
// row's AttData column and as the new default of the mode in ParamTable.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace labels {

class fmAttFormat : public ui::Form {
 public:
  fmAttFormat();

  // In creation order.
  ui::Frame Frame1;
  ui::TextBox Text4;  // step
  ui::TextBox Text3;  // initial value
  ui::TextBox Text2;  // suffix
  ui::TextBox Text1;  // prefix
  ui::ComboBox Combo1;  // the decimals samples: a position is a number of decimals
  ui::Label Label7;
  ui::Label Label6;   // names the samples box or the initial value, set at each opening
  ui::Label Label5;
  ui::Label Label4;
  ui::Label LabelMode;
  ui::Label Label2;
  ui::Button CancelButton;
  ui::Button OKButton;
  ui::Label LabelTag;
  ui::Label Label1;

  void Form_Initialize();
  // The fields from ParamTable row `mode`, each step on its own; a mode that
  // is no row of the table (-1 for a typed mode text) leaves them as they were.
  void FillFields(int mode);
  // Shows the fields that the mode uses and sets the heights.
  void SetLayout(int mode);
  void OKButton_Click();
  void CancelButton_Click();
};

}  // namespace labels
