// The insertion loop, the insertion parameters and the leader rule.
#include <cmath>
#include <numbers>

#include "labels_fixture.h"

namespace labels_test {
namespace {

// Scripts the insertion button and checks the references, leader lines, prompts and counter it
// leaves. For each label the loop asks the insertion point, the orientation if wanted, the picks
// its attributes need and finally the leader's points, then starts over until a cancel or a
// refused insertion. Script answers must follow that order. The later tests cover the rule that
// decides whether a leader may start at the selection point, which depends on the modes held in
// AttData. Parameters and the last pick point outlast a label, so earlier steps can change what
// later ones ask.
constexpr const char* kInsertion = "prompt point \"Indiquer le point d'insertion du bloc :\"";
constexpr const char* kOrientation = "prompt angle \"Indiquer l'orientation :\"";
constexpr const char* kLeaderStart = "prompt point \"Indiquer le 1er point de la ligne de repère :\"";
// Expected lines add " base " and the leader's start to this text, which shows where the second
// point is measured from.
constexpr const char* kLeaderEnd = "prompt point \"Indiquer le 2è point de la ligne de repère :\"";
constexpr const char* kObject = "prompt entity \"Selectionner le contour ou l'objet. \"";
constexpr const char* kPoint = "prompt point \"Selectionner le point à repérer. \"";

// Loads a block and turns the leader off, so that each label asks only its point.
constexpr const char* kNoLeader = "click BtnParametre\nuncheck CheckBox2\nclick OKButton\n";

TEST_F(LabelsTest, CancellingTheFirstInsertionPointPlacesNothingAndKeepsTheCounter) {
  Dialog().TxtCompt.setText("5");
  Run("choose Combo2 Etiq2\nclick BtnInserer\ncancel\nclick OKButton\n");
  EXPECT_EQ(Dialog().TxtCompt.text(), "5");
  EXPECT_EQ(References("Etiq2").size(), 1u);  // the fixture's own
  EXPECT_EQ(Prompts(), (Names{kInsertion}));
  EXPECT_EQ(Count("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""), 2);
}

TEST_F(LabelsTest, CounterNumbersTheLabelsAndANewRunGoesOnFromIt) {
  Dialog().TxtCompt.setText("5");
  Run(std::string("choose Combo2 Vide\n") + kNoLeader +
      "click BtnInserer\npoint 100,0\npoint 110,0\ncancel\nclick OKButton\n");
  // The field holds the next number to give: labels 5 and 6 were placed, so it reads 7.
  EXPECT_EQ(Dialog().TxtCompt.text(), "7");
  EXPECT_EQ(References("Vide").size(), 2u);
  // No parameters are set this time: the leader stays off from the first run, so one point still
  // completes a label.
  Run("click BtnInserer\npoint 120,0\ncancel\nclick OKButton\n");
  EXPECT_EQ(Dialog().TxtCompt.text(), "8");
  EXPECT_EQ(References("Vide").size(), 3u);
}

TEST_F(LabelsTest, ACounterThatIsNoNumberStartsAtOne) {
  Dialog().TxtCompt.setText("abc");
  Run(std::string("choose Combo2 Vide\n") + kNoLeader + "click BtnInserer\npoint 1,1\ncancel\n"
      "click OKButton\n");
  // The unreadable text counts as 1 for the label placed, and the field then moves on to 2.
  EXPECT_EQ(Dialog().TxtCompt.text(), "2");
}

TEST_F(LabelsTest, BlockWithoutAttributesIsPlacedAtEveryPointWithoutValuePrompts) {
  Run(std::string("choose Combo2 Vide\n") + kNoLeader +
      "click BtnInserer\npoint 100,0\npoint 100,10\ncancel\nclick OKButton\n");
  EXPECT_EQ(Prompts(), (Names{kInsertion, kInsertion, kInsertion}));
  const auto refs = References("Vide");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(acad::InsertionPoint(refs[0]), (base::Point{100, 0, 0}));
  EXPECT_EQ(acad::InsertionPoint(refs[1]), (base::Point{100, 10, 0}));
}

TEST_F(LabelsTest, ScalesAndRotationComeFromTheParameters) {
  // The typed scales are read with the thread's separator, so "1,5" gives 1.5 only under a comma
  // locale.
  base::thread().locale = base::Locale(',', "");
  Run("choose Combo2 Vide\nclick BtnParametre\nuncheck CheckBox2\ntype Text1 1,5\ntype Text2 2\n"
      "type Text3 abc\ntype Text4 90\nclick OKButton\nclick BtnInserer\npoint 100,0\ncancel\n"
      "click OKButton\n");
  const auto refs = References("Vide");
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_DOUBLE_EQ(acad::XScaleFactor(refs[0]), 1.5);
  EXPECT_DOUBLE_EQ(acad::YScaleFactor(refs[0]), 2);
  EXPECT_DOUBLE_EQ(acad::ZScaleFactor(refs[0]), 0);  // not a number: 0, as it stands
  // Text4 is in degrees and the reference's rotation in radians: 90 becomes pi / 2.
  EXPECT_DOUBLE_EQ(acad::Rotation(refs[0]), std::numbers::pi / 2);
}

TEST_F(LabelsTest, OrientationOnScreenReplacesTheTypedRotation) {
  // The 90 is typed before CheckBox1 is ticked, because ticking it disables Text4. If the typed
  // angle were still used, the result would be pi / 2 instead of pi / 6.
  Run("choose Combo2 Vide\nclick BtnParametre\nuncheck CheckBox2\ntype Text4 90\ncheck CheckBox1\n"
      "click OKButton\nclick BtnInserer\npoint 100,0\nangle 30\ncancel\nclick OKButton\n");
  EXPECT_TRUE(Has("prompt angle \"Indiquer l'orientation :\" base 100,0,0"));
  const auto refs = References("Vide");
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_NEAR(acad::Rotation(refs[0]), std::numbers::pi / 6, 1e-12);
}

TEST_F(LabelsTest, CancelledOrientationPlacesNothingAndEndsTheLoop) {
  Run("choose Combo2 Vide\nclick BtnParametre\ncheck CheckBox1\nclick OKButton\n"
      "click BtnInserer\npoint 100,0\ncancel\nclick OKButton\n");
  // The orientation is asked before the reference is created, so a cancel there has nothing to
  // undo and the counter stays at 1.
  EXPECT_TRUE(References("Vide").empty());
  EXPECT_TRUE(Lines().size() == 1);  // the fixture's line only
  EXPECT_EQ(Prompts(), (Names{kInsertion, std::string(kOrientation) + " base 100,0,0"}));
  EXPECT_EQ(Dialog().TxtCompt.text(), "1");
}

TEST_F(LabelsTest, RefusedInsertionEndsTheLoop) {
  Run("choose Combo2 Vide\nclick OKButton\n");
  // Insertion takes the block's name from this caption, so changing it after the load makes the
  // insertion fail. The script has no cancel: the loop must end by itself for the last click to
  // reach the main dialog.
  Dialog().Label2.setCaption("Nothing");
  Run("click BtnInserer\npoint 100,0\nclick OKButton\n");
  EXPECT_EQ(Prompts(), (Names{kInsertion}));
  EXPECT_TRUE(References("Vide").empty());
}

TEST_F(LabelsTest, EveryAttributeGetsTheValueOfItsMode) {
  // Defaults have to be in place before the script chooses the modes, since that choice copies
  // them into the rows. Here the counter starts at 1 with step 1, and lengths get two decimals.
  SetDefaults(10, {"N°", "", "", "1", "1"});
  SetDefaults(4, {"L=", " m", "2", "", ""});
  Run(std::string("choose Combo2 Etiq3\nchoose Combo1 \"Incrément Auto\"\nrow ListView1 2\n"
                  "choose Combo1 \"Longueur Auto Monoclic\"\nrow ListView1 3\ntype Text1 typed\n") +
      kNoLeader + "click BtnInserer\npoint 100,0\npick 5,0\npoint 100,10\npick 41,0\ncancel\n"
      "click OKButton\n");
  const auto refs = References("Etiq3");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(Values(refs[0]), (Names{"N°1", "L=10.00 m", "typed"}));
  // The counter row has stepped once since the first label, the length comes from a new pick (2 *
  // pi, shown as 6.28), and the typed text is the same on both.
  EXPECT_EQ(Values(refs[1]), (Names{"N°2", "L=6.28 m", "typed"}));
  EXPECT_EQ(Prompts(), (Names{kInsertion, kObject, kInsertion, kObject, kInsertion}));
}

TEST_F(LabelsTest, PicksComeInAttributeOrderAfterTheOrientation) {
  Run("choose Combo2 Etiq2\nchoose Combo1 \"Longueur Auto Monoclic\"\nrow ListView1 2\n"
      "choose Combo1 \"Abscisse X Auto\"\nclick BtnParametre\nuncheck CheckBox2\ncheck CheckBox1\n"
      "click OKButton\nclick BtnInserer\npoint 100,0\nangle 0\npick 5,0\npoint 7,8\ncancel\n"
      "click OKButton\n");
  EXPECT_EQ(Prompts(), (Names{kInsertion, std::string(kOrientation) + " base 100,0,0", kObject,
                              kPoint, kInsertion}));
  const auto refs = References("Etiq2");
  ASSERT_EQ(refs.size(), 2u);
  // refs[0] is the reference already in the drawing. Attribute 1 takes the length 10 of the picked
  // object, attribute 2 the X of point 7,8.
  EXPECT_EQ(Values(refs[1]), (Names{"10", "7"}));
}

TEST_F(LabelsTest, LeaderFromTheSelectionPointStartsWhereTheObjectWasPicked) {
  Run("choose Combo2 Solo\nchoose Combo1 \"Aire Auto Monoclic\"\nclick BtnParametre\n"
      "click Option2\nclick OKButton\nclick BtnInserer\npoint 100,0\npick 22,0\npoint 90,5\n"
      "cancel\nclick OKButton\n");
  EXPECT_EQ(Prompts(),
            (Names{kInsertion, kObject, std::string(kLeaderEnd) + " base 22,0,0", kInsertion}));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // lines[0] belongs to the drawing. The new line starts at the pick made for the area, which is
  // why only its end was asked.
  EXPECT_EQ(acad::Get(lines[1], "StartPoint"), acad::ToValue({22, 0, 0}));
  EXPECT_EQ(acad::Get(lines[1], "EndPoint"), acad::ToValue({90, 5, 0}));
}

TEST_F(LabelsTest, LeaderFromANewPointAsksTwoMorePointsForEachLabel) {
  Run("choose Combo2 Solo\nclick BtnInserer\npoint 100,0\npoint 1,1\npoint 2,2\npoint 100,10\n"
      "point 3,3\npoint 4,4\ncancel\nclick OKButton\n");
  EXPECT_EQ(Prompts(), (Names{kInsertion, kLeaderStart, std::string(kLeaderEnd) + " base 1,1,0",
                              kInsertion, kLeaderStart, std::string(kLeaderEnd) + " base 3,3,0",
                              kInsertion}));
  EXPECT_EQ(Lines().size(), 3u);
  // The leader's start is saved as the pick point, so after two labels it holds the second start,
  // 3,3.
  EXPECT_EQ(labels::PickPoint(), (base::Point{3, 3, 0}));
}

TEST_F(LabelsTest, LeaderFromTheSelectionPointWithNoPickEverAsksItsStart) {
  Run("choose Combo2 Solo\nclick BtnParametre\nclick Option2\nclick OKButton\nclick BtnInserer\n"
      "point 100,0\npoint 1,1\npoint 2,2\npoint 100,10\npoint 3,3\ncancel\nclick OKButton\n");
  // The second label starts its leader where the first one did.
  EXPECT_EQ(Prompts(), (Names{kInsertion, kLeaderStart, std::string(kLeaderEnd) + " base 1,1,0",
                              kInsertion, std::string(kLeaderEnd) + " base 1,1,0", kInsertion}));
  // The start typed for label one, 1,1, became the pick point and is not cleared between labels,
  // so label two asks one point less. Two leaders join the fixture's line.
  EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(LabelsTest, CancelledLeaderKeepsTheLabelAndEndsTheLoop) {
  Run("choose Combo2 Solo\nclick BtnInserer\npoint 100,0\ncancel\nclick BtnInserer\npoint 100,10\n"
      "point 1,1\ncancel\nclick OKButton\n");
  // The reference is placed before its leader is asked, so it survives a cancel at the leader's
  // start (first pass) or at its end (second pass). The counter moves on only after the leader.
  EXPECT_EQ(References("Solo").size(), 2u);
  EXPECT_EQ(Lines().size(), 1u);
  // Both passes numbered their label 1: the one placed last is given again.
  EXPECT_EQ(Dialog().TxtCompt.text(), "1");
  EXPECT_EQ(Count(kLeaderStart), 2);
  EXPECT_EQ(Count(std::string(kLeaderEnd) + " base 1,1,0"), 1);
}

TEST_F(LabelsTest, AnAttributeTheListHasNoRowForKeepsItsDefaultText) {
  Run("choose Combo2 Etiq2\ntype Text1 first\nclick OKButton\n");
  // The list still has the two rows of "Etiq2" while the block now inserted has three attributes.
  // Rows are matched by position, so the third finds none and keeps "a?".
  Dialog().Label2.setCaption("Etiq3");
  Run(std::string(kNoLeader) + "click BtnInserer\npoint 100,0\ncancel\nclick OKButton\n");
  const auto refs = References("Etiq3");
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(Values(refs[0]), (Names{"first", "b0", "a?"}));
}

// ---------------------------------------------------------------------------
// The leader rule

struct RuleCase {
  std::vector<int> modes;  // of the rows of Etiq3
  // Whether Option2 stays chosen; when false, the choice falls back to Option1 with a warning.
  bool kept;
};

// The contour modes 5, 7 and 9 are refused even alone. Two automatic values are refused too, as
// with 1 and 4. A mode of -1 counts as one: accepted alone, refused beside 12.
const RuleCase kRules[] = {
    {{0, 0, 0}, true},  {{1, 0, 0}, true},  {{0, 0, 10}, true}, {{-1, 0, 0}, true},
    {{5, 0, 0}, false}, {{0, 7, 0}, false}, {{0, 0, 9}, false}, {{1, 4, 0}, false},
    {{-1, 12, 0}, false},
};

TEST_F(LabelsTest, LeaderRuleKeepsTheSelectionPointOnlyForOneAutomaticValueAndNoContour) {
  Run("choose Combo2 Etiq3\nclick OKButton\n");
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(::testing::PrintToString(c.modes));
    for (int col = 0; col < 3; ++col)
      labels::AttData().set(labels::att::kMode, col,
                            base::Value(static_cast<std::int16_t>(c.modes[static_cast<std::size_t>(col)])));
    // Starting from Option1 makes the later choice of Option2 a real change, which is what sets
    // off the rule.
    Params().Option1.setValue(true);
    const int before = Count(kLeaderWarning);
    // The warning waits for an answer, so one is queued only for the cases that should raise it.
    Script(c.kept ? "" : "answer OK\n");
    Params().Option2.setValue(true);
    EXPECT_EQ(Params().Option2.value(), c.kept);
    EXPECT_EQ(Params().Option1.value(), !c.kept);
    EXPECT_EQ(Count(kLeaderWarning), before + (c.kept ? 0 : 1));
  }
}

TEST_F(LabelsTest, ModeChangeAppliesTheLeaderRuleAtOnceOnlyWithTheSelectionPoint) {
  Run("choose Combo2 Etiq3\nclick BtnParametre\nclick Option2\nclick OKButton\n"
      "choose Combo1 \"Aire Auto Polyclic\"\nanswer OK\nchoose Combo1 \"Aire Auto Monoclic\"\n"
      "click OKButton\n");
  // The Polyclic mode raises the warning while the main dialog is open. Going back to a Monoclic
  // mode does not choose Option2 again.
  EXPECT_EQ(Count(kLeaderWarning), 1);
  EXPECT_TRUE(Params().Option1.value());
  EXPECT_FALSE(Params().Option2.value());
}

TEST_F(LabelsTest, ChoosingANewPointRunsTheRuleWhichThenDoesNothing) {
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Aire Auto Polyclic\"\nclick BtnParametre\n"
      "click Option1\nclick OKButton\nclick OKButton\n");
  // A Polyclic mode alone would be refused with Option2, but with Option1 there is nothing to
  // correct.
  EXPECT_FALSE(Has("Erreur"));
  EXPECT_TRUE(Params().Option1.value());
}

TEST_F(LabelsTest, LeaderAndOrientationChecksEnableTheirFields) {
  Run("click OKButton\n");
  fmParamIns& p = Params();
  p.Option2.setValue(true);
  p.Text4.setText("45");
  p.CheckBox2.setValue(0);
  EXPECT_FALSE(p.Option1.enabled());
  EXPECT_FALSE(p.Option2.enabled());
  // Unticking CheckBox2 disables the two options without changing which one is chosen, so ticking
  // it again brings back the earlier choice.
  EXPECT_TRUE(p.Option2.value());
  p.CheckBox2.setValue(1);
  EXPECT_TRUE(p.Option1.enabled());
  EXPECT_TRUE(p.Option2.enabled());
  p.CheckBox1.setValue(1);
  EXPECT_FALSE(p.Text4.enabled());
  EXPECT_EQ(p.Text4.text(), "45");
  p.CheckBox1.setValue(0);
  EXPECT_TRUE(p.Text4.enabled());
}

TEST_F(LabelsTest, SecondCommandBeforeALoadFindsEveryRowInModeZero) {
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Abscisse X Auto\"\nrow ListView1 2\n"
      "choose Combo1 \"Longueur Auto Polyclic\"\nrow ListView1 1\nclick OKButton\n");
  Run("click BtnParametre\nclick Option2\nclick OKButton\nclick OKButton\n");
  // The first session left modes 1 and 5, which the rule would refuse. The new command starts from
  // a table of one column, so Option2 is accepted.
  EXPECT_EQ(labels::AttData().columns(), 1);
  EXPECT_TRUE(Params().Option2.value());
  EXPECT_FALSE(Has("Erreur"));
}

}  // namespace
}  // namespace labels_test
