/*
 * Runs the dialog that replaces references of one block by references of another. Choosing a name
 * in lstDestination or a zone refills the shared set gSelSet(), and BtnReplace_Click later walks
 * that set. Each new reference takes its placement from the old one, except for the values whose
 * check box is ticked. Two hidden check boxes serve as flags: Check1 is 1 while the lists are
 * being refilled, and Check2 is set when a pick or browse entry was chosen. The attribute mapping
 * is read from the rows of fmAttSet's default instance.
 */
#include "replace/fmReplace.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "acad/acad.h"
#include "acad/mFunc.h"
#include "acad/mGlobals.h"
#include "base/compare.h"
#include "base/error.h"
#include "base/number_text.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "host/fmOwner.h"
#include "lang/mLanguage.h"
#include "platform/ui/instance.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "replace/fmAttSet.h"
#include "replace/mReplace.h"

namespace replace {

namespace {

// Numbers of the texts fetched through lang::GetLngString.
constexpr std::int32_t kMsgTitle = 101;
constexpr std::int32_t kMsgNoReference = 102;
constexpr std::int32_t kMsgNotNumeric = 103;
constexpr std::int32_t kMsgPickToReplace = 112;
constexpr std::int32_t kMsgPickReplacement = 113;
constexpr std::int32_t kMsgSelectEntry = 114;
constexpr std::int32_t kMsgBrowseEntry = 115;
constexpr std::int32_t kMsgUnchanged = 116;
constexpr std::int32_t kMsgVisible = 117;
constexpr std::int32_t kMsgNotVisible = 118;
constexpr std::int32_t kMsgDone = 119;
constexpr std::int32_t kMsgNotReplaced = 129;

// Not translated: the same in every language.
constexpr std::string_view kRefillError =
    "The following error has occurred trying to replace a block: ";

constexpr std::string_view kBlockReference = "AcDbBlockReference";

// Indexes of cboVisibility, in the order FillVisibilityCombo adds them.
constexpr int kVisibilityOn = 0;
// Index 1, not visible, needs no constant: BtnReplace_Click takes a ticked box with any entry
// other than these two as hidden.
constexpr int kVisibilityUnchanged = 2;

// CboBlocReplacer's two special entries come before the names.
constexpr int kPickEntry = 0;
constexpr int kBrowseEntry = 1;


std::string countText(int count) { return std::to_string(count); }

}  // namespace

// Tab order: BtnReplace first (it has the focus when the dialog opens), BtnClose
// second, the others after them in creation order.
fmReplace::fmReplace()
    : ui::Form(host::DialogDesign("fmReplace", "Remplacement de blocs")
                   .fixed()
                   .closes(ui::CloseBox::Hide)
                   .client(7320, 4425)),
      Check2(*this, "Check2", {6360, 60, 855, 195}, "Check2", ui::tab(2).hidden()),
      Check1(*this, "Check1", {5340, 60, 915, 195}, "Check1", ui::tab(3).hidden()),
      CommonDialog1(*this, "CommonDialog1", ui::tab(4).hidden()),
      Frame2(*this, "Frame2", {3540, 180, 3615, 3645}, "Bloc de remplacement", ui::tab(5)),
      Picture2(Frame2, "Picture2", {120, 240, 3435, 3375}, ui::tab(6).borderless()),
      ChkAttSet(Picture2, "ChkAttSet", {60, 2880, 1515, 435}, "Transcription de valeurs d'attributs",
                ui::tab(7).disabled()),
      BtnAttSet(Picture2, "BtnAttSet", {1620, 2940, 1695, 375}, "Parametrer", ui::tab(8)),
      TxtBlocReplacer(Picture2, "TxtBlocReplacer", {1440, 180, 1155, 285}, "", ui::tab(9).hidden()),
      txtZScale(Picture2, "txtZScale", {1620, 2520, 1695, 345}, "Conserver",
                ui::tab(10).disabled()),
      chkZScale(Picture2, "chkZScale", {60, 2520, 1215, 255}, "Echelle en Z", ui::tab(11)),
      cboVisibility(Picture2, "cboVisibility", {1620, 1260, 1695, 315}, "",
                    ui::tab(12).dropDownList().disabled()),
      txtYScale(Picture2, "txtYScale", {1620, 2100, 1695, 345}, "Conserver",
                ui::tab(13).disabled()),
      chkYScale(Picture2, "chkYScale", {60, 2100, 1215, 255}, "Echelle en Y", ui::tab(14)),
      txtXScale(Picture2, "txtXScale", {1620, 1680, 1695, 345}, "Conserver",
                ui::tab(15).disabled()),
      chkXScale(Picture2, "chkXScale", {60, 1680, 1215, 255}, "Echelle en X", ui::tab(16)),
      chkVisibility(Picture2, "chkVisibility", {60, 1260, 1215, 255}, "Visibilité", ui::tab(17)),
      txtRotation(Picture2, "txtRotation", {1620, 840, 1695, 345}, "Conserver",
                  ui::tab(18).disabled()),
      chkRotation(Picture2, "chkRotation", {60, 840, 1215, 255}, "Rotation", ui::tab(19)),
      CboBlocReplacer(Picture2, "CboBlocReplacer", {1200, 60, 2115, 315}, "",
                      ui::tab(20).sortedList()),
      Label5(Picture2, "Label5", {60, 120, 1335, 255}, "Nom du bloc", ui::tab(21)),
      Line1(Picture2, "Line1", 60, 720, 3300, 720, ui::tab(22)),
      Label1(Picture2, "Label1", {60, 480, 3315, 255}, "Paramètres d'insertion ( Cocher pour modifier )",
             ui::tab(23)),
      Frame1(*this, "Frame1", {120, 180, 3255, 3645}, "Blocs à remplacer", ui::tab(24)),
      Picture1(Frame1, "Picture1", {120, 240, 3075, 3285}, ui::tab(25).borderless()),
      BtnSelectName(Picture1, "BtnSelectName", {1620, 0, 1335, 375}, "Sélectionner", ui::tab(26)),
      optZoneAll(Picture1, "optZoneAll", {60, 2580, 2775, 195}, "Tout le dessin",
                 ui::tab(27).chosen()),
      BtnSelectZone(Picture1, "BtnSelectZone", {1620, 2880, 1335, 375}, "Sélectionner",
                    ui::tab(28).disabled()),
      optZoneSelection(Picture1, "optZoneSelection", {60, 2940, 1395, 195}, "Sélection",
                       ui::tab(29)),
      lstDestination(Picture1, "lstDestination", {60, 480, 2895, 1620}, ui::tab(30).sortedList()),
      Line2(Picture1, "Line2", 60, 2460, 2960, 2460, ui::tab(31)),
      Label4(Picture1, "Label4", {60, 2220, 2535, 195}, "Zone de référence", ui::tab(32)),
      Label3(Picture1, "Label3", {60, 180, 1515, 255}, "Nom de bloc", ui::tab(33)),
      BtnClose(*this, "BtnClose", {5820, 3960, 1335, 375}, "Fermer", ui::tab(1)),
      BtnReplace(*this, "BtnReplace", {4380, 3960, 1335, 375}, "Remplacer", ui::tab(0)),
      Label2(*this, "Label2", {120, 4020, 2175, 255}, "Nombre de blocs à remplacer :", ui::tab(34)),
      LblNbrSelected(*this, "LblNbrSelected", {2340, 4020, 975, 255}, "0", ui::tab(35)) {
  // The handlers are attached after all controls are built, so the initial states given above,
  // such as optZoneAll being chosen, run none of them.
  onInitialize = [this] { Form_Initialize(); };

  ChkAttSet.onClick = [this] { ChkAttSet_Click(); };
  BtnAttSet.onClick = [this] { BtnAttSet_Click(); };
  txtZScale.onChange = [this] { txtZScale_Change(); };
  chkZScale.onClick = [this] { chkZScale_Click(); };
  txtYScale.onChange = [this] { txtYScale_Change(); };
  chkYScale.onClick = [this] { chkYScale_Click(); };
  txtXScale.onChange = [this] { txtXScale_Change(); };
  chkXScale.onClick = [this] { chkXScale_Click(); };
  chkVisibility.onClick = [this] { chkVisibility_Click(); };
  txtRotation.onChange = [this] { txtRotation_Change(); };
  chkRotation.onClick = [this] { chkRotation_Click(); };
  CboBlocReplacer.onClick = [this] { CboBlocReplacer_Click(); };
  BtnSelectName.onClick = [this] { BtnSelectName_Click(); };
  optZoneAll.onClick = [this] { optZoneAll_Click(); };
  BtnSelectZone.onClick = [this] { BtnSelectZone_Click(); };
  optZoneSelection.onClick = [this] { optZoneSelection_Click(); };
  lstDestination.onClick = [this] { lstDestination_Click(); };
  BtnClose.onClick = [this] { BtnClose_Click(); };
  BtnReplace.onClick = [this] { BtnReplace_Click(); };
}

// ---------------------------------------------------------------------------
// Set-up and block lists

void fmReplace::Form_Initialize() {
  // Every step runs even if an earlier one fails, but the order matters: ResetParams selects an
  // entry that FillVisibilityCombo must have added, and the steps after RefreshBlockLists need
  // filled lists.
  base::ResumeNext on;
  on([&] { host::SetupForm(*this); });
  on([&] { FillVisibilityCombo(); });
  on([&] { ResetParams(); });
  on([&] { RefreshBlockLists(); });
  // RefreshBlockLists switches all controls on or off alike, so the attribute box and the zone
  // button get their own state only after it.
  on([&] { CheckAttributeTransfer(); });
  on([&] { BtnSelectZone.setEnabled(optZoneSelection.value()); });
  // Runs lstDestination_Click: the first block's references become the selection.
  on([&] {
    if (lstDestination.listCount() > 0) lstDestination.setListIndex(0);
  });
}

void fmReplace::RefreshBlockLists() {
  try {
    // While this is 1, CboBlocReplacer_Click returns early, so a refill that touches the two
    // special entries starts no pick and no file dialog.
    Check1.setValue(1);
    // Only a block that has references can be replaced, while the replacement may be any block,
    // hence two lists.
    const acad::NameList inserted = acad::GetInsertedBlockNames();
    const acad::NameList all = acad::GetBlockNames();
    if (inserted && all) {
      // Comes before the filling: restoring the selection in lstDestination runs its click
      // handler, which then sets the attribute box and the zone button as they should be.
      EnableControls(true);
      FillListFromCollection(CboBlocReplacer, *all);
      FillListFromCollection(lstDestination, *inserted);
      Check1.setValue(0);
    } else {
      // Check1 stays at 1 and the lists keep what they held.
      ui::msgBox(lang::GetLngString(kMsgNoReference), user::Buttons::OK, user::Icon::Exclamation,
                 lang::GetLngString(kMsgTitle));
      EnableControls(false);
    }
  } catch (const base::Error& e) {
    ui::msgBox(std::string(kRefillError) + e.description());
    // Cleared here too, so that after an error the special entries of the combo still respond.
    Check1.setValue(0);
  }
}

void fmReplace::FillListFromCollection(ui::ListControl& ctl, const std::vector<std::string>& names) {
  // A combo may hold a text that is no entry, so its text is saved; a plain list has only its
  // chosen entry. Both are read before clear() empties the control.
  auto* combo = dynamic_cast<ui::ComboBox*>(&ctl);
  std::vector<std::string> saved;
  if (combo) {
    saved.push_back(combo->text());
  } else if (ctl.listIndex() >= 0) {
    saved.push_back(ctl.list(ctl.listIndex()));
  }
  ctl.clear();
  // In order already, each name goes last, with one comparison.
  for (const std::string& name : base::sortedIgnoreCase(names)) AddItemSorted(ctl, name);
  if (combo) {
    // These two go in last, at indexes 0 and 1. Added earlier, they would stand among the names in
    // an order that the search in AddItemSorted does not expect. The names {"b", "A"} end up as
    // "A" at index 2 and "b" at index 3.
    ctl.addItem("<<< " + lang::GetLngString(kMsgSelectEntry), kPickEntry);
    ctl.addItem(lang::GetLngString(kMsgBrowseEntry) + " >>>", kBrowseEntry);
  }
  RestoreListSelection(ctl, saved);
}

// `saved` stands for a collection keyed by its texts: the lookup ignores case.
void fmReplace::RestoreListSelection(ui::ListControl& ctl, const std::vector<std::string>& saved) {
  if (saved.empty()) return;
  auto* combo = dynamic_cast<ui::ComboBox*>(&ctl);
  const std::vector<std::string>& entries = ctl.entries();
  for (int i = 0; i < ctl.listCount(); ++i) {
    const std::string& entry = entries[static_cast<std::size_t>(i)];
    std::optional<std::string> found;
    for (const std::string& s : saved) {
      if (base::equalsIgnoreCase(s, entry)) {
        found = s;
        break;
      }
    }
    // An entry that matches no saved text is passed over, and if none matches, nothing is
    // restored.
    if (!found || found->empty()) continue;
    // The combo gets the saved spelling, not the one of the entry: with "door" saved and "DOOR" in
    // the list, it shows "door".
    if (combo)
      combo->setText(*found);
    else
      ctl.setListIndex(i);  // lstDestination_Click runs, as for a user's choice
  }
}

// Before the first entry that compares greater, found by binary search: the
// list is only ever built by this rule, so it is ordered by it.
void fmReplace::AddItemSorted(ui::ListControl& ctl, const std::string& text) {
  const std::vector<std::string>& entries = ctl.entries();
  // Shortcut for names that arrive in order: a text equal to or greater than the last entry is
  // appended without a search.
  if (entries.empty() || base::compareIgnoreCase(entries.back(), text) <= 0) {
    ctl.addItem(text, ctl.listCount());
    return;
  }
  // The lambda takes the searched text first and the entry second, as upper_bound requires. Adding
  // "B" to {"A", "C"} stops at "C" and inserts at index 1; a text equal to an entry goes after it.
  const auto at = std::upper_bound(entries.begin(), entries.end(), text,
                                   [](const std::string& t, const std::string& entry) {
                                     return base::compareIgnoreCase(entry, t) > 0;
                                   });
  ctl.addItem(text, static_cast<int>(at - entries.begin()));
}

// Sets all controls to one state and then corrects the exceptions. The handlers called at the end
// also rewrite the fields: an unticked box puts the "unchanged" text back, and a ticked one puts
// its default value back unless the focus fails first.
void fmReplace::EnableControls(bool enable) {
  base::ResumeNext on;
  for (ui::Control* c : controls()) {
    // Lines and the file dialog component have no enabled state.
    if (c->kind() == ui::Kind::Line || c->kind() == ui::Kind::CommonDialog) continue;
    on([&] { c->setEnabled(enable); });
  }
  // The user can close the dialog even when the drawing has nothing to replace.
  on([&] { BtnClose.setEnabled(true); });
  // Gives each override field back the state its box gives it.
  on([&] { chkRotation_Click(); });
  on([&] { chkVisibility_Click(); });
  on([&] { chkXScale_Click(); });
  on([&] { chkYScale_Click(); });
  on([&] { chkZScale_Click(); });
}

// ---------------------------------------------------------------------------
// The references to replace

void fmReplace::RefreshSelection() {
  // Refills the shared set with references of the block chosen in lstDestination and shows their
  // number. The option buttons decide the way, so a caller has to set them before the call.
  const cad::Filter filter = acad::BlockFilter(lstDestination.text());
  cad::SelectionSetPtr set = gSelSet();
  if (!set) base::raise(base::err::kObjectNotSet);
  if (optZoneSelection.value()) {
    // The dialog is modal and has to make way while the user selects in the drawing.
    hide();
    // Emptied first, so that references from an earlier choice are not replaced along with the new
    // ones.
    set->Clear();
    // Esc ends the selection with what was selected so far, possibly nothing.
    if (auto e = base::attempt([&] { set->SelectOnScreen(filter); });
        e && e->number() != cad::kErrInvalidInput)
      throw *e;
    // Set before the dialog returns, so it opens with the new count.
    LblNbrSelected.setCaption(countText(set->Count()));
    showModal(&host::Owner());
  } else {
    set->Clear();
    // For the whole drawing no user action is needed and the dialog stays on screen; the filter
    // alone limits what is taken.
    set->Select(5, filter);
    LblNbrSelected.setCaption(countText(set->Count()));
  }
}

void fmReplace::lstDestination_Click() {
  // A new source block may have no attributes, so the transfer is checked again.
  CheckAttributeTransfer();
  // A zone selected by hand belonged to the previous block, so a new name goes back to the whole
  // drawing. RefreshSelection reads this option and must come after it.
  optZoneAll.setValue(true);
  BtnSelectZone.setEnabled(false);
  RefreshSelection();
}

void fmReplace::optZoneAll_Click() {
  BtnSelectZone.setEnabled(false);
  RefreshSelection();
}

void fmReplace::optZoneSelection_Click() {
  BtnSelectZone.setEnabled(optZoneSelection.value());
  // Only the chosen option starts a selection on screen; a click event that finds it off just
  // disables the button.
  if (optZoneSelection.value()) RefreshSelection();
}

void fmReplace::BtnSelectZone_Click() {
  // RefreshSelection looks at the option, not at which button was pressed.
  optZoneSelection.setValue(true);
  RefreshSelection();
}

void fmReplace::BtnSelectName_Click() {
  hide();
  const cad::EntityPtr picked = acad::PickBlockReference(lang::GetLngString(kMsgPickToReplace));
  // Without a picked reference the list keeps its entry, and the dialog simply comes back.
  if (picked) {
    const std::string name = acad::Name(picked);
    // Selecting the entry runs lstDestination_Click, so the set and the count already fit the
    // picked block when the dialog returns. A name that is not in the list, compared exactly,
    // changes nothing.
    for (int i = 0; i < lstDestination.listCount(); ++i)
      if (base::equalsExact(lstDestination.list(i), name)) lstDestination.setListIndex(i);
  }
  showModal(&host::Owner());
}

// ---------------------------------------------------------------------------
// The replacement block and the attribute transfer

void fmReplace::CboBlocReplacer_Click() {
  // Done before the early return below, because an ordinary name also changes whether attributes
  // can be transferred.
  CheckAttributeTransfer();
  const int index = CboBlocReplacer.listIndex();
  // Names start at index 2, and -1 means that no entry is chosen; neither needs more than the
  // check above.
  if (Check1.value() == 1 || (index != kPickEntry && index != kBrowseEntry)) return;
  // The driver shows the dialog again and copies TxtBlocReplacer into the combo.
  hide();
  Check2.setValue(1);
  if (index == kPickEntry) {
    const cad::EntityPtr picked =
        acad::PickBlockReference(lang::GetLngString(kMsgPickReplacement));
    // If nothing is picked, TxtBlocReplacer keeps its previous name.
    if (picked) TxtBlocReplacer.setText(acad::Name(picked));
  } else {
    const std::string name = acad::BrowseBlockFile(CommonDialog1, "", "");
    CboBlocReplacer.setText(name);
    // Stored before the refill, because RestoreListSelection brings back only a text that is among
    // the new entries.
    TxtBlocReplacer.setText(CboBlocReplacer.text());
    RefreshBlockLists();
  }
}

// Offers the transfer only when both blocks have attributes, which it finds out by inserting a
// probe of each and deleting it again. It starts from the "off" state, so a failure at any step
// leaves the transfer off.
void fmReplace::CheckAttributeTransfer() {
  base::ResumeNext on;
  // Keeps the user's tick across the reset, but only for this call. Passing through a block
  // without attributes leaves the box at 0, so the next call remembers 0 and a later block with
  // attributes comes up unticked.
  const int remembered = ChkAttSet.value();
  on([&] { ChkAttSet.setEnabled(false); });
  on([&] { ChkAttSet.setValue(0); });
  on([&] { BtnAttSet.setEnabled(false); });
  // Without a block to replace there is nothing to compare, and no probe is inserted.
  if (lstDestination.listIndex() < 0) return;

  cad::EntityPtr source;
  cad::EntityPtr destination;
  on([&] { source = acad::InsertProbeBlock(lstDestination.text()); });
  on([&] { destination = acad::InsertProbeBlock(CboBlocReplacer.text()); });
  on([&] {
    if (!source || !destination) return;
    if (!acad::hasAttributes(source) || !acad::hasAttributes(destination)) return;
    ChkAttSet.setEnabled(true);
    ChkAttSet.setValue(remembered);
    if (ChkAttSet.value() == 1) BtnAttSet.setEnabled(true);
  });
  // Separate steps, so each probe that was inserted is removed whatever happened above, including
  // when the other one failed.
  if (source) on([&] { acad::Delete(source); });
  if (destination) on([&] { acad::Delete(destination); });
}

void fmReplace::ChkAttSet_Click() { BtnAttSet.setEnabled(ChkAttSet.value() == 1); }

// The default instance is the one whose rows BtnReplace_Click reads; another instance would leave
// the mapping unseen.
void fmReplace::BtnAttSet_Click() { ui::instance<fmAttSet>().showModal(&host::Owner()); }

// ---------------------------------------------------------------------------
// Insertion overrides

void fmReplace::FillVisibilityCombo() {
  cboVisibility.addItem(lang::GetLngString(kMsgVisible));
  cboVisibility.addItem(lang::GetLngString(kMsgNotVisible));
  cboVisibility.addItem(lang::GetLngString(kMsgUnchanged));
}

void fmReplace::ResetParams() {
  // This text is not a number, but CheckNumeric lets it pass because it tests a field only while
  // its box is ticked.
  txtRotation.setText(lang::GetLngString(kMsgUnchanged));
  cboVisibility.setListIndex(kVisibilityUnchanged);
  txtXScale.setText(lang::GetLngString(kMsgUnchanged));
  txtYScale.setText(lang::GetLngString(kMsgUnchanged));
  txtZScale.setText(lang::GetLngString(kMsgUnchanged));
  optZoneAll.setValue(true);
}

// The starting values are neutral: a rotation of 0 and, for the scales below, a factor of 1.
void fmReplace::chkRotation_Click() { UpdateParamField(chkRotation, txtRotation, "0"); }
void fmReplace::chkXScale_Click() { UpdateParamField(chkXScale, txtXScale, "1"); }
void fmReplace::chkYScale_Click() { UpdateParamField(chkYScale, txtYScale, "1"); }
void fmReplace::chkZScale_Click() { UpdateParamField(chkZScale, txtZScale, "1"); }

void fmReplace::chkVisibility_Click() {
  if (chkVisibility.value() == 0) {
    cboVisibility.setEnabled(false);
    cboVisibility.setListIndex(kVisibilityUnchanged);
  } else {
    cboVisibility.setEnabled(true);
    cboVisibility.setListIndex(kVisibilityOn);
    // The focus comes last here, so the entry is already set if the focus fails because the dialog
    // is hidden.
    cboVisibility.setFocus();
  }
}

// While the dialog is hidden the focus fails (error 5), which abandons the rest:
// the field is then enabled and keeps its text.
void fmReplace::UpdateParamField(ui::CheckBox& chk, ui::TextBox& txt, std::string_view defaultText) {
  if (chk.value() == 1) {
    // Enabled first, since a disabled field cannot take the focus.
    txt.setEnabled(true);
    txt.setFocus();
    txt.setText(std::string(defaultText));
  } else {
    txt.setEnabled(false);
    txt.setText(lang::GetLngString(kMsgUnchanged));
  }
}

void fmReplace::txtRotation_Change() { CheckNumeric(chkRotation, txtRotation); }
void fmReplace::txtXScale_Change() { CheckNumeric(chkXScale, txtXScale); }
void fmReplace::txtYScale_Change() { CheckNumeric(chkYScale, txtYScale); }
void fmReplace::txtZScale_Change() { CheckNumeric(chkZScale, txtZScale); }

void fmReplace::CheckNumeric(ui::CheckBox& chk, ui::TextBox& txt) {
  // Runs at each change of the text. It reports and returns the focus but does not undo the entry.
  if (chk.value() != 1 || base::isNumeric(txt.text())) return;
  ui::msgBox(lang::GetLngString(kMsgNotNumeric), user::Buttons::OK, user::Icon::Exclamation,
             acad::globals().AppName);
  txt.setFocus();
}

// ---------------------------------------------------------------------------
// The replacement

namespace {

// The position (from 1) of the first mapping row whose destination is `tag`,
// exactly; 0 when none. A row without a destination maps nothing.
int mappedRow(const ui::ListView& rows, const std::string& tag) {
  // The search goes from destination to source. With rows A to nothing, B to X and C to X, the tag
  // "X" gives 2 and the tag "Y" gives 0; the empty destination of A is never compared.
  for (int r = 1; r <= rows.rowCount(); ++r) {
    const std::string destination = rows.row(r).subItem(1);
    if (!destination.empty() && base::equalsExact(destination, tag)) return r;
  }
  return 0;
}

bool replaceable(const cad::EntityPtr& member) {
  if (!member || member->erased()) return false;
  bool reference = false;
  // If the type cannot be read, `reference` stays false and the member is skipped instead of
  // counted as failed.
  base::attempt([&] { reference = acad::ObjectName(member) == kBlockReference; });
  return reference;
}

}  // namespace

// A member that is not a block reference, or that is erased already (a second
// run without a new selection), is skipped. Any other turn that fails removes
// the reference it inserted and keeps the old one; the run goes on, and the
// closing box then counts the turns that failed.
void fmReplace::BtnReplace_Click() {
  // True for "visible" and false for any other entry; it is used only when the box is ticked and
  // the entry is not "unchanged".
  const bool visibility = cboVisibility.listIndex() == kVisibilityOn;
  const cad::SelectionSetPtr set = gSelSet();
  if (!set) base::raise(base::err::kObjectNotSet);
  const int n = set->Count();
  long failed = 0;
  for (int i = 0; i < n; ++i) {
    const cad::EntityPtr old = set->Item(i);
    if (!replaceable(old)) continue;

    // Declared outside the turn so that the failure branch can still reach a reference inserted
    // before the error.
    cad::EntityPtr created;
    const auto turn = base::attempt([&] {
      const base::Point point = acad::InsertionPoint(old);
      // The text is used, not the list index, so a name that is no entry of the list works as
      // well.
      const std::string name = CboBlocReplacer.text();
      const double xScale = acad::XScaleFactor(old);
      const double yScale = acad::YScaleFactor(old);
      const double zScale = acad::ZScaleFactor(old);
      const double rotation = acad::Rotation(old);
      // The new reference first takes all values of the old one; the ticked boxes then overwrite
      // single values, so an unticked one needs no code.
      created = acad::ModelSpace().InsertBlock(point, name, xScale, yScale, zScale, rotation);

      if (chkXScale.value() == 1) acad::SetXScaleFactor(created, base::Value(txtXScale.text()));
      if (chkYScale.value() == 1) acad::SetYScaleFactor(created, base::Value(txtYScale.text()));
      if (chkZScale.value() == 1) acad::SetZScaleFactor(created, base::Value(txtZScale.text()));
      if (chkRotation.value() == 1) acad::SetRotation(created, base::Value(txtRotation.text()));
      if (chkVisibility.value() == 1 && cboVisibility.listIndex() != kVisibilityUnchanged)
        acad::SetVisible(created, base::Value(visibility));

      // Both are tested because EnableControls can disable the box without unticking it.
      if (ChkAttSet.value() == 1 && ChkAttSet.enabled()) {
        const std::vector<base::ObjectPtr> oldAtts = acad::GetAttributes(old);
        const ui::ListView& rows = ui::instance<fmAttSet>().ListView1;
        for (const base::ObjectPtr& a : acad::GetAttributes(created)) {
          // Rows follow the attribute order of the old reference, so row p stands for oldAtts[p -
          // 1]. If row 2 has the destination "NUM", the new attribute "NUM" gets the text of
          // oldAtts[1]. A new attribute that no row names gives 0 and keeps its own text.
          const int p = mappedRow(rows, acad::TagString(a));
          // A row past the end of the old reference's attributes copies nothing.
          if (p > 0 && p <= static_cast<int>(oldAtts.size()))
            acad::SetTextString(a, base::Value(acad::TextString(oldAtts[p - 1])));
        }
      }
      // The last step of the turn: any error before it leaves the old reference in place. If the
      // deletion itself fails, the new reference is removed below, so the two do not stay on top
      // of each other.
      acad::Delete(old);
    });
    if (turn) {
      ++failed;
      // `created` is null when the insertion itself failed. An error during this removal is
      // ignored so that the loop goes on.
      if (created) base::attempt([&] { acad::Delete(created); });
      continue;
    }
    // Outside the turn on purpose of order: the old reference is gone by now, so a failing update
    // must not lead to the branch that deletes the new one.
    base::attempt([&] { acad::Update(created); });
  }

  // Skipped members do not count as failures, so a run over an empty set also ends with this box.
  if (failed == 0) {
    ui::msgBox(lang::GetLngString(kMsgDone), user::Buttons::OK, user::Icon::Information,
               lang::GetLngString(kMsgTitle));
  } else {
    ui::msgBox(lang::GetLngString(kMsgNotReplaced) + std::to_string(failed), user::Buttons::OK,
               user::Icon::Exclamation, lang::GetLngString(kMsgTitle));
  }
}

// Hiding keeps the instance with its lists and settings for the next time it is shown.
void fmReplace::BtnClose_Click() { hide(); }

}  // namespace replace
