// The references to replace (block and zone) and the choice of the replacement
// block, with the availability of the attribute transfer.
#include <string>
#include <vector>

#include "replace_fixture.h"

namespace replace_test {
namespace {

// Replays scripts of user actions on the replacement dialog and then reads the dialog, the
// selection set and the transcript. The constructor fills the drawing first, because the run works
// on the document as it stands. Each script ends with a click on BtnClose, after which Dialog()
// still gives the state the run left behind. A is the block to replace at the start, so counts of
// 3 refer to its model space references unless a step narrows the zone or changes the block.
class SelectionTest : public ReplaceTest {
 protected:
  SelectionTest() {
    // Three of A, two of B and a line, all inside (-1,-2)-(7,5).
    for (double x : {0.0, 2.0, 4.0}) Insert({"A", {x, 0, 0}});
    // The B row sits at y = 3, so a window whose top is y = 2 misses it, while one reaching y = 5
    // takes it in. The references are kept because the pick scripts need their handles.
    for (double x : {0.0, 2.0}) bs.push_back(Insert({"B", {x, 3, 0}}));
    drawing_->ModelSpace().AddLine({0, 4.5, 0}, {4, 4.5, 0});
  }
  std::vector<cad::EntityPtr> bs;
};

// The window encloses six entities: three A, two B and the line. Only the three A may count, so a
// selection without the block filter would fail here.
TEST_F(SelectionTest, AWindowCountsOnlyTheReferencesOfTheBlockToReplace) {
  Run("click optZoneSelection\nwindow -1,-2 7,5\nclick BtnClose\n");
  EXPECT_TRUE(Has("prompt selection \"Select objects:\""));
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  EXPECT_EQ(replace::gSelSet()->Count(), 3);
  EXPECT_TRUE(Dialog().BtnSelectZone.enabled());
  // Hidden for the selection, then shown again inside the handler.
  EXPECT_EQ(Count("hide fmReplace"), 2);
}

// The first window takes the A at x = 0 and x = 2, the second only the one at x = 4. A count of 1
// shows that the set is emptied in between; adding to it would give 3.
TEST_F(SelectionTest, TheZoneButtonSelectsAgainFromScratch) {
  Run("click optZoneSelection\nwindow -1,-2 3,2\n"
      "click BtnSelectZone\nwindow 3,-2 5,2\nclick BtnClose\n");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "1");
  EXPECT_EQ(replace::gSelSet()->Count(), 1);
}

// Giving up the selection does not bring back the earlier count of 3. The set still exists and is
// empty, so its Count() can be read.
TEST_F(SelectionTest, AbandonedOnScreenSelectionShowsAnEmptyCount) {
  Run("click optZoneSelection\ncancel\nclick BtnClose\n");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "0");
  EXPECT_EQ(replace::gSelSet()->Count(), 0);
}

// A is the current block already, yet choosing it again drops the window's two references and
// counts all three.
TEST_F(SelectionTest, ChoosingTheBlockSwitchesTheZoneBackToTheWholeDrawing) {
  Run("click optZoneSelection\nwindow -1,-2 3,2\nchoose lstDestination A\nclick BtnClose\n");
  EXPECT_TRUE(Dialog().optZoneAll.value());
  EXPECT_FALSE(Dialog().BtnSelectZone.enabled());
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
}

TEST_F(SelectionTest, ChoosingTheWholeDrawingAgainSelectsEveryReference) {
  Run("click optZoneSelection\nwindow -1,-2 3,2\nclick optZoneAll\nclick BtnClose\n");
  EXPECT_FALSE(Dialog().BtnSelectZone.enabled());
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  EXPECT_EQ(replace::gSelSet()->Count(), 3);
}

// The zone is narrowed beforehand to show that the pick resets it too: picking one B counts both
// of them, not just the one picked.
TEST_F(SelectionTest, PickingAReferenceChoosesItsBlockInTheWholeDrawing) {
  Run("click optZoneSelection\nwindow -1,-2 3,2\n"
      "click BtnSelectName\npick " + bs[0]->handle() + "\nclick BtnClose\n");
  EXPECT_TRUE(Has("prompt entity \"Sélectionner une occurence de bloc du groupe à remplacer : \""));
  EXPECT_EQ(Dialog().lstDestination.text(), "B");
  EXPECT_TRUE(Dialog().optZoneAll.value());
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "2");
}

// The second show line is the dialog coming back after the pick was given up, with block and count
// as they were.
TEST_F(SelectionTest, AGivenUpPickKeepsTheChoice) {
  Run("click BtnSelectName\ncancel\nanswer Cancel\nclick BtnClose\n");
  EXPECT_EQ(Dialog().lstDestination.text(), "A");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  EXPECT_EQ(Count("show fmReplace \"Tarnwickstole 1.0 : Remplacement de blocs\""), 2);
}

// Three references in model space and one in paper space make 4.
TEST_F(SelectionTest, TheWholeDrawingTakesTheReferencesOfTheLayoutsToo) {
  Insert({"A", {50, 50, 0}}, /*paper=*/true);
  Run("click BtnClose\n");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "4");
}

// Uses the bare fixture, since the references SelectionTest inserts are not wanted here. The
// leading * of *U1 acts as a wildcard, so the filter also takes names ending in U1: one *U1 and
// two MENU1 make 3. MENU1 has no wildcard and gives only its own 2.
TEST_F(ReplaceTest, AnAnonymousNameSelectsEveryBlockItsPatternFits) {
  Load("anonymous.dxf");  // *U1 once; MENU1, which *U1 fits as a pattern, twice
  Run("click BtnClose\n");
  ASSERT_EQ(Dialog().lstDestination.text(), "*U1");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  Run("choose lstDestination MENU1\nclick BtnClose\n");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "2");
}

