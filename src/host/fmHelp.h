// The help chooser: local help or the maker's help page. Nothing opens it; it
// is kept for what it offers.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace host {

class fmHelp : public ui::Form {
 public:
  fmHelp();

  ui::Button BtnHelp;
  ui::Button Command1;
  ui::Button cmdOK;

  void Form_Load();
  void Form_Activate();
  void BtnHelp_Click();
  void Command1_Click();
  void cmdOK_Click();
};

}  // namespace host
