// The labelling dialog: loading the label block, the attribute list and the
// editing of the selected row.
#include "platform/ui/services.h"
#include "labels_fixture.h"

namespace labels_test {
namespace {

// Drives the labelling dialog with scripted input and then reads its controls, the attribute data
// and the drawing. Naming a block in Combo2 inserts a probe reference, lists its attributes in
// ListView1 and deletes the probe; Label2 keeps the loaded name. Selecting a row fills Label3,
// Text1 and Combo1 from it, and edits in the last two go back to that row. Rows count from 1 and
// AttData columns from 0, so row 2 is column 1; a column holds the mode, prefix, suffix, decimals,
// counter and step. Each script has to end the dialog itself.
TEST_F(LabelsTest, LoadingABlockListsOneRowPerAttributeAndDeletesTheProbe) {
  Run("choose Combo2 Etiq3\nclick OKButton\n");
  fmLabels& d = Dialog();
  ASSERT_EQ(d.ListView1.rowCount(), 3);
  EXPECT_EQ(Row(1), (Names{"Attribut 1", "NUM", "n?", "Saisie manuel"}));
  EXPECT_EQ(Row(2), (Names{"Attribut 2", "LONG", "l?", "Saisie manuel"}));
  EXPECT_EQ(Row(3), (Names{"Attribut 3", "AIRE", "a?", "Saisie manuel"}));
  EXPECT_EQ(d.ListView1.selectedIndex(), 1);
  EXPECT_EQ(d.Label3.caption(), "Valeur de Attribut 1 :");
  EXPECT_EQ(d.Text1.text(), "n?");
  EXPECT_EQ(d.Label2.caption(), "Etiq3");
  EXPECT_TRUE(d.BtnInserer.enabled());
  EXPECT_TRUE(d.BtnParametre.enabled());
  EXPECT_TRUE(d.Combo1.enabled());
  EXPECT_TRUE(d.Text1.enabled());
  EXPECT_EQ((Names{Params().Text1.text(), Params().Text2.text(), Params().Text3.text(),
                   Params().Text4.text()}),
            (Names{"1", "1", "1", "0"}));
  EXPECT_EQ(labels::AttData().columns(), 3);
  EXPECT_EQ(Column(2), (Names(6, "<empty>")));
  EXPECT_TRUE(References("Etiq3").empty());
}

TEST_F(LabelsTest, ABlockLoadedAfterAnotherStartsEveryRowInSaisieManuel) {
  SetDefaults(3, {"Z=", "", "2", "", ""});
  // Rows 1 and 2 are put into modes 3 and 10 before the other block is loaded, so a mode left over
  // from the old list would show in the rows below.
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Cote Z Auto\"\nrow ListView1 2\n"
      "choose Combo1 \"Incrément Auto\"\nchoose Combo2 Etiq2\nclick OKButton\n");
  ASSERT_EQ(Dialog().ListView1.rowCount(), 2);
  EXPECT_EQ(Row(1), (Names{"Attribut 1", "A", "a0", "Saisie manuel"}));
  EXPECT_EQ(Row(2), (Names{"Attribut 2", "B", "b0", "Saisie manuel"}));
  EXPECT_EQ(labels::AttData().columns(), 2);
  // RefreshSelAtt selected mode 0 again for the first row, from the defaults of mode 0.
  EXPECT_EQ(Column(1), (Names(6, "<empty>")));
  EXPECT_EQ(Dialog().Combo1.listIndex(), 0);
}

TEST_F(LabelsTest, ABlockWithoutAttributesEmptiesTheListAndKeepsAttData) {
  // A block without attributes can still be inserted, so the insert and parameter buttons open
  // while the mode box stays closed.
  Run("choose Combo2 Vide\nclick OKButton\n");
  EXPECT_EQ(Dialog().ListView1.rowCount(), 0);
  EXPECT_TRUE(Dialog().BtnInserer.enabled());
  EXPECT_TRUE(Dialog().BtnParametre.enabled());
  EXPECT_FALSE(Dialog().Combo1.enabled());  // no block with attributes loaded yet
  EXPECT_TRUE(Dialog().Text1.enabled());    // enabled by the command's start

  // This time Etiq3 is loaded first. Loading Vide then empties the list but leaves AttData at
  // three columns, with row 3's mode still in column 2, and leaves the edit boxes as the colour
  // mode had set them.
  Run("choose Combo2 Etiq3\nrow ListView1 3\nchoose Combo1 Couleur\nchoose Combo2 Vide\n"
      "click OKButton\n");
  EXPECT_EQ(Dialog().ListView1.rowCount(), 0);
  EXPECT_EQ(labels::AttData().columns(), 3);
  EXPECT_EQ(fmLabels::ModeOf(2), labels::kCouleur);
  EXPECT_TRUE(Dialog().Combo1.enabled());
  EXPECT_FALSE(Dialog().Text1.enabled());
  EXPECT_EQ(Dialog().Label2.caption(), "Vide");
}

TEST_F(LabelsTest, TypingANameTriesALoadAfterEveryKeyAndLeavesNothingInTheDrawing) {
  // Typing replaces the box's text and raises a change at each key, so "Sol" stands for three load
  // attempts and "Solo" for four.
  Run("type Combo2 Sol\nlook\ntype Combo2 Solo\nclick OKButton\n");
  // "S", "So" and "Sol" name no block: the list stays empty and no name is loaded.
  EXPECT_TRUE(Has("selected 0"));
  EXPECT_TRUE(Has("  Label2 label hidden enabled at 3120 3900 1035 195 \"\""));
  ASSERT_EQ(Dialog().ListView1.rowCount(), 1);
  EXPECT_EQ(Row(1), (Names{"Attribut 1", "X", "x0", "Saisie manuel"}));
  EXPECT_TRUE(References("Solo").empty());
  // Counts all references, so a probe left behind by any of the attempts would be noticed.
  EXPECT_EQ(References("*").size(), 1u);  // only the fixture's Etiq2
}

TEST_F(LabelsTest, ANameThatCannotBeInsertedKeepsTheBlockNameAttDataAndParameters) {
  // The first OKButton closes the parameters dialog and the second one the labelling dialog.
  // "Nothing" fails at each key, which empties the list but must not touch what the last good load
  // and the user have set.
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Abscisse X Auto\"\nclick BtnParametre\n"
      "type Text1 2\nclick OKButton\ntype Combo2 Nothing\nclick OKButton\n");
  EXPECT_EQ(Dialog().Label2.caption(), "Etiq3");
  EXPECT_EQ(Dialog().ListView1.rowCount(), 0);
  EXPECT_EQ(labels::AttData().columns(), 3);
  EXPECT_EQ(fmLabels::ModeOf(0), labels::kAbscisseX);
  EXPECT_EQ(Params().Text1.text(), "2");
  EXPECT_TRUE(Dialog().BtnInserer.enabled());
  EXPECT_EQ(References("*").size(), 1u);
}

