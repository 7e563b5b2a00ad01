// The extraction dialog: the pick, the three-way prompt, the on-screen
// selection, the list, the erase and the close.
#include <memory>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "exchange_fixture.h"

namespace exchange_test {
namespace {

// Plays scripted sessions of fmExtract and checks both the transcript they leave, through Has and
// Count, and the state of the dialog's controls. A script is consumed in order, so each pick,
// select or answer has to follow the click that asks for it. The usual path is BtnNew, a pick that
// fixes the block and the columns, the fmBMessage prompt, then a selection that fills ListView2.
// CheckBox1 carries the saved state between steps: at 0, BtnClose asks its question, and at 1 it
// doesn't.
const std::string kPickPrompt = "prompt entity \"Sélectionner l'étiquette à détailler :\"";
const std::string kClosePrompt =
    Message("Tarnwickstole", "none", "YesNo",
            "Les données actuelles n'ont pas été enrégistrées.\r\nVoulez vous les enrégistrer?");
const std::string kShown = "show fmExtract \"Tarnwickstole 1.0 : Extraction des données des blocs\"";
// The last two titles must stay Calque and Couleur, because WithTags cuts the list just before
// them.
const Names kPlainTitles = {"N°",     "X insertion", "Y insertion", "Z insertion", "Ech. X",
                            "Ech. Y", "Ech. Z",      "Rotation",    "Calque",      "Couleur"};

// Attribute columns go between Rotation and Calque: {"NUM"} gives the first 8 titles, NUM, then
// the last 2, so 11 in all.
Names WithTags(const Names& tags) {
  Names t(kPlainTitles.begin(), kPlainTitles.end() - 2);
  t.insert(t.end(), tags.begin(), tags.end());
  t.push_back("Calque");
  t.push_back("Couleur");
  return t;
}

class ExtractTest : public ExchangeTest {
 protected:
  ExtractTest() {
    // Two of Repère and one of Plain, all within (-1,-1)-(12,12).
    r1 = Insert({"Repère", {1, 2, 0}, 1, 1, 1, 0, {"A1"}});
    // The scales 2, 3 and 4 differ so that a mix-up of those columns shows in the row; r1 has 1 in
    // all three.
    r2 = Insert({"Repère", {5, 6, 1.5}, 2, 3, 4, 1.5, {"A2"}});
    plain = Insert({"Plain", {10, 10, 0}});
    acad::SetLayer(r2, base::Value("REPERES"));
    acad::SetColor(r2, base::Value(3));
    // Not a block reference: when it is part of a selection, it must give no row.
    line = drawing_->ModelSpace().AddLine({0, 0, 0}, {3, 3, 0});
  }
  static std::string Pick(const cad::EntityPtr& e) { return "pick " + e->handle() + "\n"; }
  // Keeps the order of the argument, which the expected row order depends on.
  static std::string Select(const std::vector<cad::EntityPtr>& es) {
    std::string s = "select";
    for (const auto& e : es) s += " " + e->handle();
    return s + "\n";
  }
  // Runs the command and ends it through the close box, which releases the
  // dialog without erasing it: the instance is kept here to be read.
  std::shared_ptr<fmExtract> ExtractAndLeave(std::string_view script) {
    // Must be taken before the run: the close box releases the dialog, and a later call to
    // Extraction() would build a new one with an empty list.
    auto kept = ui::instancePtr<fmExtract>();
    Extract(std::string(script) + "close\n");
    return kept;
  }
  cad::EntityPtr r1, r2, plain, line;
};

// Four entities are selected but only r2 and r1 are of the picked block. The rows follow the
// selection, and their numbers count kept rows only: r1 is fourth in the selection and gets "2".
TEST_F(ExtractTest, NouveauListsTheSelectedReferencesOfThePickedBlockInTheSetsOrder) {
  const auto f = ExtractAndLeave("click BtnNew\n" + Pick(r1) + "look\nclick OKButton\n" +
                                 Select({r2, plain, line, r1}));
  EXPECT_TRUE(Has(kPickPrompt));
  EXPECT_TRUE(Has("show fmBMessage \"Tarnwickstole 1.0 : Message\""));
  EXPECT_TRUE(Has("  Label1 label visible enabled at 120 240 6495 255 "
                  "\"Vous avez selectionné le bloc 'Repère'\""));
  EXPECT_TRUE(Has("look fmBMessage \"Tarnwickstole 1.0 : Message\" at"));
  EXPECT_TRUE(Has("focus OKButton"));
  EXPECT_TRUE(Has("prompt selection \"Select objects:\""));
  EXPECT_EQ(f->Label1.caption(), "Repère");
  EXPECT_EQ(Titles(f->ListView2), WithTags({"NUM"}));
  EXPECT_EQ(f->ListView2.column(1).width, 400);
  for (int c = 2; c <= f->ListView2.columnCount(); ++c) EXPECT_EQ(f->ListView2.column(c).width, 700);
  EXPECT_EQ(Rows(f->ListView2),
            (std::vector<Names>{{"1", "5", "6", "1.5", "2", "3", "4", "1.5", "A2", "REPERES", "3"},
                                {"2", "1", "2", "0", "1", "1", "1", "0", "A1", "0", "256"}}));
  EXPECT_EQ(f->CheckBox1.value(), 0);
  // Hidden for the pick and shown again inside the handler.
  EXPECT_EQ(Count(kShown), 2);
}

// The cells hold at most 15 significant digits: 1.5707963267948966 rounds to 1.57079632679490 and
// loses its final zero. A small value such as 0.00001 turns to exponent form, and the decimal
// comma comes from the thread's locale, which is therefore set before the run.
TEST_F(ExtractTest, CellsAreTheDefaultNumberTextsOfTheUsersLocale) {
  base::thread().locale = base::Locale(',', "");
  acad::SetInsertionPoint(r1, {12.5, 7, 0});
  acad::SetRotation(r1, base::Value(1.5707963267948966));
  acad::SetXScaleFactor(r1, base::Value(0.00001));
  acad::SetYScaleFactor(r1, base::Value(-2.25));
  const auto f = ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click OKButton\n" + Select({r1}));
  EXPECT_EQ(Rows(f->ListView2), (std::vector<Names>{{"1", "12,5", "7", "0", "1E-05", "-2,25", "1",
                                                     "1,5707963267949", "A1", "0", "256"}}));
}

TEST_F(ExtractTest, WithoutSelectionSetNouveauCreatesSelx0AndLeavesIt) {
  ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click OKButton\n" + Select({r1}));
  EXPECT_EQ(SetNames(), (Names{"Selx0"}));
  EXPECT_EQ(drawing_->SelectionSets().Item(0)->Count(), 1);
}

// The set is filled beforehand, so a count of 1 with r2 in it shows that the old contents went
// first. No Selx0 appears beside SS1.
TEST_F(ExtractTest, TheDrawingsFirstSetIsClearedAndReused) {
  auto ss1 = drawing_->SelectionSets().Add("SS1");
  ss1->Select(5, cad::Filter{});
  ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click OKButton\n" + Select({r2}));
  EXPECT_EQ(SetNames(), (Names{"SS1"}));
  ASSERT_EQ(ss1->Count(), 1);
  EXPECT_EQ(ss1->Item(0), r2);
}

// The first BtnNew fills the list and the second is escaped at its pick. The three showings are
// the start of the command and the return from each BtnNew.
TEST_F(ExtractTest, CancelAtTheFirstPickKeepsTheListNameAndMark) {
  const auto f = ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click OKButton\n" + Select({r1}) +
                                 "click BtnNew\ncancel\nanswer Cancel\n");
  EXPECT_EQ(f->Label1.caption(), "Repère");
  EXPECT_EQ(f->ListView2.rowCount(), 1);
  EXPECT_EQ(f->CheckBox1.value(), 0);
  EXPECT_EQ(Count(kShown), 3);
}

// Three picks are made: r1, plain, then an escape. The name and columns are those of plain, the
// last pick that succeeded, and the mark is still 1 because no selection was reached.
TEST_F(ExtractTest, RecommencerThenCancelLeavesTheFirstBlocksColumnsAndNoRows) {
  const auto f = ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click BtnSelect\n" + Pick(plain) +
                                 "click BtnSelect\ncancel\nanswer Cancel\n");
  EXPECT_EQ(Count(kPickPrompt), 3);
  EXPECT_EQ(f->Label1.caption(), "Plain");
  EXPECT_EQ(Titles(f->ListView2), kPlainTitles);
  EXPECT_EQ(f->ListView2.rowCount(), 0);
  EXPECT_EQ(f->CheckBox1.value(), 1);
}

