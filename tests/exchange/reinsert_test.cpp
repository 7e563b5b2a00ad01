// The re-insertion command's driver and dialog lifecycle, and the block choice.
#include <algorithm>
#include <string>
#include <vector>

#include "acad/mFunc.h"
#include "base/compare.h"
#include "reinsert_fixture.h"

namespace exchange_test {
namespace {

const std::string& kShown = kReInsertShown;
// Built at start-up from kFixtures, which is defined in a header included above and is therefore
// initialised first.
const std::string kPoteau = kFixtures + "/Poteau.dwg";

// --- the driver and the lifecycle

TEST_F(ReInsertTest, FermerRightAwayEndsTheCommandAfterOneShowing) {
  ReInsert("click BtnClose\n");
  // One showing and one hide: after Fermer the driver must not show the dialog again, as it does
  // after a pick.
  EXPECT_EQ(Count(kShown), 1);
  EXPECT_EQ(Count("hide fmReInsert"), 1);
  EXPECT_TRUE(ReInsertion().Hidden);
  EXPECT_EQ(RowNames(ReInsertion().ListView1), kParameters);
}

TEST_F(ReInsertTest, APickHidesTheDialogAndTheDriverBringsItBackWithTheBlockChosen) {
  // The reference has to exist before the script runs, because the pick names it by its handle.
  const auto ref = Insert({"TwoTags", {3, 3, 0}});
  // Entry #0 is "<<< Sélectionner", which starts a pick instead of choosing a block. The look
  // comes after the pick and so records the second showing.
  ReInsert("choose Combo1 #0\npick " + ref->handle() + "\nlook\nclick BtnClose\n");
  EXPECT_TRUE(Has("prompt entity \"Sélectionner le bloc à insérer :\""));
  EXPECT_EQ(Count(kShown), 2);
  EXPECT_TRUE(Has("  Combo1 combo visible enabled at 1260 6180 1755 315 \"TwoTags\""));
  EXPECT_TRUE(Has("  Frame1 frame visible enabled at 240 240 2775 5655 \"Attributs de 'TwoTags'\""));
  EXPECT_EQ(References("TwoTags").size(), 1u);  // the picked one stays, the probe is gone
}

TEST_F(ReInsertTest, ACancelledPickBringsTheDialogBackWithThePreviousBlock) {
  // Borne is chosen first so that there is a block to fall back on. The cancelled pick raises a
  // message, and its Cancel gives up the pick.
  ReInsert("choose Combo1 Borne\nchoose Combo1 #0\ncancel\nanswer Cancel\nlook\nclick BtnClose\n");
  EXPECT_EQ(Count(kShown), 2);
  EXPECT_TRUE(Has("  Combo1 combo visible enabled at 1260 6180 1755 315 \"Borne\""));
  EXPECT_TRUE(Has("\"Attributs de 'Borne'\""));
}

TEST_F(ReInsertTest, ASecondRunAfterFermerStartsAsAFreshDialog) {
  // Leaves as much state behind as possible: a loaded file, a chosen block, an edited row and a
  // ticked box.
  WriteData("d.txt", {"N°", "X insertion"}, {{"1", "2"}});
  const auto ref = Insert({"TwoTags", {3, 3, 0}});
  // Row 8 is DeltaX, after three coordinates, three scales and the rotation. Its offset must
  // differ from "0" for Check1 to be enabled, so the 5 is typed before the check.
  ReInsert("click BtnData\nfile d.txt\nchoose Combo1 TwoTags\nrow ListView1 8\ntype ComboBox1 5\n"
           "check Check1\nclick BtnClose\n");
  EXPECT_FALSE(ReInsertion().HeaderLoaded);
  // The look stands before the pick so that it records the dialog as the second run first shows
  // it.
  ReInsert("look\nchoose Combo1 #0\npick " + ref->handle() + "\nclick BtnClose\n");
  // Two showings in each run: the start and the one after the file, then the start and the one
  // after the pick.
  EXPECT_EQ(Count(kShown), 2 + 2);
  // What the second run showed first: the ten rows, no data, no block.
  EXPECT_TRUE(Has("  Frame1 frame visible enabled at 240 240 2775 5655 \"Attributs de ''\""));
  EXPECT_TRUE(Has("  Frame2 frame visible enabled at 3180 240 6375 5655 \"Données d'insertion : ''\""));
  EXPECT_TRUE(Has("  BtnInsert button visible disabled at 4980 6120 1215 375 \"Insérer\""));
  EXPECT_TRUE(Has("  Check1 checkbox visible disabled at 6300 6060 1275 495 "
                  "\"Ajouter un trait de repérage\" value 0"));
  // The pick built the rows again: the placeholder columns too, since no file is loaded.
  EXPECT_TRUE(ReInsertion().Hidden);
}

TEST_F(ReInsertTest, TheCloseBoxEndsTheCommandAsFermerDoes) {
  // TwoTags adds two attribute rows, so finding just the ten parameter rows afterwards shows that
  // the close box resets the dialog and does not merely hide it.
  ReInsert("choose Combo1 TwoTags\nclose\n");
  EXPECT_EQ(Count(kShown), 1);
  EXPECT_TRUE(ReInsertion().Hidden);
  EXPECT_EQ(RowNames(ReInsertion().ListView1), kParameters);
  EXPECT_EQ(ReInsertion().TxtName.text(), "");
}

TEST_F(ReInsertTest, TheDataButtonsNestedShowingEndsTheCommandWithFermerOrAPick) {
  // A column line without rows is enough to count as a loaded file.
  WriteData("d.txt", {"N°"}, {});
  const auto ref = Insert({"Plain", {3, 3, 0}});
  // The pick happens while the dialog is shown again by the data button. The driver must still
  // bring it back once, and the Fermer that follows must end the command without a further
  // showing.
  ReInsert("click BtnData\nfile d.txt\nchoose Combo1 #0\npick " + ref->handle() +
           "\nclick BtnClose\n");
  // Start, after the file, after the pick.
  EXPECT_EQ(Count(kShown), 3);
  EXPECT_TRUE(ReInsertion().Hidden);
}

// --- the block box

TEST_F(ReInsertTest, TheBlockBoxListsPickAndBrowseThenTheNamesIgnoringCase) {
  ReInsert("click BtnClose\n");
  const Names& e = ReInsertion().Combo1.entries();
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[0], "<<< Sélectionner");
  EXPECT_EQ(e[1], "Parcourir >>>");
  // Gives the index of a name, or the size of the list if it is missing. A missing "ABA" or
  // "arbre" thus fails the comparison with its successor.
  const auto pos = [&](const char* n) { return std::find(e.begin(), e.end(), n) - e.begin(); };
  // A comparison by character code would put "arbre" after "Zeta", as capitals come before small
  // letters there.
  EXPECT_LT(pos("ABA"), pos("arbre"));
  EXPECT_LT(pos("arbre"), pos("Borne"));
  EXPECT_LT(pos("Borne"), pos("Zeta"));
  // Last place also proves that "Zeta" was found, since a missing name would give the size itself.
  EXPECT_EQ(pos("Zeta"), static_cast<long>(e.size()) - 1);
  // The two special entries and the twelve block names of blocks.dxf.
  EXPECT_EQ(e.size(), 2u + 12u);
}

TEST_F(ReInsertTest, TheBlockBoxHoldsTheNamesAsAddingThemOneByOneAfterTheSpecialEntriesDoes) {
  Load("names.dxf");
  ReInsert("click BtnClose\n");
  const acad::NameList names = acad::GetBlockNames();
  ASSERT_TRUE(names);
  Names expected = {"<<< Sélectionner", "Parcourir >>>"};
  // A plain insertion sort as the reference result, however the dialog builds its list. The search
  // starts behind the two special entries, so these are not compared with names. A name goes
  // before the first greater one, and equal names keep their order: "b", "A", "a" gives "A", "a",
  // "b".
  for (const std::string& name : *names) {
    // The end is the place for a name that no entry exceeds. It is taken anew for each name, since
    // the insertion below invalidates iterators.
    auto at = expected.end();
    for (auto it = expected.begin() + 2; it != expected.end(); ++it) {
      if (base::compareIgnoreCase(*it, name) > 0) {
        at = it;
        break;
      }
    }
    expected.insert(at, name);
  }
  EXPECT_EQ(ReInsertion().Combo1.entries(), expected);
  // "_a" and "!x" sort before the special entries' texts but stay after them.
  EXPECT_EQ(ReInsertion().Combo1.list(2), "_a");
}

TEST_F(ReInsertTest, ADrawingWithoutBlocksOffersNoEntryAtAll) {
  // Without a block name the two special entries are left out as well, so the box offers neither a
  // pick nor a browse.
  Load("empty.dxf");
  ReInsert("click BtnClose\n");
  EXPECT_TRUE(ReInsertion().Combo1.entries().empty());
}

TEST_F(ReInsertTest, ChoosingABlockBuildsItsRowsAndPlaceholderColumns) {
  // Run without the driver, as Fermer through it would reset the rows and columns checked here.
  const auto kept = ShowOnce("choose Combo1 TwoTags\nclose\n");
  EXPECT_EQ(RowNames(kept->ListView1), Plus(kParameters, {"A", "B"}));
  // The offsets take the constant "0" and use up no column, so A and B continue with 8 and 9 after
  // the seven parameters.
  EXPECT_EQ(Mapping(kept->ListView1),
            Plus(Placeholders(1, 7), {"0", "0", "0", "Colonne 8", "Colonne 9"}));
  // One placeholder per row, 10 parameters and 2 attributes, behind the number column. Columns 10
  // to 12 are therefore offered but not mapped at first.
  EXPECT_EQ(Titles(kept->ListView2), Plus({"N°"}, Placeholders(1, 12)));
  EXPECT_EQ(kept->ListView2.column(1).width, 400);
  EXPECT_EQ(kept->ListView2.column(2).width, 700);
  EXPECT_EQ(kept->ComboBox1.entries(), Placeholders(1, 12));
  EXPECT_EQ(kept->Frame1.caption(), "Attributs de 'TwoTags'");
  EXPECT_EQ(kept->TxtName.text(), "TwoTags");
  EXPECT_EQ(kept->Combo1.text(), "TwoTags");
  EXPECT_FALSE(kept->BtnInsert.enabled());  // no data file yet
  EXPECT_FALSE(kept->Check1.enabled());     // the offsets are "0"
  EXPECT_TRUE(References("TwoTags").empty());  // the probe was deleted
}


TEST_F(ReInsertTest, ChoosingTheSameBlockAgainChangesNothing) {
  // The typed "abc" stands for a mapping made by hand. Building the rows again would put "Colonne
  // 1" back in its place.
  const auto f = ShowOnce("choose Combo1 Borne\nrow ListView1 1\ntype ComboBox1 abc\n"
                          "choose Combo1 Borne\nclose\n");
  EXPECT_EQ(f->ListView1.row(1).subItem(1), "abc");
  EXPECT_EQ(RowNames(f->ListView1), kParameters);  // no attribute rows
}

TEST_F(ReInsertTest, ACancelledBrowseChoosesNoBlockAnyMore) {
  // Entry #1 is "Parcourir >>>". Unlike a cancelled pick, which keeps the previous block, a
  // cancelled browse drops it.
  const auto f = ShowOnce("choose Combo1 Borne\nchoose Combo1 #1\ncancel\nclose\n");
  EXPECT_TRUE(Has("file open \"Sélectionner un fichier bloc\" \"Dessin bloc AutoCAD (*.dwg)|*.dwg\" \"\""));
  EXPECT_EQ(f->TxtName.text(), "");
  EXPECT_EQ(f->Combo1.text(), "");
  // The 2 special entries and 12 names again: the box is emptied and refilled, and its text is
  // left blank.
  EXPECT_EQ(f->Combo1.listCount(), 14);  // rebuilt
  EXPECT_EQ(f->Frame1.caption(), "Attributs de ''");
  EXPECT_EQ(RowNames(f->ListView1), kParameters);
  EXPECT_FALSE(f->BtnInsert.enabled());
  EXPECT_EQ(Count(kShown), 1);  // the browse leaves the dialog shown
}

TEST_F(ReInsertTest, ABrowsedFileDefinesItsBlockWhichIsListedAndChosen) {
  // The block is not in the drawing beforehand; browsing to the file brings in its definition
  // under the file's name.
  const auto f = ShowOnce("choose Combo1 #1\nfile " + kPoteau + "\nclose\n");
  const Names& e = f->Combo1.entries();
  const auto at = std::find(e.begin(), e.end(), "Poteau") - e.begin();
  // Guards the accesses beside the entry: a missing name would put them at or past the end of the
  // list.
  ASSERT_LT(at, static_cast<long>(e.size()));
  // The new name is sorted in among the others, not appended, and the selected index has to follow
  // it there.
  EXPECT_EQ(e[at - 1], "Plain");
  EXPECT_EQ(e[at + 1], "Repère");
  EXPECT_EQ(f->Combo1.listIndex(), at);
  EXPECT_EQ(f->Combo1.text(), "Poteau");
  EXPECT_EQ(RowNames(f->ListView1), Plus(kParameters, {"HAUTEUR", "REF"}));
  EXPECT_TRUE(References("Poteau").empty());  // the block only
}

TEST_F(ReInsertTest, AFileThatDefinesNoBlockNamesTheCaptionAndBuildsOnlyTheParameterRows) {
  // No such file is written into the folder. The name in the caption comes from the path, without
  // folder and extension, and no attribute rows are added because there is no definition to read
  // them from.
  const auto f = ShowOnce("choose Combo1 #1\nfile " + PathOf("Fantome.dwg") + "\nclose\n");
  EXPECT_EQ(f->Frame1.caption(), "Attributs de 'Fantome'");
  EXPECT_EQ(RowNames(f->ListView1), kParameters);
  EXPECT_FALSE(Has("message"));
}

TEST_F(ReInsertTest, TwoChoicesWithoutDataFileKeepOnlyTheSecondsPlaceholders) {
  // TwoTags needs 12 placeholders and Borne 10. The second choice must replace the first set,
  // leaving neither 12 nor 22.
  const auto f = ShowOnce("choose Combo1 TwoTags\nchoose Combo1 Borne\nclose\n");
  EXPECT_EQ(f->ComboBox1.entries(), Placeholders(1, 10));
  EXPECT_EQ(Titles(f->ListView2), Plus({"N°"}, Placeholders(1, 10)));
}

TEST_F(ReInsertTest, AChoiceAfterADataFileKeepsTheFilesColumnsAndMapsToThem) {
  WriteData("d.txt", Plus(kExtractionTitles, {"NUM", "Calque", "Couleur"}),
            {{"1", "1", "2", "0", "1", "1", "1", "0", "A1", "0", "256"}});
  // The file comes first, so the choice of the block finds real titles and must not put
  // placeholders over them.
  const auto f = ShowOnce("click BtnData\nfile d.txt\nchoose Combo1 TwoTags\nclose\n");
  EXPECT_EQ(Titles(f->ListView2), Plus(kExtractionTitles, {"NUM", "Calque", "Couleur"}));
  EXPECT_EQ(f->ListView2.rowCount(), 1);
  // Mapping goes by position, not by name: the seven parameters take the columns after "N°", the
  // offsets stay "0", and A and B take the next two titles, NUM and Calque.
  EXPECT_EQ(Mapping(f->ListView1), Plus(Names(kExtractionTitles.begin() + 1, kExtractionTitles.end()),
                                        {"0", "0", "0", "NUM", "Calque"}));
  // Here "N°" is among the choices, whereas the placeholder list leaves the number column out.
  EXPECT_EQ(f->ComboBox1.entries(), Plus(kExtractionTitles, {"NUM", "Calque", "Couleur"}));
  EXPECT_TRUE(f->BtnInsert.enabled());
}

TEST_F(ReInsertTest, ABlockNameEndingInAnApostropheKeepsInsertDisabled) {
  WriteData("d.txt", {"N°"}, {});
  // With a file loaded and a block chosen, Insert would normally be enabled. This caption ends in
  // two apostrophes, just as the caption for no block does.
  const auto f = ShowOnce("click BtnData\nfile d.txt\nchoose Combo1 Coin'\nclose\n");
  EXPECT_EQ(f->Frame1.caption(), "Attributs de 'Coin''");
  EXPECT_FALSE(f->BtnInsert.enabled());
}

TEST_F(ReInsertTest, TheHiddenBlockButtonWouldBuildTheRowsOfThePickedReference) {
  const auto ref = Insert({"TwoTags", {3, 3, 0}});
  // The first pick hits a line, which is refused with a message; OK lets the user try again, and
  // the second pick gives the reference.
  Script("pick " + drawing_->ModelSpace().AddLine({0, 0, 0}, {1, 1, 0})->handle() + "\nanswer OK\npick " + ref->handle() + "\nclose\n");
  auto f = ui::instancePtr<fmReInsert>();
  // Called directly, since a hidden button cannot be clicked from the script. The handler shows
  // the dialog itself, which is why the script ends with a close and one showing is counted.
  f->BtnBloc_Click();
  EXPECT_TRUE(Has("prompt entity \"Selectionner l'étiquette à insérer :\""));
  EXPECT_TRUE(Has(Message("Dornhevale 1.0 : Selection de l'étiquette", "exclamation", "OKCancel",
                          "L'objet selectionné n'est pas un bloc.")));
  EXPECT_EQ(SetNames(), (Names{"Selx0"}));
  EXPECT_EQ(f->TxtName.text(), "TwoTags");
  EXPECT_EQ(RowNames(f->ListView1), Plus(kParameters, {"A", "B"}));
  EXPECT_EQ(References("TwoTags").size(), 1u);  // the picked reference stays
  EXPECT_EQ(Count(kShown), 1);
}

}  // namespace
}  // namespace exchange_test
