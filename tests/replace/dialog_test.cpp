// The replacement dialog's design, its block lists and the command's driver.
#include <string>
#include <vector>

#include "base/compare.h"
#include "host/Registration.h"
#include "platform/ui/services.h"
#include "platform/ui/view.h"
#include "replace_fixture.h"
#include "support/design_check.h"

namespace replace_test {
namespace {

using system_test::ExpectDesign;
using system_test::UntabbedDesignRow;

// Lines give their bounding box.
const UntabbedDesignRow kReplaceDesign[] = {
    {"Check2", "checkbox", "", "Check2", true, false, 6360, 60, 855, 195},
    {"Check1", "checkbox", "", "Check1", true, false, 5340, 60, 915, 195},
    {"CommonDialog1", "filedialog", "", "", true, false, 0, 0, 0, 0},
    {"Frame2", "frame", "", "Bloc de remplacement", true, true, 3540, 180, 3615, 3645},
    {"Picture2", "picture", "Frame2", "", true, true, 120, 240, 3435, 3375},
    {"ChkAttSet", "checkbox", "Picture2", "Transcription de valeurs d'attributs", false, true, 60,
     2880, 1515, 435},
    {"BtnAttSet", "button", "Picture2", "Parametrer", true, true, 1620, 2940, 1695, 375},
    {"TxtBlocReplacer", "textbox", "Picture2", "", true, false, 1440, 180, 1155, 285},
    {"txtZScale", "textbox", "Picture2", "Conserver", false, true, 1620, 2520, 1695, 345},
    {"chkZScale", "checkbox", "Picture2", "Echelle en Z", true, true, 60, 2520, 1215, 255},
    {"cboVisibility", "dropdownlist", "Picture2", "", false, true, 1620, 1260, 1695, 315},
    {"txtYScale", "textbox", "Picture2", "Conserver", false, true, 1620, 2100, 1695, 345},
    {"chkYScale", "checkbox", "Picture2", "Echelle en Y", true, true, 60, 2100, 1215, 255},
    {"txtXScale", "textbox", "Picture2", "Conserver", false, true, 1620, 1680, 1695, 345},
    {"chkXScale", "checkbox", "Picture2", "Echelle en X", true, true, 60, 1680, 1215, 255},
    {"chkVisibility", "checkbox", "Picture2", "Visibilité", true, true, 60, 1260, 1215, 255},
    {"txtRotation", "textbox", "Picture2", "Conserver", false, true, 1620, 840, 1695, 345},
    {"chkRotation", "checkbox", "Picture2", "Rotation", true, true, 60, 840, 1215, 255},
    {"CboBlocReplacer", "combo", "Picture2", "", true, true, 1200, 60, 2115, 315},
    {"Label5", "label", "Picture2", "Nom du bloc", true, true, 60, 120, 1335, 255},
    {"Line1", "line", "Picture2", "", true, true, 60, 720, 3240, 0},
    {"Label1", "label", "Picture2", "Paramètres d'insertion ( Cocher pour modifier )", true, true,
     60, 480, 3315, 255},
    {"Frame1", "frame", "", "Blocs à remplacer", true, true, 120, 180, 3255, 3645},
    {"Picture1", "picture", "Frame1", "", true, true, 120, 240, 3075, 3285},
    {"BtnSelectName", "button", "Picture1", "Sélectionner", true, true, 1620, 0, 1335, 375},
    {"optZoneAll", "option", "Picture1", "Tout le dessin", true, true, 60, 2580, 2775, 195},
    {"BtnSelectZone", "button", "Picture1", "Sélectionner", false, true, 1620, 2880, 1335, 375},
    {"optZoneSelection", "option", "Picture1", "Sélection", true, true, 60, 2940, 1395, 195},
    {"lstDestination", "listbox", "Picture1", "", true, true, 60, 480, 2895, 1620},
    {"Line2", "line", "Picture1", "", true, true, 60, 2460, 2900, 0},
    {"Label4", "label", "Picture1", "Zone de référence", true, true, 60, 2220, 2535, 195},
    {"Label3", "label", "Picture1", "Nom de bloc", true, true, 60, 180, 1515, 255},
    {"BtnClose", "button", "", "Fermer", true, true, 5820, 3960, 1335, 375},
    {"BtnReplace", "button", "", "Remplacer", true, true, 4380, 3960, 1335, 375},
    {"Label2", "label", "", "Nombre de blocs à remplacer :", true, true, 120, 4020, 2175, 255},
    {"LblNbrSelected", "label", "", "0", true, true, 2340, 4020, 975, 255},
};

// The rows are in creation order, not in reading order, so a control that is added needs its row
// at the matching place in the table. The values, sorting and tab order checked after ExpectDesign
// are not part of those rows.
TEST_F(ReplaceTest, DesignHasTheThirtySixControlsInCreationOrder) {
  fmReplace form;  // not a default instance: no set-up runs
  EXPECT_EQ(form.caption(), "Remplacement de blocs");
  EXPECT_EQ(form.tag(), "012");
  EXPECT_EQ(form.helpContextID(), 101200);
  EXPECT_EQ(form.scaleWidth(), 7320);
  EXPECT_EQ(form.scaleHeight(), 4425);
  EXPECT_EQ(form.borderStyle(), ui::BorderStyle::Fixed);
  ExpectDesign(form, kReplaceDesign);
  // Exactly one of the two zone options starts chosen, so the dialog begins with the whole
  // drawing.
  EXPECT_TRUE(form.optZoneAll.value());
  EXPECT_FALSE(form.optZoneSelection.value());
  EXPECT_EQ(form.Check1.value(), 0);
  EXPECT_EQ(form.Check2.value(), 0);
  EXPECT_EQ(form.ChkAttSet.value(), 0);
  EXPECT_TRUE(form.lstDestination.sorted());
  EXPECT_TRUE(form.CboBlocReplacer.sorted());
  EXPECT_EQ(form.CboBlocReplacer.style(), ui::ComboStyle::Editable);
  EXPECT_FALSE(form.cboVisibility.sorted());
  // First in the tab order, which is where the next test expects the focus when the dialog opens.
  EXPECT_EQ(form.BtnReplace.tabIndex(), 0);
  EXPECT_EQ(form.BtnClose.tabIndex(), 1);
}

TEST_F(ReplaceTest, OpensWithTheFocusOnReplaceAndHelpTopicOfTheDialog) {
  ui::setHelpFile("Tarnwickstole.chm");
  Insert({"A", {0, 0, 0}});
  // The script is the user's input while the dialog is open. F1 is pressed in a list, and the
  // topic that comes up is the form's own, 101200.
  Run("look\nkey lstDestination F1\nclick BtnClose\n");
  EXPECT_TRUE(Has("focus BtnReplace"));
  EXPECT_TRUE(Has("help \"Tarnwickstole.chm\" 101200"));
  // Closing hides the dialog but keeps the instance, so it can be inspected after Run. At run time
  // the design caption has the program's name and version put in front.
  EXPECT_EQ(Dialog().caption(), "Tarnwickstole 1.0 : Remplacement de blocs");
}

TEST_F(ReplaceTest, ListsSortNamesIgnoringCaseAfterTheTwoSpecialEntries) {
  Insert({"beta", {0, 0, 0}});
  Insert({"Alpha", {3, 0, 0}});
  Insert({"gamma", {6, 0, 0}});
  Run("click BtnClose\n");
  // This list holds names with references in the drawing, so the fixture's other blocks, such as B
  // and C, are absent here although the replacement list offers them.
  EXPECT_EQ(Entries(Dialog().lstDestination), (Names{"Alpha", "beta", "gamma"}));
  // Unused is defined and never inserted: only the replacement list has it.
  EXPECT_EQ(Entries(Dialog().CboBlocReplacer),
            (Names{"<<< Sélectionner", "Parcourir >>>", "A", "Alpha", "B", "beta", "C", "D", "gamma",
                   "S", "Unused"}));
  // The first listed block is chosen at once, with its references in the whole drawing.
  EXPECT_EQ(Dialog().lstDestination.text(), "Alpha");
  // One reference of Alpha was inserted, and the label and the selection set have to agree on it.
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "1");
  EXPECT_EQ(replace::gSelSet()->Count(), 1);
  EXPECT_EQ(Dialog().Check1.value(), 0);
  EXPECT_EQ(Dialog().cboVisibility.entries(), (Names{"Visible", "Non visible", "Conserver"}));
  // Counted from 0, so the entry chosen at the start is Conserver.
  EXPECT_EQ(Dialog().cboVisibility.listIndex(), 2);
}

// Traced: b; then B goes behind its equal, giving b B; a goes in front; C goes last; A goes behind
// a. The result is a A b B C, so equal names keep the order in which they were added.
TEST_F(ReplaceTest, AddItemSortedPutsAnEqualNameAfterTheOthers) {
  fmReplace form;
  for (const char* name : {"b", "B", "a", "C", "A"}) fmReplace::AddItemSorted(form.lstDestination, name);
  EXPECT_EQ(Entries(form.lstDestination), (Names{"a", "A", "b", "B", "C"}));
}

// Names that compare equal while differing in case, width, ligatures or accents
// written apart, and names that sort before the combo box's special entries.
TEST_F(ReplaceTest, TheListsHoldTheNamesAsAddingThemOneByOneDoes) {
  const Names names = {"bloc", "BLOC", "\xef\xbc\xa2\xef\xbc\xac\xef\xbc\xaf\xef\xbc\xa3", "Zeta",
                       "é", "e\xcc\x81", "É", "e", "œuvre", "OEUVRE", "ß", "SS", "ss", "_a",
                       "!x", "10", "2", "a b", "ab", "a-b", "Bloc", "zeta"};
  // The expected order is built here by plain insertion, independent of the form's code, and then
  // compared with both ways of filling a list.
  Names walked;
  for (const std::string& name : names) {
    // Stays at the end when no entry is greater, which also covers the empty list.
    auto at = walked.end();
    for (auto it = walked.begin(); it != walked.end(); ++it) {
      // Strictly greater: equal names are passed over, so a new name lands behind its equals. With
      // >= it would land in front of them and reverse their order.
      if (base::compareIgnoreCase(*it, name) > 0) {
        at = it;
        break;
      }
    }
    walked.insert(at, name);
  }
  fmReplace form;
  form.FillListFromCollection(form.lstDestination, names);
  EXPECT_EQ(Entries(form.lstDestination), walked);
  form.FillListFromCollection(form.CboBlocReplacer, names);
  // The special entries are not sorted with the names. They stay at the top even though a name
  // such as !x would sort before them.
  Names combo = {"<<< Sélectionner", "Parcourir >>>"};
  combo.insert(combo.end(), walked.begin(), walked.end());
  EXPECT_EQ(Entries(form.CboBlocReplacer), combo);
  // A second form, so that the one-by-one additions start from an empty list.
  fmReplace oneByOne;
  for (const std::string& name : names) fmReplace::AddItemSorted(oneByOne.lstDestination, name);
  EXPECT_EQ(Entries(oneByOne.lstDestination), walked);
}

TEST_F(ReplaceTest, RefillSelectsAgainTheEntryThatDiffersOnlyInCase) {
  Insert({"A", {0, 0, 0}});
  Insert({"B", {3, 0, 0}});
  Run("choose lstDestination B\nclick BtnClose\n");
  // The new names differ from the chosen B in case alone. b is the second entry, so falling back
  // to the first one would show a instead.
  Dialog().FillListFromCollection(Dialog().lstDestination, {"a", "b"});
  EXPECT_EQ(Dialog().lstDestination.text(), "b");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "1");
}

