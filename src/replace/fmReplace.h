// The block replacement dialog: the block to replace and its zone on the left,
// the replacement block, the insertion overrides and the attribute transfer on
// the right, the count and the two buttons at the bottom. The command's state
// lives in these controls and in gSelSet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace replace {

class fmReplace : public ui::Form {
 public:
  fmReplace();

  // Controls, in creation order (the order numbers their texts in the language
  // files). Check2, Check1 and TxtBlocReplacer are hidden: they carry the
  // driver's state across the phases where the dialog is hidden.
  ui::CheckBox Check2;
  ui::CheckBox Check1;
  ui::CommonDialog CommonDialog1;
  ui::Frame Frame2;
  ui::PictureBox Picture2;
  ui::CheckBox ChkAttSet;
  ui::Button BtnAttSet;
  ui::TextBox TxtBlocReplacer;
  ui::TextBox txtZScale;
  ui::CheckBox chkZScale;
  ui::ComboBox cboVisibility;
  ui::TextBox txtYScale;
  ui::CheckBox chkYScale;
  ui::TextBox txtXScale;
  ui::CheckBox chkXScale;
  ui::CheckBox chkVisibility;
  ui::TextBox txtRotation;
  ui::CheckBox chkRotation;
  ui::ComboBox CboBlocReplacer;
  ui::Label Label5;
  ui::Line Line1;
  ui::Label Label1;
  ui::Frame Frame1;
  ui::PictureBox Picture1;
  ui::Button BtnSelectName;
  ui::OptionButton optZoneAll;
  ui::Button BtnSelectZone;
  ui::OptionButton optZoneSelection;
  ui::ListBox lstDestination;
  ui::Line Line2;
  ui::Label Label4;
  ui::Label Label3;
  ui::Button BtnClose;
  ui::Button BtnReplace;
  ui::Label Label2;
  ui::Label LblNbrSelected;

  // Creation-time set-up; errors are ignored step by step.
  void Form_Initialize();

  // Block lists.
  void RefreshBlockLists();
  void FillListFromCollection(ui::ListControl& ctl, const std::vector<std::string>& names);
  void RestoreListSelection(ui::ListControl& ctl, const std::vector<std::string>& saved);
  static void AddItemSorted(ui::ListControl& ctl, const std::string& text);
  void EnableControls(bool enable);

  // The references to replace.
  void RefreshSelection();
  void lstDestination_Click();
  void optZoneAll_Click();
  void optZoneSelection_Click();
  void BtnSelectZone_Click();
  void BtnSelectName_Click();

  // The replacement block and the attribute transfer.
  void CboBlocReplacer_Click();
  void CheckAttributeTransfer();
  void ChkAttSet_Click();
  void BtnAttSet_Click();

  // Insertion overrides.
  void FillVisibilityCombo();
  void ResetParams();
  void chkRotation_Click();
  void chkVisibility_Click();
  void chkXScale_Click();
  void chkYScale_Click();
  void chkZScale_Click();
  void UpdateParamField(ui::CheckBox& chk, ui::TextBox& txt, std::string_view defaultText);
  void txtRotation_Change();
  void txtXScale_Change();
  void txtYScale_Change();
  void txtZScale_Change();
  void CheckNumeric(ui::CheckBox& chk, ui::TextBox& txt);

  // The replacement itself, and the way out.
  void BtnReplace_Click();
  void BtnClose_Click();
};

}  // namespace replace
