// The insertion overrides and the replacement loop.
#include <cmath>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "replace_fixture.h"

namespace replace_test {
namespace {

// --- overrides

TEST_F(ReplaceTest, CheckingABoxUnlocksItsFieldWithItsDefault) {
  Insert({"A", {0, 0, 0}});
  // look stands between the two checks because the second one would move the focus on to the
  // rotation field.
  Run("check chkXScale\nlook\ncheck chkRotation\nuncheck chkXScale\nclick BtnClose\n");
  EXPECT_TRUE(Has("focus txtXScale"));
  EXPECT_FALSE(Dialog().txtXScale.enabled());
  // Unchecking puts the placeholder back as well as locking the field, so the default value does
  // not linger.
  EXPECT_EQ(Dialog().txtXScale.text(), "Conserver");
  EXPECT_TRUE(Dialog().txtRotation.enabled());
  EXPECT_EQ(Dialog().txtRotation.text(), "0");
  EXPECT_EQ(Count(kNotNumeric), 0);  // the defaults pass, "Conserver" is not checked
}

TEST_F(ReplaceTest, TheNumericCheckWarnsAtEveryChangeThatLeavesNoNumber) {
  Insert({"A", {0, 0, 0}});
  Run("check chkYScale\n"
      "clear txtYScale\nanswer OK\n"   // empty: not a number
      "type txtYScale 2\n"             // numeric: no message
      "type txtYScale x1\nanswer OK\nanswer OK\n"
      "click BtnClose\n");
  // One message for the cleared field and two for "x1", which is typed as "x" and then "x1",
  // neither a number. Each message needs its own answer in the script.
  EXPECT_EQ(Count(kNotNumeric), 3);
  EXPECT_EQ(Dialog().txtYScale.text(), "x1");  // left as typed
}

TEST_F(ReplaceTest, VisibilityBoxChoosesVisibleAndUncheckedKeepsIt) {
  Insert({"A", {0, 0, 0}});
  // look has to come while the dialog is still open, just after the box moves the focus.
  Run("check chkVisibility\nlook\nclick BtnClose\n");
  EXPECT_TRUE(Has("focus cboVisibility"));
  EXPECT_EQ(Dialog().cboVisibility.text(), "Visible");
  EXPECT_TRUE(Dialog().cboVisibility.enabled());
  // The second run works on the same dialog, so the box is still checked when the script unchecks
  // it.
  Run("uncheck chkVisibility\nclick BtnClose\n");
  EXPECT_EQ(Dialog().cboVisibility.text(), "Conserver");
  EXPECT_FALSE(Dialog().cboVisibility.enabled());
}

TEST_F(ReplaceTest, AFileChoiceKeepsTypedFieldsAndResetsTheVisibilityChoice) {
  Insert({"A", {0, 0, 0}});
  // Entry #1 is "Parcourir >>>", and the file line answers the file dialog it opens.
  Run("check chkXScale\ntype txtXScale 3\ncheck chkVisibility\nchoose cboVisibility \"Non visible\"\n"
      "choose CboBlocReplacer #1\nfile porte.dwg\nclick BtnClose\n");
  // The fields' handlers ran with the dialog hidden: the focus failed before the default.
  EXPECT_TRUE(Dialog().txtXScale.enabled());
  EXPECT_EQ(Dialog().txtXScale.text(), "3");
  // Index 0 is "Visible": the earlier choice "Non visible", index 1, is lost, whereas the typed
  // scale of 3 survives.
  EXPECT_EQ(Dialog().cboVisibility.listIndex(), 0);
  EXPECT_FALSE(Dialog().txtYScale.enabled());
  EXPECT_EQ(Count(kNotNumeric), 0);
}

// --- the loop

struct Placed {
  base::Point at;
  double xs, ys, zs, rotation;
};

// The point must match exactly, the scales within the few units in the last place that
// EXPECT_DOUBLE_EQ allows, and the rotation within 1e-12.
void ExpectPlaced(const cad::EntityPtr& ref, const Placed& p) {
  EXPECT_EQ(acad::InsertionPoint(ref), p.at);
  EXPECT_DOUBLE_EQ(acad::XScaleFactor(ref), p.xs);
  EXPECT_DOUBLE_EQ(acad::YScaleFactor(ref), p.ys);
  EXPECT_DOUBLE_EQ(acad::ZScaleFactor(ref), p.zs);
  EXPECT_NEAR(acad::Rotation(ref), p.rotation, 1e-12);
}

// The references of a block, ordered by X.
std::vector<cad::EntityPtr> ByX(std::vector<cad::EntityPtr> refs) {
  // std::sort does not keep the order of equal elements, so pairing the result with expected rows
  // needs distinct X values. The vector is taken by value, and the caller's order is untouched.
  std::sort(refs.begin(), refs.end(), [](const auto& a, const auto& b) {
    return acad::InsertionPoint(a).x < acad::InsertionPoint(b).x;
  });
  return refs;
}

// Three references of A with different points, scales, rotations and attribute values, so a value
// taken from the wrong reference is noticed. The third has a Y scale of 3 against 1 for X and Z,
// which also exposes swapped axes.
class LoopTest : public ReplaceTest {
 protected:
  LoopTest() {
    Insert({"A", {0, 0, 0}, 1, 1, 1, 0, {"1", "T1"}});
    Insert({"A", {10, 0, 0}, 2, 2, 2, 0.5, {"2", "T2"}});
    Insert({"A", {20, 5, 0}, 1, 3, 1, 1, {"3", "T3"}});
  }
  // Must repeat the constructor's insertions in order of X, because the tests compare kOld[i] with
  // element i of ByX.
  const std::vector<Placed> kOld = {
      {{0, 0, 0}, 1, 1, 1, 0}, {{10, 0, 0}, 2, 2, 2, 0.5}, {{20, 5, 0}, 1, 3, 1, 1}};
};

TEST_F(LoopTest, EveryReferenceIsReplacedAtItsPointScalesAndRotation) {
  Run("choose CboBlocReplacer B\nclick BtnReplace\nanswer OK\nclick BtnClose\n");
  EXPECT_EQ(Count(kDone), 1);
  // Replacing erases the old references; the new ones do not simply lie on top of them.
  EXPECT_TRUE(Selected("A").empty());
  const auto bs = ByX(Selected("B"));
  ASSERT_EQ(bs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ExpectPlaced(bs[i], kOld[i]);
    EXPECT_EQ(Values(bs[i]), (Names{"r?", "n0"}));  // defaults: no transfer
    EXPECT_TRUE(acad::Visible(bs[i]));
  }
  // The dialog stays as it was: the count and the list are not refreshed.
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  EXPECT_EQ(Entries(Dialog().lstDestination), (Names{"A"}));
}

TEST_F(LoopTest, CheckedOverridesReplaceTheOldValues) {
  Run("choose CboBlocReplacer B\n"
      "check chkXScale\ntype txtXScale 2\n"
      "check chkRotation\ntype txtRotation 1.5708\n"
      "check chkVisibility\nchoose cboVisibility \"Non visible\"\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  const auto bs = ByX(Selected("B"));
  ASSERT_EQ(bs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Unchecked fields still come from the old reference. The third, with scales 1, 3, 1 and
    // rotation 1, becomes 2, 3, 1 and 1.5708. The typed angle is used as it is, without
    // conversion.
    ExpectPlaced(bs[i], {kOld[i].at, 2, kOld[i].ys, kOld[i].zs, 1.5708});
    EXPECT_FALSE(acad::Visible(bs[i]));
  }
}

TEST_F(LoopTest, VisibilityLeftUnchangedWhenTheListSaysSo) {
  // The box is checked here, yet "Conserver" in the list still means no change: the list entry has
  // the last word.
  Run("choose CboBlocReplacer B\ncheck chkVisibility\nchoose cboVisibility Conserver\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  for (const auto& b : Selected("B")) EXPECT_TRUE(acad::Visible(b));
}

TEST_F(LoopTest, ACommaLocaleReadsTheScaleWithItsSeparator) {
  // The locale is set before the run because both the numeric check and the replacement read the
  // text with it.
  base::thread().locale = base::Locale(',', "");
  Run("choose CboBlocReplacer B\ncheck chkZScale\ntype txtZScale 2,5\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  // Typing passes through "2" and "2," before "2,5", so a trailing separator has to count as
  // numeric too.
  EXPECT_EQ(Count(kNotNumeric), 0);
  for (const auto& b : Selected("B")) EXPECT_DOUBLE_EQ(acad::ZScaleFactor(b), 2.5);
}

TEST_F(LoopTest, MappedValuesAreCopiedAndOtherAttributesKeepTheirDefaults) {
  // NUM -> REF; TYPE -> nothing.
  Run("choose CboBlocReplacer B\ncheck ChkAttSet\nclick BtnAttSet\n"
      "row ListView1 1\nchoose Combo2 REF\nclick OKButton\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  const auto bs = ByX(Selected("B"));
  ASSERT_EQ(bs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Tags(bs[i]), (Names{"REF", "NUM"}));
    // The old NUM values "1", "2", "3" arrive in REF. The new block has a NUM of its own, which
    // keeps "n0": equal tag names are not matched without a mapping row.
    EXPECT_EQ(Values(bs[i]), (Names{std::to_string(i + 1), "n0"}));
  }
}

TEST_F(LoopTest, TransferWithTheMappingNeverOpenedCopiesNothing) {
  Run("choose CboBlocReplacer B\ncheck ChkAttSet\nclick BtnReplace\nanswer OK\nclick BtnClose\n");
  for (const auto& b : Selected("B")) EXPECT_EQ(Values(b), (Names{"r?", "n0"}));
  // Reading the rows created the mapping dialog, with rows and no destination.
  ASSERT_TRUE(ui::exists<fmAttSet>());
  // One row for each attribute of A, NUM and TYPE.
  EXPECT_EQ(ui::instance<fmAttSet>().ListView1.rowCount(), 2);
}

TEST_F(LoopTest, AMappingLeftInPlaceWhileTheTransferIsOffCopiesNothing) {
  // The mapping is confirmed before the box is unchecked, so a destination is set and the box
  // alone prevents the copy.
  Run("choose CboBlocReplacer B\ncheck ChkAttSet\nclick BtnAttSet\n"
      "row ListView1 1\nchoose Combo2 REF\nclick OKButton\nuncheck ChkAttSet\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  for (const auto& b : Selected("B")) EXPECT_EQ(Values(b), (Names{"r?", "n0"}));
}

TEST_F(ReplaceTest, TheFirstRowNamingATagWins) {
  Insert({"S", {0, 0, 0}, 1, 1, 1, 0, {"first", "date", "third"}});
  // Row 3 gets its destination before row 1, so "first" in the result means that the row order
  // decides, not the order of the choices.
  Run("choose CboBlocReplacer D\ncheck ChkAttSet\nclick BtnAttSet\n"
      "row ListView1 3\nchoose Combo2 REF\nrow ListView1 1\nchoose Combo2 REF\nclick OKButton\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  const auto ds = Selected("D");
  ASSERT_EQ(ds.size(), 1u);
  EXPECT_EQ(Values(ds[0]), (Names{"first", "today"}));
}

TEST_F(ReplaceTest, AReferenceInALayoutIsReplacedInModelSpace) {
  // The pointer is kept so that the test can ask the old reference itself whether it was erased.
  const auto old = Insert({"A", {50, 40, 0}, 1, 1, 1, 0.25}, /*paper=*/true);
  Run("choose CboBlocReplacer B\nclick BtnReplace\nanswer OK\nclick BtnClose\n");
  const auto bs = Selected("B");
  ASSERT_EQ(bs.size(), 1u);
  ExpectPlaced(bs[0], {{50, 40, 0}, 1, 1, 1, 0.25});
  EXPECT_TRUE(old->erased());
  // A window takes model space only: a fresh dialog lists B and finds it there.
  ui::release<fmReplace>();
  // The window spans 49 to 52 by 38 to 42 and so contains the point (50, 40), which was carried
  // over unchanged from the layout.
  Run("click optZoneSelection\nwindow 49,38 52,42\nclick BtnClose\n");
  EXPECT_EQ(Dialog().lstDestination.text(), "B");
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "1");
}

// --- what a turn does when it cannot be done

TEST_F(LoopTest, AnEmptyOrUnknownNameKeepsTheOldReferencesAndCountsTheFailures) {
  // Each run starts with an empty set: choosing the block selects its references again.
  for (const char* script : {"clear CboBlocReplacer\n", "choose lstDestination A\ntype CboBlocReplacer Nope\n"}) {
    SCOPED_TRACE(script);
    // Clears the captured output; otherwise the second script would also count the message of the
    // first.
    out_.str("");
    Run(std::string(script) + "click BtnReplace\nanswer OK\nclick BtnClose\n");
    // A single message gives the total, one failure for each of the three references, and replaces
    // the success message.
    EXPECT_EQ(Count(NotReplaced(3)), 1);
    EXPECT_EQ(Count(kDone), 0);
    EXPECT_EQ(Selected("A").size(), 3u);
    EXPECT_TRUE(Selected("Nope").empty());
  }
}

TEST_F(LoopTest, ANonNumericOverrideRemovesTheNewReferenceAndKeepsTheOld) {
  // paste changes the text in one step and so warns once, where typing "deux" would warn at each
  // letter. The first answer is for that warning, the second for the failure message.
  Run("choose CboBlocReplacer B\ncheck chkXScale\npaste txtXScale deux\nanswer OK\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  EXPECT_EQ(Count(kNotNumeric), 1);
  EXPECT_EQ(Count(NotReplaced(3)), 1);
  EXPECT_EQ(Selected("A").size(), 3u);
  // The new reference exists before its overrides are applied, so a failing override has to take
  // it out again.
  EXPECT_TRUE(Selected("B").empty());
  for (const auto& a : Selected("A")) EXPECT_EQ(Values(a).size(), 2u);
}

TEST_F(LoopTest, ASecondReplaceWithoutNewSelectionSkipsTheErasedMembers) {
  Run("choose CboBlocReplacer B\nclick BtnReplace\nanswer OK\nclick BtnReplace\nanswer OK\n"
      "click BtnClose\n");
  // Erased members are neither replaced nor counted as failures, so the second pass also reports
  // success, and B stays at 3 instead of 6.
  EXPECT_EQ(Count(kDone), 2);
  EXPECT_EQ(Selected("B").size(), 3u);
  // The set is not emptied by the replacement: it still counts its three erased members.
  EXPECT_EQ(replace::gSelSet()->Count(), 3);
}

TEST_F(ReplaceTest, AMemberThatIsNoBlockReferenceIsSkipped) {
  Load("mixed.dxf");  // two references of A and a hatch whose pattern is named A
  Run("choose CboBlocReplacer B\nclick BtnReplace\nanswer OK\nclick BtnClose\n");
  // The count is 2 references + 1 hatch, because selection by name takes the hatch too. The loop
  // then passes over it without reporting a failure.
  EXPECT_EQ(Dialog().LblNbrSelected.caption(), "3");
  EXPECT_EQ(Count(kDone), 1);
  EXPECT_EQ(Selected("B").size(), 2u);
  const auto left = Selected("A");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(acad::ObjectName(left[0]), "AcDbHatch");
}

TEST_F(ReplaceTest, AMappingRowPastTheOldAttributesCopiesNothing) {
  Load("mixed.dxf");  // at (0,0): NUM 1, TYPE T1; at (5,0): only NUM 2
  Run("choose CboBlocReplacer B\ncheck ChkAttSet\nclick BtnAttSet\n"
      "row ListView1 1\nchoose Combo2 NUM\nrow ListView1 2\nchoose Combo2 REF\nclick OKButton\n"
      "click BtnReplace\nanswer OK\nclick BtnClose\n");
  EXPECT_EQ(Count(kDone), 1);
  const auto bs = ByX(Selected("B"));
  ASSERT_EQ(bs.size(), 2u);
  // Values follow the tags of B, REF then NUM, so TYPE's "T1" comes first and NUM's "1" second.
  EXPECT_EQ(Values(bs[0]), (Names{"T1", "1"}));
  // The second reference has no attribute for row 2, so REF keeps its default while row 1 still
  // copies "2". The run counts as a success.
  EXPECT_EQ(Values(bs[1]), (Names{"r?", "2"}));
}

}  // namespace
}  // namespace replace_test
