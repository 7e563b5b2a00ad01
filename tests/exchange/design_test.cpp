// The designs of the three dialogs, their window geometry, and the wiring of
// both commands into the host.
#include <string>
#include <vector>

#include "exchange_fixture.h"
#include "host/Registration.h"
#include "lang/ParamTable.h"
#include "platform/ui/services.h"
#include "platform/ui/view.h"
#include "support/design_check.h"

namespace exchange_test {
namespace {

using system_test::Caption;
using system_test::DesignRow;
using system_test::ExpectCaptions;
using system_test::ExpectDesign;

// The order is that of the language files' keys (data/README.md).
const DesignRow kExtractDesign[] = {
    {"Label0", "label", "", "Nom du bloc :", true, true, 4, 240, 240, 1095, 255},
    {"Label1", "label", "", "", true, true, 5, 1320, 240, 6975, 255},
    {"Frame2", "frame", "", "Données extraites", true, true, 0, 240, 600, 8055, 5295},
    {"ListView2", "listview", "Frame2", "", true, true, 1, 120, 240, 7815, 4935},
    {"CommonDialog1", "filedialog", "Frame2", "", true, true, 0, 0, 0, 0, 0},
    {"BtnNew", "button", "", "Nouveau", true, true, 6, 3120, 6000, 1215, 375},
    {"BtnSave", "button", "", "Enregistrer", true, true, 7, 4440, 6000, 1215, 375},
    {"BtnErase", "button", "", "Effacer", true, true, 2, 5760, 6000, 1215, 375},
    {"BtnClose", "button", "", "Fermer", true, true, 3, 7080, 6000, 1215, 375},
    {"CheckBox1", "checkbox", "", "CheckBox1", true, false, 8, 960, 6120, 1335, 255},
};

// After the caption come the enabled and visible flags, a number, then left, top, width and
// height. Text1 is enabled but hidden, so its second flag is false.
const DesignRow kMessageDesign[] = {
    {"Label1", "label", "", "", true, true, 3, 120, 240, 6495, 255},
    {"Text1", "textbox", "", "", true, false, 4, 120, 1080, 375, 285},
    {"Line1", "line", "", "", true, true, 5, 0, 720, 6960, 0},
    {"BtnSelect", "button", "", "Recommencer", true, true, 2, 1320, 960, 1215, 375},
    {"OKButton", "button", "", "Zone de reférence", true, true, 0, 2640, 960, 1695, 375},
    {"CancelButton", "button", "", "Annuler", true, true, 1, 4440, 960, 1215, 375},
};

// The two apostrophes in the frame captions enclose an empty block name, which choosing a block
// fills in. BtnInsert and Check1 start disabled, while BtnBloc and TxtName are enabled but hidden.
// Positions inside a frame count from that frame, so ListView1 at 120, 240 lies within Frame1.
const DesignRow kReInsertDesign[] = {
    {"Frame1", "frame", "", "Attributs de ''", true, true, 2, 240, 240, 2775, 5655},
    {"ListView1", "listview", "Frame1", "", true, true, 6, 120, 240, 2535, 4815},
    {"LblVal", "label", "Frame1", "Valeur", true, true, 13, 120, 5120, 735, 375},
    {"ComboBox1", "combo", "Frame1", "", true, true, 8, 900, 5160, 1755, 315},
    {"Frame2", "frame", "", "Données d'insertion : ''", true, true, 3, 3180, 240, 6375, 5655},
    {"ListView2", "listview", "Frame2", "", true, true, 7, 120, 240, 6135, 5295},
    {"CommonDialog1", "filedialog", "Frame2", "", true, true, 0, 0, 0, 0, 0},
    {"Label1", "label", "", "Nom du bloc", true, true, 12, 240, 6180, 975, 435},
    {"Combo1", "combo", "", "", true, true, 11, 1260, 6180, 1755, 315},
    {"BtnData", "button", "", "Données d'insertion", true, true, 5, 3180, 6120, 1695, 375},
    {"BtnInsert", "button", "", "Insérer", false, true, 1, 4980, 6120, 1215, 375},
    {"Check1", "checkbox", "", "Ajouter un trait de repérage", false, true, 10, 6300, 6060, 1275,
     495},
    {"BtnClose", "button", "", "Fermer", true, true, 0, 7860, 6120, 1695, 375},
    {"BtnBloc", "button", "", "Sélectionner un bloc", true, false, 4, 2580, 4560, 1695, 375},
    {"TxtName", "textbox", "", "", true, false, 9, 6780, 60, 1215, 285},
    {"CommonDialog2", "filedialog", "", "", true, true, 0, 0, 0, 0, 0},
};

TEST_F(ExchangeTest, ExtractionDesignHasItsTenControlsInCreationOrder) {
  fmExtract form;  // not a default instance: no set-up runs
  EXPECT_EQ(form.caption(), "Extraction des données des blocs");
  EXPECT_EQ(form.tag(), "006");
  EXPECT_EQ(form.helpContextID(), 100600);
  EXPECT_EQ(form.borderStyle(), ui::BorderStyle::Sizable);
  EXPECT_EQ(form.width(), 8625);
  EXPECT_EQ(form.height(), 6975);
  // The scale size is the inner area that the controls are laid out in. It is smaller than the
  // outer size by 90 in width (8625 - 8535) and by 480 in height (6975 - 6495).
  EXPECT_EQ(form.scaleWidth(), 8535);
  EXPECT_EQ(form.scaleHeight(), 6495);
  // The saved mark starts at 1, so a dialog opened and closed without a listing asks no question.
  // The geometry scripts below rely on this when they end with a plain close.
  EXPECT_EQ(form.CheckBox1.value(), 1);
  ExpectDesign(form, kExtractDesign);
}

TEST_F(ExchangeTest, PromptDesignIsCentredWithItsAnswerBoxEmpty) {
  fmBMessage form;
  EXPECT_EQ(form.caption(), "Message");
  EXPECT_EQ(form.tag(), "004");
  EXPECT_EQ(form.helpContextID(), 100400);
  EXPECT_EQ(form.borderStyle(), ui::BorderStyle::Fixed);
  EXPECT_EQ(form.closeBox(), ui::CloseBox::Release);
  EXPECT_EQ(form.scaleWidth(), 6780);
  EXPECT_EQ(form.scaleHeight(), 1545);
  // Centring uses the outer width and height, borders included, and not the scale size checked
  // above.
  EXPECT_EQ(form.left(), (ui::kScreenWidth - form.width()) / 2);
  EXPECT_EQ(form.top(), (ui::kScreenHeight - form.height()) / 2);
  ExpectDesign(form, kMessageDesign);
}

TEST_F(ExchangeTest, ReInsertionDesignHasItsSixteenControlsAndTwoMappingColumns) {
  fmReInsert form;
  EXPECT_EQ(form.caption(), "Réinsertion des blocs");
  EXPECT_EQ(form.tag(), "011");
  EXPECT_EQ(form.helpContextID(), 101100);
  EXPECT_EQ(form.borderStyle(), ui::BorderStyle::Sizable);
  EXPECT_EQ(form.width(), 9885);
  EXPECT_EQ(form.height(), 7170);
  EXPECT_FALSE(form.Hidden);
  EXPECT_FALSE(form.HeaderLoaded);
  EXPECT_EQ(form.Combo1.style(), ui::ComboStyle::Editable);
  EXPECT_EQ(form.ComboBox1.style(), ui::ComboStyle::Editable);
  EXPECT_FALSE(form.Combo1.sorted());
  // A wrong count stops the test here, before the columns are read. Columns are numbered from 1.
  ASSERT_EQ(form.ListView1.columnCount(), 2);
  EXPECT_EQ(form.ListView1.column(1).text, "Paramètre");
  EXPECT_EQ(form.ListView1.column(1).width, 800);
  EXPECT_EQ(form.ListView1.column(2).text, "Colonne-valeurs");
  EXPECT_EQ(form.ListView1.column(2).width, 1200);
  EXPECT_EQ(form.ListView2.columnCount(), 0);
  ExpectDesign(form, kReInsertDesign);
}

TEST_F(ExchangeTest, SetUpTranslatesAndPutsTheTitleAndHelpOnEveryControl) {
  // Extraction() returns the default instance, and unlike the local forms above that one has gone
  // through set-up. Set-up puts the program title and version before the design caption and copies
  // the help number of the form to its controls, so BtnSave answers with 100600.
  fmExtract& extract = Extraction();
  EXPECT_EQ(extract.caption(), "Tarnwickstole 1.0 : Extraction des données des blocs");
  EXPECT_EQ(extract.ListView2.view(), ui::ListViewMode::Report);
  EXPECT_EQ(extract.BtnSave.helpContextID(), 100600);
  fmReInsert& reinsert = ReInsertion();
  EXPECT_EQ(reinsert.caption(), "Tarnwickstole 1.0 : Réinsertion des blocs");
  EXPECT_EQ(reinsert.ListView1.view(), ui::ListViewMode::Report);
  EXPECT_EQ(reinsert.ListView2.view(), ui::ListViewMode::Report);
  EXPECT_FALSE(reinsert.ListView1.hideSelection());
  EXPECT_EQ(reinsert.Combo1.helpContextID(), 101100);
  EXPECT_EQ(ui::instance<fmBMessage>().caption(), "Tarnwickstole 1.0 : Message");
}

TEST_F(ExchangeTest, TheEnglishCaptionsReachTheControlsOfTheirNumbers) {
  // The language must be chosen before the dialogs are first used below, because their captions
  // are translated during set-up.
  lang::state().CurrentLanguage = {"English", QUILL_SOURCE_DIR "/data/02-English.LNG"};
  struct Case {
    const ui::Form* form;
    std::vector<Caption> captions;
  };
  const fmExtract& extract = Extraction();
  const fmReInsert& reinsert = ReInsertion();
  const fmBMessage& prompt = ui::instance<fmBMessage>();
  // Captions that are empty in the design stay empty, and CheckBox1 keeps its design text. The
  // apostrophes around the block name survive the translation, as in Attributes of ''.
  const Case cases[] = {
      {&extract,
       {{"Label0", "Block name :"}, {"Label1", ""}, {"Frame2", "Extracted data"},
        {"BtnNew", "New"}, {"BtnSave", "Save"}, {"BtnErase", "Erase"}, {"BtnClose", "Close"},
        {"CheckBox1", "CheckBox1"}}},
      {&reinsert,
       {{"Frame1", "Attributes of ''"}, {"LblVal", "Value"}, {"Frame2", "Insertion data : ''"},
        {"Label1", "Block name"}, {"BtnData", "Insertion data"}, {"BtnInsert", "Insert"},
        {"Check1", "Add a leader line"}, {"BtnClose", "Close"}, {"BtnBloc", "Select a block"}}},
      {&prompt,
       {{"Label1", ""}, {"BtnSelect", "Pick again"}, {"OKButton", "Reference zone"},
        {"CancelButton", "Cancel"}}},
  };
  EXPECT_EQ(extract.caption(), "Tarnwickstole 1.0 : Block data extraction");
  EXPECT_EQ(reinsert.caption(), "Tarnwickstole 1.0 : Block re-insertion");
  EXPECT_EQ(prompt.caption(), "Tarnwickstole 1.0 : Message");
  for (const Case& c : cases) ExpectCaptions(*c.form, c.captions);
  // The block choice's caption stays French; the close returns to the translated one.
  ReInsert("choose Combo1 Plain\nlook\nclick BtnClose\n");
  // The caption is read from the output of look, taken while the block is chosen. By the time the
  // script returns, the close has already reset it.
  EXPECT_TRUE(Has("\"Attributs de 'Plain'\""));
  EXPECT_EQ(ReInsertion().Frame1.caption(), "Attributes of ''");
}

TEST_F(ExchangeTest, F1OpensTheHelpTopicOfEachDialog) {
  ui::setHelpFile("Tarnwickstole.chm");
  // The key is sent to a button here and to a combo box below. Both reach the topic of their
  // dialog because set-up gave the controls its help number.
  Extract("key BtnNew F1\nclick BtnClose\n");
  ReInsert("key Combo1 F1\nclick BtnClose\n");
  EXPECT_TRUE(Has("help \"Tarnwickstole.chm\" 100600"));
  EXPECT_TRUE(Has("help \"Tarnwickstole.chm\" 101100"));
}

// --- window geometry

struct Geometry {
  const char* stored[4];  // the row's cells at creation: width, height, left, top
  double resizeW, resizeH;  // 0: no drag
  double width, height, left, top;
  const char* after[4];  // the row once shown (and dragged)
};

// Holds the sizes and positions that depend on the window size. Only the left of BtnNew is stored,
// since the four buttons shift together and the others can be derived from it.
struct ExtractLayout {
  double frameW, frameH, listW, listH, label1W, buttonsTop, newLeft;
};

TEST_F(ExchangeTest, ExtractionGeometryFollowsTheStoredRowAndTheResizeRule) {
  struct Case {
    const char* what;
    Geometry g;
    ExtractLayout layout;
  };
  // Each expected value is the design value plus the growth over the minimum of 8625 by 6975. At
  // 9000 by 8000 the growth is 375 and 1025: Frame2 becomes 8055 + 375 = 8430 wide and 5295 + 1025
  // = 6320 high, and the buttons move down to 6000 + 1025 = 7025. Width and height are limited
  // separately, so a drag to 9625 by 100 keeps 9625 and raises only the height to 6975. Unusable
  // sizes give the minimum and unusable positions give 0.
  const Case cases[] = {
      {"no stored row: the minimum at the screen's corner",
       {{"", "", "", ""}, 0, 0, 8625, 6975, 0, 0, {"8625", "6975", "0", "0"}},
       {8055, 5295, 7815, 4935, 6975, 6000, 3120}},
      {"a stored size and place",
       {{"9000", "8000", "300", "200"}, 0, 0, 9000, 8000, 300, 200, {"9000", "8000", "300", "200"}},
       {8430, 6320, 8190, 5960, 7350, 7025, 3495}},
      {"a stored size below the minimum and words",
       {{"100", "abc", "", "x"}, 0, 0, 8625, 6975, 0, 0, {"8625", "6975", "0", "0"}},
       {8055, 5295, 7815, 4935, 6975, 6000, 3120}},
      {"an overflowing stored size opens at the minimum",
       {{"1E999", "1E40", "12.5", "7"}, 0, 0, 8625, 6975, 12.5, 7, {"8625", "6975", "12.5", "7"}},
       {8055, 5295, 7815, 4935, 6975, 6000, 3120}},
      {"dragged larger",
       {{"", "", "", ""}, 9625, 7975, 9625, 7975, 0, 0, {"9625", "7975", "0", "0"}},
       {9055, 6295, 8815, 5935, 7975, 7000, 4120}},
      {"dragged from larger to below the minimum in one move",
       {{"12000", "9000", "", ""}, 5000, 4000, 8625, 6975, 0, 0, {"8625", "6975", "0", "0"}},
       {8055, 5295, 7815, 4935, 6975, 6000, 3120}},
      {"only the height below the minimum",
       {{"9625", "7975", "", ""}, 9625, 100, 9625, 6975, 0, 0, {"9625", "6975", "0", "0"}},
       {9055, 5295, 8815, 4935, 7975, 6000, 4120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The instance outlives its close and would keep the geometry of the previous case. Releasing
    // it makes the next use create a new one, which reads the row stored below.
    ui::release<fmExtract>();
    // Row 22 belongs to the extraction dialog. Its first four cells are filled before the dialog
    // is created, and the same cells are compared after the close.
    for (int col = 0; col < 4; ++col) lang::ParamTable()[22][col] = c.g.stored[col];
    std::string script = "look\n";
    if (c.g.resizeW > 0)
      script += "resize " + std::to_string(int(c.g.resizeW)) + " " + std::to_string(int(c.g.resizeH)) + "\n";
    Extract(script + "click BtnClose\n");
    const fmExtract& f = Extraction();
    EXPECT_EQ(f.width(), c.g.width);
    EXPECT_EQ(f.height(), c.g.height);
    EXPECT_EQ(f.left(), c.g.left);
    EXPECT_EQ(f.top(), c.g.top);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(lang::ParamTable()[22][col], c.g.after[col]) << col;
    EXPECT_EQ(f.Frame2.width(), c.layout.frameW);
    EXPECT_EQ(f.Frame2.height(), c.layout.frameH);
    EXPECT_EQ(f.ListView2.width(), c.layout.listW);
    EXPECT_EQ(f.ListView2.height(), c.layout.listH);
    EXPECT_EQ(f.Label1.width(), c.layout.label1W);
    // The horizontal shift is recovered from the expected left of BtnNew. For 3495 it is 375,
    // which puts BtnSave at 4440 + 375 = 4815, with the gaps between the buttons unchanged.
    const double dw = c.layout.newLeft - 3120;
    const ui::Button* buttons[] = {&f.BtnNew, &f.BtnSave, &f.BtnErase, &f.BtnClose};
    const double designLefts[] = {3120, 4440, 5760, 7080};
    for (int b = 0; b < 4; ++b) {
      EXPECT_EQ(buttons[b]->top(), c.layout.buttonsTop) << b;
      EXPECT_EQ(buttons[b]->left(), designLefts[b] + dw) << b;
      EXPECT_EQ(buttons[b]->width(), 1215);
    }
    // Nothing else moves.
    EXPECT_EQ(f.Label0.left(), 240);
    EXPECT_EQ(f.Label1.left(), 1320);
    EXPECT_EQ(f.Frame2.left(), 240);
    EXPECT_EQ(f.Frame2.top(), 600);
    // The hidden check box keeps its design top of 6120 even when the buttons beside it move down.
    EXPECT_EQ(f.CheckBox1.top(), 6120);
  }
}

// One field may serve several controls: both frames share a height, and the controls of a row
// share a top.
struct ReInsertLayout {
  double frame1H, frame2W, list1H, list2W, list2H, comboTop, nameTop, buttonsTop, checkTop,
      closeLeft;
};

TEST_F(ExchangeTest, ReInsertionGeometryFollowsTheStoredRowAndTheResizeRule) {
  struct Case {
    const char* what;
    Geometry g;
    ReInsertLayout layout;
  };
  // These are the positions after the resize rule has run at 9885 by 7170, and they differ from
  // the design in two places. LblVal moves from 5120 to 5160 to line up with ComboBox1, and
  // BtnBloc moves from 4560 to 6120 to join the other buttons.
  const ReInsertLayout minimum{5655, 6375, 4815, 6135, 5295, 5160, 6180, 6120, 6060, 7860};
  // At 12000 by 9000 the growth over the minimum is 2115 and 1830. Frame2 widens to 6375 + 2115 =
  // 8490, both frames reach 5655 + 1830 = 7485 in height, and BtnClose moves right to 7860 + 2115
  // = 9975. Widening alone leaves every top and height at its minimum value.
  const Case cases[] = {
      {"no stored row: the minimum at the screen's corner",
       {{"", "", "", ""}, 0, 0, 9885, 7170, 0, 0, {"9885", "7170", "0", "0"}},
       minimum},
      {"a stored size and place",
       {{"12000", "9000", "300", "200"}, 0, 0, 12000, 9000, 300, 200,
        {"12000", "9000", "300", "200"}},
       {7485, 8490, 6645, 8250, 7125, 6990, 8010, 7950, 7890, 9975}},
      {"dragged smaller than the minimum in both directions",
       {{"12000", "9000", "", ""}, 2000, 3000, 9885, 7170, 0, 0, {"9885", "7170", "0", "0"}},
       minimum},
      {"widened only",
       {{"", "", "", ""}, 10885, 7170, 10885, 7170, 0, 0, {"10885", "7170", "0", "0"}},
       {5655, 7375, 4815, 7135, 5295, 5160, 6180, 6120, 6060, 8860}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // As with the extraction dialog, a new instance is needed for the stored row to be read again.
    ui::release<fmReInsert>();
    for (int col = 0; col < 4; ++col) lang::ParamTable()[21][col] = c.g.stored[col];
    // The fifth cell lies just past the geometry. It is filled to show that writing the size and
    // position back leaves the rest of row 21 alone.
    lang::ParamTable()[21][4] = "kept";
    std::string script;
    if (c.g.resizeW > 0)
      script += "resize " + std::to_string(int(c.g.resizeW)) + " " + std::to_string(int(c.g.resizeH)) + "\n";
    ReInsert(script + "click BtnClose\n");
    const fmReInsert& f = ReInsertion();
    EXPECT_EQ(f.width(), c.g.width);
    EXPECT_EQ(f.height(), c.g.height);
    EXPECT_EQ(f.left(), c.g.left);
    EXPECT_EQ(f.top(), c.g.top);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(lang::ParamTable()[21][col], c.g.after[col]) << col;
    EXPECT_EQ(lang::ParamTable()[21][4], "kept");
    const ReInsertLayout& l = c.layout;
    EXPECT_EQ(f.Frame1.height(), l.frame1H);
    EXPECT_EQ(f.Frame2.height(), l.frame1H);
    EXPECT_EQ(f.Frame2.width(), l.frame2W);
    EXPECT_EQ(f.ListView1.height(), l.list1H);
    EXPECT_EQ(f.ListView2.width(), l.list2W);
    EXPECT_EQ(f.ListView2.height(), l.list2H);
    EXPECT_EQ(f.ComboBox1.top(), l.comboTop);
    EXPECT_EQ(f.LblVal.top(), l.comboTop);
    EXPECT_EQ(f.Label1.top(), l.nameTop);
    EXPECT_EQ(f.Combo1.top(), l.nameTop);
    // BtnClose is the only one of these that also moves sideways. It follows the right edge, while
    // BtnData and BtnInsert keep their left.
    for (const ui::Button* b : {&f.BtnBloc, &f.BtnData, &f.BtnInsert, &f.BtnClose})
      EXPECT_EQ(b->top(), l.buttonsTop) << b->name();
    EXPECT_EQ(f.Check1.top(), l.checkTop);
    EXPECT_EQ(f.BtnClose.left(), l.closeLeft);
    // Nothing else moves: the left column keeps its width, the others their left.
    EXPECT_EQ(f.Frame1.width(), 2775);
    EXPECT_EQ(f.ListView1.width(), 2535);
    EXPECT_EQ(f.BtnData.left(), 3180);
    EXPECT_EQ(f.BtnInsert.left(), 4980);
    EXPECT_EQ(f.Check1.left(), 6300);
  }
}

TEST_F(ExchangeTest, GeometryIsWrittenInTheUsersNumberFormat) {
  base::thread().locale = base::Locale(',', "");
  lang::ParamTable()[22][2] = "12.5";  // read back with a point whatever the locale
  Extract("click BtnClose\n");
  // The cell is rewritten at the close even though the window never moved, and the text now
  // follows the locale: 12.5 comes back as 12,5. The position itself is unchanged, as the next
  // check shows.
  EXPECT_EQ(lang::ParamTable()[22][2], "12,5");
  EXPECT_EQ(Extraction().left(), 12.5);
}

// --- registration

TEST_F(ExchangeTest, RegisterWiresCodesTwoAndThreeAndTheReleaseOfTheThreeDialogs) {
  exchange::Register();
  // Both lookups must succeed before the commands are called, since the pointers are dereferenced
  // below.
  ASSERT_NE(host::registeredCommand("2"), nullptr);
  ASSERT_NE(host::registeredCommand("3"), nullptr);
  // Each command shows its own dialog and uses up one of the two closes, the extraction first and
  // the re-insertion second.
  Script("click BtnClose\nclick BtnClose\n");
  (*host::registeredCommand("2"))();
  (*host::registeredCommand("3"))();
  EXPECT_TRUE(Has("show fmExtract"));
  EXPECT_TRUE(Has("show fmReInsert"));
  // Neither command has shown the prompt in this script, so it is created here to give its release
  // an instance to remove.
  ui::instance<fmBMessage>();
  for (const char* name : {"fmExtract", "fmReInsert", "fmBMessage"}) {
    // The releases are looked up by the class name of the dialog, so the registered strings have
    // to match these exactly.
    const auto* release = host::registeredDialogRelease(name);
    ASSERT_NE(release, nullptr) << name;
    (*release)();
  }
  // Closing only hides a dialog. That no instance exists any more is therefore the work of the
  // registered releases.
  EXPECT_FALSE(ui::exists<fmExtract>());
  EXPECT_FALSE(ui::exists<fmReInsert>());
  EXPECT_FALSE(ui::exists<fmBMessage>());
}

}  // namespace
}  // namespace exchange_test
