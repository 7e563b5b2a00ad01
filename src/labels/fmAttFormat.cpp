#include "labels/fmAttFormat.h"

#include <cstdint>
#include <string>

#include "base/error.h"
#include "base/number_text.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "host/fmOwner.h"
#include "labels/fmLabels.h"
#include "labels/mLabels.h"
#include "lang/ParamTable.h"
#include "platform/ui/instance.h"
#include "platform/ui/list_view.h"

namespace labels {

namespace {

bool isParamRow(int mode) { return mode >= 0 && mode < lang::kParamTableRows; }

// Heights of the value frame and of the dialog (outer) by layout.
constexpr double kCounterFrame = 2235, kCounterDialog = 3540;
constexpr double kNameFrame = 1515, kNameDialog = 2820;
constexpr double kNumberFrame = 1935, kNumberDialog = 3240;

}  // namespace

// No close box: "OK" and "Annuler" are the only ways back to the labelling dialog.
fmAttFormat::fmAttFormat()
    : ui::Form(host::DialogDesign("fmAttFormat", "Format de l'attribut")
                   .fixed()
                   .closes(ui::CloseBox::None)
                   .client(5970, 3060)),
      Frame1(*this, "Frame1", {240, 600, 4215, 2235}, "Valeur", ui::tab(4)),
      Text4(Frame1, "Text4", {2040, 1740, 1995, 285}, "", ui::tab(14)),
      Text3(Frame1, "Text3", {2040, 1380, 1995, 285}, "", ui::tab(13)),
      Text2(Frame1, "Text2", {2040, 1020, 1995, 285}, "", ui::tab(12)),
      Text1(Frame1, "Text1", {2040, 660, 1995, 285}, "", ui::tab(11)),
      Combo1(Frame1, "Combo1", {2040, 1380, 1995, 315}, "", ui::tab(15)),
      Label7(Frame1, "Label7", {240, 1800, 1755, 255}, "Pas d'incrémentation", ui::tab(10)),
      Label6(Frame1, "Label6", {240, 1440, 1755, 255}, "Nombre de décimaux", ui::tab(9)),
      Label5(Frame1, "Label5", {240, 1080, 1755, 255}, "Suffixe", ui::tab(8)),
      Label4(Frame1, "Label4", {240, 720, 1755, 255}, "Préfixe", ui::tab(7)),
      LabelMode(Frame1, "LabelMode", {1980, 360, 1755, 255}, "Longueur Auto Monoclic", ui::tab(6)),
      Label2(Frame1, "Label2", {240, 360, 1755, 255}, "Mode de détermination :", ui::tab(5)),
      CancelButton(*this, "CancelButton", {4620, 1140, 1215, 375}, "Annuler", ui::tab(1)),
      OKButton(*this, "OKButton", {4620, 660, 1215, 375}, "OK", ui::tab(0)),
      LabelTag(*this, "LabelTag", {1080, 240, 4815, 255}, "Tag", ui::tab(3)),
      Label1(*this, "Label1", {240, 240, 735, 255}, "Attribut 1 :", ui::tab(2)) {
  onInitialize = [this] { Form_Initialize(); };
  OKButton.onClick = [this] { OKButton_Click(); };
  CancelButton.onClick = [this] { CancelButton_Click(); };
}

void fmAttFormat::Form_Initialize() { host::SetupForm(*this); }

void fmAttFormat::FillFields(int mode) {
  if (!isParamRow(mode)) return;
  const auto& defaults = lang::ParamTable()[static_cast<std::size_t>(mode)];
  base::ResumeNext on;
  on([&] { Text1.setText(defaults[0]); });
  on([&] { Text2.setText(defaults[1]); });
  // The leading number of the text, to the nearest integer (a half to even); a
  // position the list lacks (12) leaves the selection as it was, -1 selects none.
  on([&] {
    const double position = base::roundHalfEven(base::leadingNumber(defaults[2]));
    if (position >= -1 && position < Combo1.listCount())
      Combo1.setListIndex(static_cast<int>(position));
  });
  on([&] { Text3.setText(defaults[3]); });
  on([&] { Text4.setText(defaults[4]); });
}

void fmAttFormat::SetLayout(int mode) {
  base::ResumeNext on;
  if (mode == kIncrement) {
    on([&] { Label6.setVisible(true); });
    on([&] { Label6.setCaption("Valeur initiale"); });
    on([&] { Combo1.setVisible(false); });
    on([&] { Text3.setVisible(true); });
    on([&] { Label7.setVisible(true); });
    on([&] { Text4.setVisible(true); });
    on([&] { Frame1.setHeight(kCounterFrame); });
    on([&] { setHeight(kCounterDialog); });
  } else if (mode == kNomCalque || mode == kCouleur) {
    // The step row stays as it was, below the frame's lower edge.
    on([&] { Label6.setVisible(false); });
    on([&] { Combo1.setVisible(false); });
    on([&] { Text3.setVisible(false); });
    on([&] { Frame1.setHeight(kNameFrame); });
    on([&] { setHeight(kNameDialog); });
  } else {
    on([&] { Label6.setVisible(true); });
    on([&] { Label6.setCaption("Nombre de décimaux"); });
    on([&] { Combo1.setVisible(true); });
    on([&] { Text3.setVisible(false); });
    on([&] { Label7.setVisible(false); });
    on([&] { Text4.setVisible(false); });
    on([&] { Frame1.setHeight(kNumberFrame); });
    on([&] { setHeight(kNumberDialog); });
  }
}

// With no selected row (a block without attributes loaded while the format
// button was enabled) the row's part cannot be stored; the mode's defaults
// still are, since the user confirmed a format for that mode.
void fmAttFormat::OKButton_Click() {
  fmLabels& dialog = ui::instance<fmLabels>();
  const auto decimals = static_cast<std::int16_t>(Combo1.listIndex());
  base::ResumeNext on;
  if (const ui::ListItem* row = dialog.ListView1.selectedItem()) {
    const int c = row->index() - 1;
    AttDataTable& data = AttData();
    on([&] { data.set(att::kPrefix, c, base::Value(Text1.text())); });
    on([&] { data.set(att::kSuffix, c, base::Value(Text2.text())); });
    on([&] { data.set(att::kDecimals, c, base::Value(decimals)); });
    on([&] { data.set(att::kCounter, c, base::Value(Text3.text())); });
    on([&] { data.set(att::kStep, c, base::Value(Text4.text())); });
  }
  const int mode = dialog.Combo1.listIndex();
  if (isParamRow(mode)) {
    auto& defaults = lang::ParamTable()[static_cast<std::size_t>(mode)];
    defaults[0] = Text1.text();
    defaults[1] = Text2.text();
    defaults[2] = std::to_string(decimals);
    defaults[3] = Text3.text();
    defaults[4] = Text4.text();
  }
  hide();
  dialog.showModal(&host::Owner());
}

void fmAttFormat::CancelButton_Click() {
  hide();
  ui::instance<fmLabels>().showModal(&host::Owner());
}

}  // namespace labels