TEST_F(LabelsTest, ChoosingAModeSetsTheButtonsTheRowAndItsFormatFromTheDefaults) {
  // These are the defaults of mode 3 in the order prefix, suffix, decimals, counter, step.
  // Choosing the mode copies them into the row's column behind the mode number.
  SetDefaults(3, {"Z=", " m", "2", "7", "1"});
  Run("choose Combo2 Etiq3\nrow ListView1 2\nchoose Combo1 \"Cote Z Auto\"\nclick OKButton\n");
  EXPECT_TRUE(Dialog().BtnAttFormat.enabled());
  EXPECT_FALSE(Dialog().Text1.enabled());
  EXPECT_EQ(Row(2)[3], "Cote Z Auto");
  EXPECT_EQ(Column(1), (Names{"3", "Z=", " m", "2", "7", "1"}));
  // Column() gives texts, so the stored type is checked apart: the mode is kept as an integer.
  EXPECT_EQ(labels::AttData().at(labels::att::kMode, 1).type(), base::Value::Type::Integer);
}

TEST_F(LabelsTest, ComingBackToARowOfAnotherModeSetsItsFormatAfresh) {
  SetDefaults(10, {"N", "", "", "5", "1"});
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Incrément Auto\"\nclick OKButton\n");
  // Increm takes the row number. Two calls with step 1 move the counter in column 0 from 5 to 7.
  Dialog().Increm(1);
  Dialog().Increm(1);
  EXPECT_EQ(Column(0)[4], "7");
  // Row 2 is in mode 0; back on row 1 the box moves to mode 10 and its counter restarts.
  Dialog().ListView1.clickRow(2);
  EXPECT_EQ(Dialog().Combo1.listIndex(), 0);
  // Moving the box from mode 0 to mode 10 counts as choosing the mode, so the defaults are copied
  // again and the counter goes from 7 back to 5.
  Dialog().ListView1.clickRow(1);
  EXPECT_EQ(Column(0), (Names{"10", "N", "", "", "5", "1"}));
}

