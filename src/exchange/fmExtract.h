// The extraction dialog: the references of one picked block, selected on screen,
// listed with their insertion data, attribute values, layer and colour, and saved
// as a block data file. Resizable, never below its design size; its geometry is
// kept in row 22 of ParamTable.
#pragma once

#include "acad/acad.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

namespace exchange {

// ParamTable's row of the window geometry.
inline constexpr int kExtractGeometryRow = 22;

class fmExtract : public ui::Form {
 public:
  fmExtract();

  // Controls, in creation order (the order numbers their texts in the language files).
  ui::Label Label0;
  ui::Label Label1;  // the listed block's name
  ui::Frame Frame2;
  ui::ListView ListView2;  // the list
  ui::CommonDialog CommonDialog1;  // the save dialog
  ui::Button BtnNew;
  ui::Button BtnSave;
  ui::Button BtnErase;
  ui::Button BtnClose;
  // Hidden: the saved mark. Checked while the list holds nothing unsaved.
  ui::CheckBox CheckBox1;

  // Creation-time set-up and the resize rule.
  void Form_Initialize();
  void Form_Resize();

  // "Nouveau": pick a reference, then (through fmBMessage) select its block's
  // references on screen and list them. Errors are ignored throughout; the
  // dialog is always shown again.
  void BtnNew_Click();
  // "Enregistrer": writes the list to the file the user names, then shows the
  // dialog again.
  void BtnSave_Click();
  // "Effacer": no columns, no rows, no block name; the mark stays.
  void BtnErase_Click();
  // "Fermer": offers the save when the mark is off, erases and hides.
  void BtnClose_Click();

 private:
  void AddColumns(const cad::EntityPtr& picked, bool withAttributes);
  void ListSelection(const cad::SelectionSetPtr& ss, bool withAttributes);
};

}  // namespace exchange
