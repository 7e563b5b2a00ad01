#include "labels/fmParamIns.h"

#include <string>

#include "acad/mGlobals.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "host/fmOwner.h"
#include "labels/fmLabels.h"
#include "labels/mLabels.h"
#include "platform/ui/instance.h"
#include "platform/ui/services.h"

namespace labels {

// No close box: "OK" is the only way back to the labelling dialog.
fmParamIns::fmParamIns()
    : ui::Form(host::DialogDesign("fmParamIns", "Paramètre d'insertion")
                   .fixed()
                   .closes(ui::CloseBox::None)
                   .centre()
                   .client(6360, 3420)),
      Frame1(*this, "Frame1", {180, 180, 2895, 1455}, "Echelle", ui::tab(1)),
      Label1(Frame1, "Label1", {180, 360, 1815, 255}, "Echelle longitudinale EX", ui::tab(8)),
      Text1(Frame1, "Text1", {2040, 300, 735, 345}, "", ui::tab(9)),
      Label2(Frame1, "Label2", {180, 720, 1815, 255}, "Echelle transversale EY", ui::tab(10)),
      Text2(Frame1, "Text2", {2040, 660, 735, 345}, "", ui::tab(11)),
      Label3(Frame1, "Label3", {180, 1080, 1815, 255}, "Echelle verticale EZ", ui::tab(12)),
      Text3(Frame1, "Text3", {2040, 1020, 735, 345}, "", ui::tab(13)),
      Frame2(*this, "Frame2", {3240, 180, 2895, 1455}, "Rotation", ui::tab(2)),
      Label4(Frame2, "Label4", {120, 360, 1815, 255}, "Angle de rotation (°)", ui::tab(14)),
      Text4(Frame2, "Text4", {1680, 300, 1035, 345}, "", ui::tab(15)),
      Picture2(Frame2, "Picture2", {120, 660, 2715, 555}, ui::tab(16).borderless()),
      CheckBox1(Picture2, "CheckBox1", {600, 180, 2535, 315}, "Spécifier à l'écran", ui::tab(17)),
      Frame3(*this, "Frame3", {180, 1800, 4575, 1455}, "Ligne de repérage", ui::tab(3)),
      Picture1(Frame3, "Picture1", {120, 240, 4395, 1065}, ui::tab(4).borderless()),
      CheckBox2(Picture1, "CheckBox2", {180, 60, 4095, 375}, "Tracer une ligne de repérage",
                ui::tab(5).checked()),
      Option1(Picture1, "Option1", {480, 420, 2715, 375}, "A partir d'un nouveau point",
              ui::tab(6).chosen()),
      Option2(Picture1, "Option2", {480, 780, 3435, 375}, "A partir du point de sélection monoclic",
              ui::tab(7)),
      OKButton(*this, "OKButton", {4920, 2880, 1215, 375}, "OK", ui::tab(0)) {
  onInitialize = [this] { Form_Initialize(); };
  OKButton.onClick = [this] { OKButton_Click(); };
  CheckBox1.onClick = [this] { CheckBox1_Click(); };
  CheckBox2.onClick = [this] { CheckBox2_Click(); };
  Option1.onClick = [this] { Option1_Click(); };
  Option2.onClick = [this] { Option2_Click(); };
}

void fmParamIns::Form_Initialize() { host::SetupForm(*this); }

void fmParamIns::OKButton_Click() {
  hide();
  ui::instance<fmLabels>().showModal(&host::Owner());
}

// A typed angle has no use while the angle is picked on screen, so the box is open only when the
// check box is clear.
void fmParamIns::CheckBox1_Click() { Text4.setEnabled(CheckBox1.value() == 0); }

// Only the enabled state changes here; the choice between the two options is kept for when the
// leader is switched on again.
void fmParamIns::CheckBox2_Click() {
  const bool leader = CheckBox2.value() == 1;
  Option1.setEnabled(leader);
  Option2.setEnabled(leader);
}

void fmParamIns::Option1_Click() { Option2_Click(); }

void fmParamIns::Option2_Click() {
  if (!Option2.value()) return;
  const fmLabels& dialog = ui::instance<fmLabels>();
  bool broken = false;
  int automatic = 0;
  for (int row = 0; row < dialog.ListView1.rowCount() && !broken; ++row) {
    const int mode = fmLabels::ModeOf(row);
    // A polyclic mode breaks it at once, otherwise a second automatic one.
    broken = isPolyclic(mode) || (mode != kSaisieManuel && ++automatic > 1);
  }
  if (!broken) return;

  // Corrected before the warning is shown.
  Option2.setValue(false);
  Option1.setValue(true);
  const std::string& app = acad::globals().AppName;
  ui::msgBox("L'option 'ligne de repérage à partir du point de sélection'\r\n"
             "n 'est pas valable avec plus d'une valeur Auto ni avec\r\n"
             "avec des valeurs Auto polyclic.\r\n" +
                 app + " a corrigé le choix.",
             user::Buttons::OK, user::Icon::Exclamation, app + " : Erreur");
}

}  // namespace labels
