// The attribute mapping dialog: for each attribute of the block to replace (one
// row each, in the order a reference of that block returns them), the tag of the
// replacement block that receives its value. The rows are the mapping; the
// replacement loop reads them through the default instance.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

namespace replace {

class fmAttSet : public ui::Form {
 public:
  fmAttSet();

  ui::Frame Frame1;
  ui::ListView ListView1;  // row text: source tag; sub-item 1: destination tag
  ui::Label Label3;
  ui::ComboBox Combo2;     // the destination block's tags
  ui::Button OKButton;
  ui::Label Label1;        // hidden: the source block the rows were built for
  ui::Label Label2;        // hidden: the destination block the rows were built for

  void Form_Initialize();
  // Builds the rows and the destination list for fmReplace's current pair.
  void Form_Load();
  // Rebuilds only when the pair differs (exactly) from the one of the rows.
  void Form_Activate();
  void ListView1_Click();
  void ListView1_ItemClick();
  void ListView1_BeforeLabelEdit(bool& cancel);
  void Combo2_Click();
  void Combo2_Change();
  void OKButton_Click();
};

}  // namespace replace