TEST_F(ReplaceTest, NoBlockReferenceLeavesOnlyCloseEnabled) {
  // Nothing was inserted, so the message comes up while the dialog opens; its answer therefore
  // stands before look in the script.
  Run("answer OK\nlook\nclick BtnClose\n");
  EXPECT_TRUE(Has("focus BtnClose"));
  EXPECT_TRUE(Has(Message("Quillarven 1.0", "exclamation",
                          "Aucune référence de bloc n'a été trouvée dans ce dessin")));
  for (const ui::Control* c : Dialog().controls()) {
    // Lines and the file dialog are left out of the enabled check.
    if (c->kind() == ui::Kind::Line || c->kind() == ui::Kind::CommonDialog) continue;
    SCOPED_TRACE(c->name());
    // Compares addresses: the expected value is true for BtnClose and false for every other
    // control that is checked.
    EXPECT_EQ(c->enabled(), c == &Dialog().BtnClose);
  }
  // In the tests where blocks were found, Check1 is 0; here it is set to 1.
  EXPECT_EQ(Dialog().Check1.value(), 1);
  EXPECT_EQ(Dialog().txtRotation.text(), "Conserver");
  EXPECT_EQ(Dialog().txtXScale.text(), "Conserver");
  EXPECT_EQ(Dialog().txtYScale.text(), "Conserver");
  EXPECT_EQ(Dialog().txtZScale.text(), "Conserver");
  EXPECT_TRUE(Dialog().lstDestination.entries().empty());
}