TEST_F(ExtractTest, AnnulerLeavesTheColumnsAndNoRowsWithTheMarkUnchanged) {
  const auto f = ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click CancelButton\n");
  EXPECT_FALSE(Has("prompt selection"));
  EXPECT_EQ(Titles(f->ListView2), WithTags({"NUM"}));
  EXPECT_EQ(f->ListView2.rowCount(), 0);
  EXPECT_EQ(f->CheckBox1.value(), 1);
}

// The "close" in this script goes to the prompt; the one ExtractAndLeave adds goes to fmExtract.
TEST_F(ExtractTest, ThePromptsCloseBoxGoesOnAsZoneDeReference) {
  // A first answer "0" stays in the prompt's box until the close box releases it.
  const auto f = ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click BtnSelect\n" + Pick(r1) +
                                 "close\n" + Select({r1, r2}));
  EXPECT_EQ(f->ListView2.rowCount(), 2);
  EXPECT_EQ(f->CheckBox1.value(), 0);
}

// A block without attributes adds no column, and a tag that occurs twice gets two columns.
// CancelButton ends each run before the selection, since only the titles matter here.
TEST_F(ExtractTest, ColumnsFollowThePickedReferencesAttributes) {
  struct Case {
    const char* block;
    Names titles;
  };
  const Case cases[] = {
      {"Plain", kPlainTitles},
      {"ABA", WithTags({"A", "B", "A"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const auto ref = Insert({c.block, {20, 20, 0}});
    const auto f = ExtractAndLeave("click BtnNew\n" + Pick(ref) + "click CancelButton\n");
    EXPECT_EQ(Titles(f->ListView2), c.titles);
    acad::Delete(ref);
  }
}

TEST_F(ExtractTest, LayerAndColourFollowEachReferencesOwnLastAttribute) {
  // "Tag#" is a pattern: it selects Tag1 (one attribute) and Tag2 (four), not itself.
  const auto picked = Insert({"Tag#", {20, 0, 0}, 1, 1, 1, 0, {"a", "b", "c"}});
  const auto fewer = Insert({"Tag1", {22, 0, 0}, 1, 1, 1, 0, {"f"}});
  const auto more = Insert({"Tag2", {24, 0, 0}, 1, 1, 1, 0, {"m1", "m2", "m3", "m4"}});
  const auto f = ExtractAndLeave("click BtnNew\n" + Pick(picked) + "click OKButton\n" +
                                 Select({picked, fewer, more}));
  // Each row writes its own attributes, then layer and colour, whatever the titles say. Of the 13
  // columns, 8 are fixed: Tag1 adds f, "0" and "256" and leaves two cells empty, while Tag2 adds
  // four values and the layer, which leaves no column for its colour.
  EXPECT_EQ(Titles(f->ListView2), WithTags({"A", "B", "A"}));
  EXPECT_EQ(Rows(f->ListView2),
            (std::vector<Names>{{"1", "22", "0", "0", "1", "1", "1", "0", "f", "0", "256", "", ""},
                                {"2", "24", "0", "0", "1", "1", "1", "0", "m1", "m2", "m3", "m4",
                                 "0"}}));
}

// The mark drops to 0 even though nothing was selected, so BtnClose asks about an empty list.
TEST_F(ExtractTest, AnEscapedSelectionGivesNoRowsAndAnUnsavedMark) {
  Extract("click BtnNew\n" + Pick(r1) + "click OKButton\ncancel\nlook\nclick BtnClose\nanswer No\n");
  EXPECT_TRUE(Has("  CheckBox1 checkbox hidden enabled at 960 6120 1335 255 \"CheckBox1\" value 0"));
  EXPECT_EQ(Count(kClosePrompt), 1);
}

// BtnErase clears the name, columns and rows but not the unsaved state. BtnClose only hides the
// dialog, so the second command meets the same instance and the same mark; the count of 2 covers
// both runs.
TEST_F(ExtractTest, EffacerEmptiesTheListButTheCloseStillAsks) {
  Extract("click BtnNew\n" + Pick(r1) + "click OKButton\n" + Select({r1}) +
          "click BtnErase\nlook\nclick BtnClose\nanswer No\n");
  EXPECT_TRUE(Has("  Label1 label visible enabled at 1320 240 6975 255 \"\""));
  EXPECT_EQ(Count(kClosePrompt), 1);
  EXPECT_EQ(Extraction().ListView2.columnCount(), 0);
  EXPECT_EQ(Extraction().ListView2.rowCount(), 0);
  // "No" left the mark off: the next command asks again, with an empty list.
  Extract("click BtnClose\nanswer No\n");
  EXPECT_EQ(Count(kClosePrompt), 2);
}

// CancelButton leaves columns behind with the mark at 1, which gives BtnClose something to erase
// without a reason to ask.
TEST_F(ExtractTest, FermerWithTheMarkOnErasesAndHidesWithoutAQuestion) {
  Extract("click BtnNew\n" + Pick(r1) + "click CancelButton\nclick BtnClose\n");
  EXPECT_EQ(Count(kClosePrompt), 0);
  EXPECT_FALSE(Extraction().visible());
  EXPECT_EQ(Extraction().ListView2.columnCount(), 0);
  EXPECT_EQ(Extraction().Label1.caption(), "");
  EXPECT_EQ(Extraction().CheckBox1.value(), 1);
}

TEST_F(ExtractTest, TheDialogsCloseBoxDropsTheListWithoutAQuestion) {
  ExtractAndLeave("click BtnNew\n" + Pick(r1) + "click OKButton\n" + Select({r1}));
  EXPECT_EQ(Count(kClosePrompt), 0);
  // Has to come before the next lines, since Extraction() itself creates an instance when there is
  // none.
  EXPECT_FALSE(ui::exists<fmExtract>());
  EXPECT_EQ(Extraction().ListView2.rowCount(), 0);  // a new instance
  EXPECT_EQ(Extraction().CheckBox1.value(), 1);
}

}  // namespace
}  // namespace exchange_test
