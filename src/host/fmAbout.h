// The about box: the product's name, version, notice and agreement, the maker's
// address, and the choice of the dialogs' language. It also holds the icon that
// every dialog takes.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace host {

class fmAbout : public ui::Form {
 public:
  fmAbout();

  ui::ComboBox Combo1;
  ui::Label Label6;
  ui::Label Label1;
  ui::Label Label2;
  ui::Label Label3;
  ui::TextBox Text1;
  ui::Button BtnWeb;
  ui::Button OKButton;
  ui::Line Line2;

  void Form_Load();
  void Combo1_Click();
  void Combo1_Change();
  void BtnWeb_Click();
  void OKButton_Click();

  // Language, title, notice, address, caption and chooser label, in that order.
  void RefreshTexts();

 private:
  void ChooseLanguage();
};

// The legal notice line: the fixed prefix, the legal notice, a blank, the maker.
std::string LegalNoticeLine();

}  // namespace host