// --- the replacement block

TEST_F(SelectionTest, PickingTheReplacementBlockPutsItsNameInTheCombo) {
  // #0 chooses the combo's entry by index; entry 0 starts a pick on screen and entry 1, used
  // further down, the choice of a file.
  Run("choose CboBlocReplacer #0\npick " + bs[1]->handle() + "\nclick BtnClose\n");
  EXPECT_TRUE(Has("prompt entity \"Sélectionner le bloc de remplacement :\""));
  EXPECT_EQ(Dialog().CboBlocReplacer.text(), "B");
  EXPECT_EQ(Dialog().TxtBlocReplacer.text(), "B");
  EXPECT_EQ(Dialog().Check2.value(), 0);
  // Shown again by the driver.
  EXPECT_EQ(Count("show fmReplace \"Tarnwickstole 1.0 : Remplacement de blocs\""), 2);
}

// C is chosen between the two picks, so the final B can only come from the earlier pick and not
// from the entry chosen last.
TEST_F(SelectionTest, AGivenUpPickBringsBackTheLastPickedName) {
  Run("choose CboBlocReplacer #0\npick " + bs[1]->handle() +
      "\nchoose CboBlocReplacer C\nchoose CboBlocReplacer #0\ncancel\nanswer Cancel\nclick BtnClose\n");
  EXPECT_EQ(Dialog().CboBlocReplacer.text(), "B");
}

// The zone is narrowed first so that the reset caused by refilling the lists can be seen: the
// count goes from the window's 2 back to 3.
TEST_F(SelectionTest, BrowsingADrawingFileDefinesTheBlockAndListsIt) {
  Run("click optZoneSelection\nwindow -1,-2 3,2\n"
      "choose CboBlocReplacer #1\nfile porte.dwg\nclick BtnClose\n");
  EXPECT_TRUE(Has("file open \"\" \"Dessin bloc AutoCAD (*.dwg)|*.dwg\" \"\""));
  EXPECT_EQ(Dialog().CboBlocReplacer.text(), "porte");
  const auto& entries = Dialog().CboBlocReplacer.entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "porte"), entries.end());
  // The new block joins the replacement choices but not the blocks to replace.
  EXPECT_EQ(Entries(Dialog().lstDestination), (Names{"A", "B"}));
  EXPECT_TRUE(Selected("porte").empty());  // only the definition stays
  // The refill chose the block to replace again, in the whole drawing.
  EXPECT_TRUE(Dialog().optZoneAll.value());
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  EXPECT_EQ(Dialog().Check1.value(), 0);
  EXPECT_EQ(Dialog().Check2.value(), 0);
}

// B is chosen first, so the empty text shows that a cancelled file choice does not fall back on
// the previous name, unlike a given-up pick.
TEST_F(SelectionTest, ACancelledFileChoiceEmptiesTheName) {
  Run("choose CboBlocReplacer B\nchoose CboBlocReplacer #1\ncancel\nclick BtnClose\n");
  EXPECT_EQ(Dialog().CboBlocReplacer.text(), "");
}

// One script and the state it must leave. The script omits the closing click, which the loop
// appends.
struct TransferCase {
  const char* script;
  // Expected value of ChkAttSet, 1 when checked.
  int checked;
  // Whether ChkAttSet can be used, which depends on the pair of blocks.
  bool enabled;
  // Whether BtnAttSet can be used; in these cases that takes a checked ChkAttSet as well as a
  // suitable pair.
  bool settings;
};

// A stays the block to replace throughout, so the replacement block alone decides: B and S allow
// the transfer, C does not.
TEST_F(SelectionTest, TheTransferIsOfferedOnlyWhenBothBlocksHaveAttributes) {
  const TransferCase cases[] = {
      {"choose CboBlocReplacer C\n", 0, false, false},
      {"choose CboBlocReplacer B\n", 0, true, false},
      {"choose CboBlocReplacer B\ncheck ChkAttSet\n", 1, true, true},
      // Checked for an earlier pair with attributes: kept.
      {"choose CboBlocReplacer B\ncheck ChkAttSet\nchoose CboBlocReplacer S\n", 1, true, true},
      // Cleared by a pair without, and not given back later.
      {"choose CboBlocReplacer B\ncheck ChkAttSet\nchoose CboBlocReplacer C\n"
       "choose CboBlocReplacer B\n",
       0, true, false},
      // A typed name is not checked by itself.
      {"choose CboBlocReplacer C\ntype CboBlocReplacer B\n", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Starts each case with a new dialog; otherwise a check mark left by one case would carry over
    // into the next.
    ui::release<fmReplace>();
    Run(std::string(c.script) + "click BtnClose\n");
    EXPECT_EQ(Dialog().ChkAttSet.enabled(), c.enabled);
    EXPECT_EQ(Dialog().ChkAttSet.value(), c.checked);
    EXPECT_EQ(Dialog().BtnAttSet.enabled(), c.settings);
  }
  // The probes never stay in the drawing.
  EXPECT_EQ(Selected("A").size(), 3u);
  // All the cases share one drawing, so a probe left by any of them would raise these counts above
  // what the constructor inserted.
  EXPECT_EQ(Selected("B").size(), 2u);
  EXPECT_TRUE(Selected("C").empty());
  EXPECT_TRUE(Selected("S").empty());
}

}  // namespace
}  // namespace replace_test