TEST_F(LabelsTest, ClickingARowOfTheSameModeLeavesItsDataAlone) {
  Run("choose Combo2 Etiq3\nclick OKButton\n");
  // All rows are in mode 0, so going from row to row does not move the mode box and no defaults
  // are copied. The marker in column 2, which is row 3, would be lost otherwise.
  labels::AttData().set(labels::att::kPrefix, 2, base::Value("kept"));
  Dialog().ListView1.clickRow(2);
  Dialog().ListView1.clickRow(3);
  EXPECT_EQ(Column(2)[1], "kept");
  EXPECT_EQ(Dialog().Label3.caption(), "Valeur de Attribut 3 :");
  EXPECT_EQ(Dialog().Text1.text(), "a?");
}

TEST_F(LabelsTest, ATypedModeTextBecomesTheRowsModeAndKeepsItsFormat) {
  SetDefaults(4, {"L=", "", "1", "", ""});
  // "abc" matches no entry, so the list position becomes -1 and is stored as the mode. The prefix
  // and decimals copied for mode 4 stay, and the buttons stay as that mode left them.
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Longueur Auto Monoclic\"\ntype Combo1 abc\n"
      "click OKButton\n");
  EXPECT_EQ(Row(1)[3], "abc");
  EXPECT_EQ(Column(0), (Names{"-1", "L=", "", "1", "", ""}));
  EXPECT_TRUE(Dialog().BtnAttFormat.enabled());
  EXPECT_FALSE(Dialog().Text1.enabled());
}

TEST_F(LabelsTest, TypingAValueUpdatesTheRowAtEveryKey) {
  // The look between the two entries catches the row while the dialog is still open, which shows
  // that the value is not held back until the end.
  Run("choose Combo2 Etiq3\nrow ListView1 2\ntype Text1 ab\nlook\ntype Text1 xyz\nclick OKButton\n");
  EXPECT_TRUE(Has("row 2 \"Attribut 2\" \"LONG\" \"ab\" \"Saisie manuel\""));
  EXPECT_EQ(Row(2)[2], "xyz");
  EXPECT_EQ(Row(1)[2], "n?");
}

TEST_F(LabelsTest, NoSelectedRowMakesValueTypingAndKeysChangeNothing) {
  // No block is loaded, so there is no selected row to write to; both events have to return
  // without an error and leave the label at its design text.
  Run("type Text1 abc\nkey ListView1 Down\nclick OKButton\n");
  EXPECT_EQ(Dialog().ListView1.rowCount(), 0);
  EXPECT_EQ(Dialog().Label3.caption(), "_");
}

