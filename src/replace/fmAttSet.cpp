/*
 * Lets the user pair each attribute tag of the block to replace with a tag of the replacement
 * block, and keeps the pairs in the rows of ListView1. Form_Load takes both block names from
 * fmReplace, inserts a probe of each to learn its tags, fills the two lists and deletes the
 * probes. Selecting a row brings its pair into Combo2, and a change in Combo2 is written back to
 * the selected row. OK only hides the form, so the rows outlive it.
 */
#include "replace/fmAttSet.h"

#include <string>
#include <vector>

#include "acad/acad.h"
#include "acad/mFunc.h"
#include "base/compare.h"
#include "base/error.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "platform/ui/instance.h"
#include "replace/fmReplace.h"

namespace replace {

// The close box releases the instance: the rows and the mapping go with it, and
// the next use builds them afresh for the current pair.
fmAttSet::fmAttSet()
    : ui::Form(host::DialogDesign("fmAttSet", "Paramètres de transcription des valeurs d'attributs")
                   .fixed()
                   .closes(ui::CloseBox::Release)
                   .client(7110, 4260)),
      Frame1(*this, "Frame1", {180, 120, 6735, 3495}, "Tableau des correspondances", ui::tab(1)),
      ListView1(*this, "ListView1", {360, 420, 6375, 2595}, ui::tab(3)),
      Label3(Frame1, "Label3", {180, 3000, 2655, 255}, "Attribut dans le bloc de destination :",
             ui::tab(4)),
      Combo2(Frame1, "Combo2", {3300, 3000, 3255, 315}, "", ui::tab(2).dropDownList().sortedList()),
      OKButton(*this, "OKButton", {5160, 3720, 1755, 375}, "OK", ui::tab(0)),
      Label1(*this, "Label1", {180, 3720, 915, 375}, "", ui::tab(6).hidden()),
      Label2(*this, "Label2", {2520, 3780, 735, 315}, "", ui::tab(5).hidden()) {
  ListView1.setView(ui::ListViewMode::Report);
  // The chosen row stays marked while Combo2 has the focus, so the user sees which row the choice
  // goes to.
  ListView1.setHideSelection(false);
  // Fixed titles, not translated.
  ListView1.addColumn("Attribut dans le bloc source");
  ListView1.addColumn("Attribut dans le bloc de destination");

  onInitialize = [this] { Form_Initialize(); };
  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  ListView1.onClick = [this] { ListView1_Click(); };
  ListView1.onItemClick = [this](ui::ListItem&) { ListView1_ItemClick(); };
  ListView1.onBeforeLabelEdit = [this](bool& cancel) { ListView1_BeforeLabelEdit(cancel); };
  Combo2.onClick = [this] { Combo2_Click(); };
  Combo2.onChange = [this] { Combo2_Change(); };
  OKButton.onClick = [this] { OKButton_Click(); };
}

void fmAttSet::Form_Initialize() {
  host::SetupForm(*this);
  // At the design width of 6375 each column gets 3137.5, which leaves 100 of the width free.
  const double half = ListView1.width() / 2 - 50;
  ListView1.column(1).width = half;
  ListView1.column(2).width = half;
}

// Reports nothing: a probe that cannot be inserted or read leaves its side empty.
void fmAttSet::Form_Load() {
  // Each on(...) is a step of its own: an error ends that step only, so the probes are still
  // deleted when filling a list fails.
  base::ResumeNext on;
  on([&] { Label1.setCaption(ui::instance<fmReplace>().lstDestination.text()); });
  on([&] { Label2.setCaption(ui::instance<fmReplace>().CboBlocReplacer.text()); });

  cad::EntityPtr source;
  cad::EntityPtr destination;
  on([&] { source = acad::InsertProbeBlock(Label1.caption()); });
  on([&] { destination = acad::InsertProbeBlock(Label2.caption()); });

  std::vector<base::ObjectPtr> sourceAtts;
  std::vector<base::ObjectPtr> destinationAtts;
  on([&] { sourceAtts = acad::GetAttributes(source); });
  on([&] { destinationAtts = acad::GetAttributes(destination); });

  on([&] { ListView1.clearRows(); });
  on([&] {
    // The row order carries meaning: BtnReplace_Click uses a row's position as the position of the
    // attribute in the old reference. Sorting these rows would copy the wrong values. Combo2 may
    // be sorted, as only its text is used.
    for (const base::ObjectPtr& a : sourceAtts) ListView1.addRow(acad::TagString(a));
  });
  on([&] { Combo2.clear(); });
  on([&] {
    for (const base::ObjectPtr& a : destinationAtts) Combo2.addItem(acad::TagString(a));
  });

  // The probes must last until their tags have been read above.
  on([&] { acad::Delete(source); });
  on([&] { acad::Delete(destination); });
}

void fmAttSet::Form_Activate() {
  auto& replacing = ui::instance<fmReplace>();
  if (!base::equalsExact(Label1.caption(), replacing.lstDestination.text()) ||
      !base::equalsExact(Label2.caption(), replacing.CboBlocReplacer.text()))
    Form_Load();
}

void fmAttSet::ListView1_Click() {
  // Errors are ignored: an empty destination, or one Combo2 lacks, leaves no entry.
  const auto failed = base::attempt([&] {
    ui::ListItem* item = ListView1.selectedItem();
    // No selected row is treated like a text that Combo2 lacks: the error leads to the reset to -1
    // below.
    if (!item) base::raise(base::err::kObjectNotSet);
    Combo2.setText(item->subItem(1));
  });
  if (failed) base::attempt([&] { Combo2.setListIndex(-1); });
}

void fmAttSet::ListView1_ItemClick() { ListView1_Click(); }

// A row's tag cannot be edited.
void fmAttSet::ListView1_BeforeLabelEdit(bool& cancel) {
  // The click still counts as choosing the row, so its pair is loaded.
  cancel = true;
  ListView1_Click();
}

void fmAttSet::Combo2_Click() { Combo2_Change(); }

void fmAttSet::Combo2_Change() {
  // Without a selected row the choice goes nowhere. An empty text leaves the row without a
  // destination, and the replacement then skips it.
  if (ui::ListItem* item = ListView1.selectedItem()) item->setSubItem(1, Combo2.text());
}

void fmAttSet::OKButton_Click() { hide(); }

}  // namespace replace