TEST_F(ReplaceTest, ErrorWhileRefillingShowsTheFixedEnglishMessage) {
  Insert({"A", {0, 0, 0}});
  // A first normal run builds the dialog and fills its lists, so there is old content for the
  // failed refresh to keep.
  Run("click BtnClose\n");
  // The refresh is called directly and not through Run, so the answer to its message box has to be
  // supplied beforehand.
  Script("answer OK\n");
  // Without a document the refresh cannot read the drawing and ends in its error message.
  acad::globals().AcadDoc = nullptr;
  Dialog().RefreshBlockLists();
  EXPECT_TRUE(Has("\"The following error has occurred trying to replace a block: "));
  EXPECT_EQ(Dialog().Check1.value(), 0);
  // The entry from the first run is still there: a failed refresh does not empty the list.
  EXPECT_EQ(Entries(Dialog().lstDestination), (Names{"A"}));
}

// --- the driver

TEST_F(ReplaceTest, WithoutSelectionSetTheCommandCreatesSS1) {
  Insert({"A", {0, 0, 0}});
  Run("click BtnClose\n");
  // The drawing had no selection set, so the one listed here was added by the command.
  EXPECT_EQ(SetNames(), (Names{"SS1"}));
  EXPECT_EQ(replace::gSelSet()->Name(), "SS1");
  // Fermer ends the command at once: one show, one hide.
  EXPECT_EQ(Count("show fmReplace \"Tarnwickstole 1.0 : Remplacement de blocs\""), 1);
  EXPECT_EQ(Count("hide fmReplace"), 1);
}

