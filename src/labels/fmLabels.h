// The labelling dialog: the label block (from the drawing's blocks, a picked
// reference or a drawing file), one row per attribute of it with the row's
// determination mode and typed value, and the buttons to the format dialog, the
// insertion parameters and the insertion loop. The value determination of each
// attribute of a new label lives here too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "acad/acad.h"
#include "base/value.h"
#include "labels/mLabels.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

namespace labels {

class fmLabels : public ui::Form {
 public:
  fmLabels();

  // Controls, in creation order (the order numbers their texts in the
  // language files).
  ui::TextBox TxtCompt;  // hidden: the number of the label being placed
  ui::Button BtnImport;
  ui::ComboBox Combo2;  // the block box
  ui::Button BtnInserer;
  ui::Button BtnParametre;
  ui::Button BtnEtiquette;
  ui::Frame Frame1;
  ui::TextBox Text1;  // the value box: the typed value of the selected row
  ui::PictureBox Picture1;
  ui::Button BtnAttFormat;
  ui::ComboBox Combo1;  // the mode box: a mode is its position
  ui::ListView ListView1;  // the attribute list
  ui::Label Label3;
  ui::Button OKButton;
  ui::CommonDialog CommonDialog1;
  ui::Label Label2;  // hidden: the name of the loaded label block
  ui::Label Label1;

  // Columns of the attribute list (1: the row text).
  static constexpr int kColTag = 1;
  static constexpr int kColValue = 2;
  static constexpr int kColMode = 3;

  // Public operations.
  void BRefresh();
  base::Value EtatTBox1();
  std::string AutoVal(std::int32_t LIndex, std::int32_t AutoCase);
  base::Value ClicLong(std::int32_t AutoMode);
  base::Value ClicPerim(std::int32_t AutoMode);
  base::Value ClicAire(std::int32_t AutoMode);
  base::Value Increm(std::int32_t LB1Index);
  base::Value ClicCalque();
  base::Value ClicColor();
  std::array<double, 3> LongPeriAirePoly();

  // The mode of AttData column `column`: empty, missing or unreadable is 0.
  static int ModeOf(int column);

  // Per-label pick state of the value determination; the insertion loop clears
  // the flags at the start of every label.
  bool PointPicked = false;
  bool EntityPicked = false;
  bool PolyDone = false;
  acad::EntityPtr PickedEntity;
  std::array<double, 3> PolyValues{};

  // Handlers.
  void Form_Initialize();
  void Form_Activate();
  void Combo2_Change();
  void Combo2_Click();
  void BtnEtiquette_Click();
  void BtnImport_Click();
  void Combo1_Change();
  void Combo1_Click();
  void ListView1_BeforeLabelEdit(bool& cancel);
  void ListView1_ItemClick();
  void ListView1_KeyDown(int keyCode);
  void ListView1_KeyUp(int keyCode);
  void Text1_Change();
  void OKButton_Click();
  void BtnAttFormat_Click();
  void BtnParametre_Click();
  void BtnInserer_Click();

 private:
  void LoadBlock();
  void ModeChange();
  void RefreshSelAtt();
  void PickPointOnce();
  void PickEntityOnce();
  void PolyOnce();
  // A measure the user clicks: AutoMode 1 picks an object at the prompt, 2 a
  // contour point by point; any other mode, or a failing pick, gives Empty.
  base::Value ClicMeasure(std::int32_t AutoMode, ContourMeasure measure, std::string_view prompt);
  // Places the labels until the insertion point is cancelled or a step fails.
  void InsertLabels();
  // The leader of the label just placed; false when it could not be drawn.
  bool DrawLeader(bool fromNewPoint);
};

}  // namespace labels
