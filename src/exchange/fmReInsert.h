// The re-insertion dialog: the block to insert and its mapping rows on the left
// (insertion parameters and attribute tags, each mapped to a column of the data
// or to a constant), the data list of a block data file on the right, and the
// insertion of one reference per data line. Resizable, never below its design
// size; its geometry is kept in row 21 of ParamTable. Shown again and again by
// RunReInsertCommand until "Fermer" sets Hidden.
#pragma once

#include <string>
#include <string_view>

#include "acad/acad.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

namespace exchange {

// ParamTable's row of the window geometry.
inline constexpr int kReInsertGeometryRow = 21;

// The ten parameter rows of the mapping, before the attribute rows.
inline constexpr int kParameterRows = 10;
inline constexpr const char* kParameterNames[kParameterRows] = {
    "X_", "Y_", "Z_", "Ech.X", "Ech.Y", "Ech.Z", "Rotation(rd)", "DeltaX", "DeltaY", "DeltaZ"};

class fmReInsert : public ui::Form {
 public:
  fmReInsert();

  // Controls, in creation order (the order numbers their texts in the language files).
  ui::Frame Frame1;        // "Attributs de '<block>'"
  ui::ListView ListView1;  // mapping rows: name, sub-item 1 the mapping text
  ui::Label LblVal;
  ui::ComboBox ComboBox1;  // edits the selected row's mapping; lists the column titles
  ui::Frame Frame2;        // names the loaded data file
  ui::ListView ListView2;  // the data list
  ui::CommonDialog CommonDialog1;  // the data file
  ui::Label Label1;
  ui::ComboBox Combo1;     // the block choice
  ui::Button BtnData;
  ui::Button BtnInsert;
  ui::CheckBox Check1;     // a leader line per inserted block
  ui::Button BtnClose;
  ui::Button BtnBloc;      // hidden, never shown
  ui::TextBox TxtName;     // hidden: the chosen block's name
  ui::CommonDialog CommonDialog2;  // the .dwg block file

  // True once "Fermer" closed the dialog: the command is over.
  bool Hidden = false;
  // True once a data file's column line is in the data list.
  bool HeaderLoaded = false;
  // Set by the block choice when it hid the dialog for a pick, so the driver
  // tells that from a close through the window's close box.
  bool pickPending = false;

  // Creation-time set-up and the resize rule.
  void Form_Initialize();
  void Form_Resize();
  // Writes the chosen name back into the block box.
  void Form_Activate();

  // The block choice.
  void RefreshCombo1();
  void Combo1_Click();
  void BtnBloc_Click();

  // The data file.
  void BtnData_Click();

  // The mapping.
  void ApplyDefaultMapping();
  void ComboBox1_Change();
  void ComboBox1_Click();
  void ListView1_BeforeLabelEdit(bool& cancel);
  void ListView1_ItemClick(ui::ListItem& item);
  // The value of the mapping row of that name for data line `line` (from 1):
  // the cell of the column its mapping text names, else the text itself.
  // Raises 5 when no row has that name.
  std::string GetParamValue(std::string_view name, int line) const;
  void UpdateLeaderOption();

  // The insertion, and the way out.
  void BtnInsert_Click();
  void BtnClose_Click();

 private:
  // Where GetParamValue takes a name's value from: a column of the data (from
  // 1), else the mapping text itself (column 0). Raises as GetParamValue.
  struct ParamSource {
    int column = 0;
    std::string text;
  };
  ParamSource FindParam(std::string_view name) const;
  std::string ParamValue(const ParamSource& source, int line) const;

  void AddParameterRows();
  void UpdateInsertButton();
  void BuildRowsFor(const cad::EntityPtr& reference);

  // The frame captions of a fresh dialog (translated), for the close to return to.
  std::string noBlockCaption_;
  std::string noDataCaption_;
};

}  // namespace exchange