TEST_F(ReplaceTest, TheDrawingsFirstSetIsClearedAndUsedWhateverItsName) {
  Insert({"A", {0, 0, 0}});
  Insert({"B", {3, 0, 0}});
  auto other = drawing_->SelectionSets().Add("Other");
  // Uses the set before the command runs, so the checks below also show that earlier content does
  // not add to the count.
  other->Select(5, cad::Filter{});
  Run("click BtnClose\n");
  EXPECT_EQ(SetNames(), (Names{"Other"}));
  // Compares the set itself and not its name, so a new set that was also called Other would fail.
  EXPECT_EQ(replace::gSelSet(), other);
  // A is the first name in the list and is chosen on opening. Its single reference is counted, and
  // that of B is not.
  EXPECT_EQ(other->Count(), 1);  // the references of A only
}

// The first run leaves 3 in the label, for the references at x = 0, 3 and 6. In the second run the
// label still shows that number although the set holds nothing, so the label must not be read as
// the size of the set.
TEST_F(ReplaceTest, ASecondRunReusesTheDialogWithItsCountWhileTheSetIsEmpty) {
  for (double x : {0.0, 3.0, 6.0}) Insert({"A", {x, 0, 0}});
  Run("click BtnClose\n");
  Run("click BtnReplace\nanswer OK\nclick BtnClose\n");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  EXPECT_EQ(replace::gSelSet()->Count(), 0);
  EXPECT_EQ(Selected("A").size(), 3u);
  EXPECT_EQ(Count(kDone), 1);
}

TEST_F(ReplaceTest, RegisterWiresCodeOneAndReleasesOnlyTheReplacementDialog) {
  replace::Register();
  // An ASSERT, because the command is called through this pointer further down.
  ASSERT_NE(host::registeredCommand("1"), nullptr);
  // The attribute dialog has no release entry of its own after Register.
  EXPECT_EQ(host::registeredDialogRelease("fmAttSet"), nullptr);
  Insert({"A", {0, 0, 0}});
  // The command is started through its registered function and not through Run, so the script has
  // to be in place first.
  Script("click BtnClose\n");
  (*host::registeredCommand("1"))();
  // Creates the second dialog, so that the last check can show that it outlives the release of the
  // first.
  ui::instance<fmAttSet>();
  const auto* release = host::registeredDialogRelease("fmReplace");
  ASSERT_NE(release, nullptr);
  (*release)();
  // Closing alone would leave the instance in existence; it is the release function that destroys
  // it.
  EXPECT_FALSE(ui::exists<fmReplace>());
  EXPECT_TRUE(ui::exists<fmAttSet>());
}

}  // namespace
}  // namespace replace_test