TEST_F(LabelsTest, BrowseDefinesTheBlockFromTheFileAndLoadsIt) {
  Run("click BtnImport\nfile etiquette.dwg\nclick OKButton\n");
  EXPECT_TRUE(Has("file open \"\" \"Dessin bloc AutoCAD (*.dwg)|*.dwg\" \"\""));
  // The block takes the file's name without the extension. It goes into the box as text only; the
  // list of entries is not extended.
  EXPECT_EQ(Dialog().Combo2.text(), "etiquette");
  EXPECT_EQ(Dialog().Label2.caption(), "etiquette");
  EXPECT_EQ(Dialog().Combo2.entries(), (Names{"Etiq2", "Etiq3", "Solo", "Vide"}));
  ASSERT_EQ(Dialog().ListView1.rowCount(), 2);
  EXPECT_EQ(Row(1), (Names{"Attribut 1", "REF", "R?", "Saisie manuel"}));
  EXPECT_EQ(Row(2), (Names{"Attribut 2", "SURF", "0", "Saisie manuel"}));
  EXPECT_TRUE(References("etiquette").empty());
  // The dialog stayed shown under the file dialog.
  EXPECT_EQ(Count("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""), 1);
  EXPECT_EQ(Count("hide fmLabels"), 1);
}

TEST_F(LabelsTest, CancelledBrowseEmptiesTheBlockBoxAndNameAndKeepsTheRows) {
  // Cancelling clears the box and the loaded name, while the two rows of Etiq2 stay listed.
  Run("choose Combo2 Etiq2\nclick BtnImport\ncancel\nclick OKButton\n");
  EXPECT_EQ(Dialog().Combo2.text(), "");
  EXPECT_EQ(Dialog().Label2.caption(), "");
  EXPECT_EQ(Dialog().ListView1.rowCount(), 2);
}

TEST_F(LabelsTest, SelectLoadsThePickedReferencesBlockAlsoWhenItIsInTheBoxAlready) {
  // The second pick names the block that the box already shows, so the load cannot depend on the
  // box's text changing.
  Run("click BtnEtiquette\npick 61,0\ntype Text1 changed\nclick BtnEtiquette\npick 61,0\n"
      "click OKButton\n");
  EXPECT_TRUE(Has("prompt entity \"Sélectionner l'étiquette à insérer :\""));
  EXPECT_EQ(Dialog().Combo2.text(), "Etiq2");
  ASSERT_EQ(Dialog().ListView1.rowCount(), 2);
  // Loaded again: the typed value is back to the block's default.
  EXPECT_EQ(Row(1), (Names{"Attribut 1", "A", "a0", "Saisie manuel"}));
  // Picking hides the dialog: it is shown once at the start and once after each of the two picks.
  EXPECT_EQ(Count("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""), 3);
  // The picked reference itself stays in the drawing; just the probe is deleted.
  EXPECT_EQ(References("Etiq2").size(), 1u);
}

TEST_F(LabelsTest, CancelledSelectChangesNothingAndShowsTheDialogAgain) {
  // A cancelled pick gives the same message as picking something that is no block. Answering
  // Cancel there ends the picking and brings the dialog back.
  Run("choose Combo2 Etiq3\nclick BtnEtiquette\ncancel\nanswer Cancel\nclick OKButton\n");
  EXPECT_TRUE(Has("message \"Tarnwickstole: Selection de bloc\" exclamation OKCancel "
                  "\"L'objet selectionné n'est pas un bloc.\""));
  EXPECT_EQ(Dialog().Combo2.text(), "Etiq3");
  EXPECT_EQ(Dialog().ListView1.rowCount(), 3);
  EXPECT_EQ(Count("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""), 2);
}

// The fields follow the row the key moved to, so typing goes where the label says.
TEST_F(LabelsTest, ArrowKeysShowTheRowTheyMoveTo) {
  // Down moves from row 1 to row 2, where "v2" is typed; End goes to row 3 and Up back to row 2,
  // which must show the typed value again.
  Run("choose Combo2 Etiq3\nkey ListView1 Down\ntype Text1 v2\nkey ListView1 End\n"
      "key ListView1 Up\nclick OKButton\n");
  EXPECT_EQ(Row(2)[2], "v2");
  EXPECT_EQ(Row(1)[2], "n?");
  EXPECT_EQ(Dialog().ListView1.selectedIndex(), 2);
  EXPECT_EQ(Dialog().Label3.caption(), "Valeur de Attribut 2 :");
  EXPECT_EQ(Dialog().Text1.text(), "v2");
}

TEST_F(LabelsTest, RowsCannotBeEditedInPlace) {
  Run("choose Combo2 Etiq3\nclick OKButton\n");
  // The list refuses to start an edit, so a row's first cell cannot be changed by the user.
  EXPECT_FALSE(Dialog().ListView1.startEdit(2));
  EXPECT_EQ(Row(2)[0], "Attribut 2");
}

TEST_F(LabelsTest, CloseBoxEndsTheCommandAndKeepsTheDialogAsItWas) {
  Run("choose Combo2 Etiq2\nclose\n");
  EXPECT_TRUE(Has("hide fmLabels"));
  // The close box hides the dialog without releasing it, so the block and its rows are there for
  // the next run.
  EXPECT_TRUE(ui::exists<fmLabels>());
  EXPECT_EQ(Dialog().ListView1.rowCount(), 2);
}

TEST_F(LabelsTest, F1OpensTheHelpTopicOfTheDialog) {
  ui::setHelpFile("Tarnwickstole.chm");
  // The key goes to a control, but the topic opened is the one of the dialog.
  Run("key Combo2 F1\nclick OKButton\n");
  EXPECT_TRUE(Has("help \"Tarnwickstole.chm\" 100900"));
}

}  // namespace
}  // namespace labels_test
