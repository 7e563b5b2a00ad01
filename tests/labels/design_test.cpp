// The designs of the three labelling dialogs and the command's start.
#include "host/Registration.h"
#include "labels_fixture.h"
#include "platform/ui/view.h"
#include "support/design_check.h"

namespace labels_test {
namespace {

using system_test::Caption;
using system_test::DesignRow;
using system_test::ExpectCaptions;
using system_test::ExpectDesign;

// Checks the three labelling dialogs at rest and the start of their command. The tables give the
// expected controls in creation order: name, kind, container, caption, enabled, visible, place in
// the keyboard order, then left, top, width and height within the container. The first tests build
// a form directly and compare it with its table. The later ones use the default instances, whose
// creation translates the captions and fills the block box, and then run the command to see what
// its start resets. Row order matters, because the language file numbers captions by creation.
const DesignRow kLabelsDesign[] = {
    {"TxtCompt", "textbox", "", "1", true, false, 15, 5160, 3840, 435, 435},
    {"BtnImport", "button", "", "Parcourir...", true, true, 0, 5880, 120, 1275, 375},
    {"Combo2", "combo", "", "", true, true, 14, 2100, 180, 2295, 315},
    {"BtnInserer", "button", "", "Insérer", false, true, 2, 1560, 3840, 1275, 375},
    {"BtnParametre", "button", "", "Paramètres", false, true, 3, 180, 3840, 1275, 375},
    {"BtnEtiquette", "button", "", "Sélectionner...", true, true, 4, 4500, 120, 1275, 375},
    {"Frame1", "frame", "", "Valeurs des attributs", true, true, 7, 180, 540, 6975, 3135},
    {"Text1", "textbox", "Frame1", "", false, true, 13, 1860, 2640, 1875, 315},
    {"Picture1", "picture", "Frame1", "", true, true, 10, 6300, 2460, 495, 555},
    {"BtnAttFormat", "button", "Picture1", "...", false, true, 11, 60, 120, 435, 375},
    {"Combo1", "combo", "Frame1", "Combo1", false, true, 9, 3900, 2640, 2295, 315},
    {"ListView1", "listview", "Frame1", "", true, true, 8, 180, 300, 6615, 2115},
    {"Label3", "label", "Frame1", "_", true, true, 12, 180, 2700, 1695, 255},
    {"OKButton", "button", "", "Fermer", true, true, 1, 5880, 3840, 1275, 375},
    {"CommonDialog1", "filedialog", "", "", true, false, 0, 0, 0, 0, 0},
    {"Label2", "label", "", "", true, false, 6, 3120, 3900, 1035, 195},
    {"Label1", "label", "", "Nom du bloc à insérer :", true, true, 5, 180, 240, 1635, 195},
};

// Text3 and Combo1 lie on the same spot, left 2040 and top 1380, both beside Label6, so the two
// rows have to be moved together. The order of the rows is not the keyboard order: OKButton is
// near the end here but has place 0, and CancelButton has place 1.
const DesignRow kFormatDesign[] = {
    {"Frame1", "frame", "", "Valeur", true, true, 4, 240, 600, 4215, 2235},
    {"Text4", "textbox", "Frame1", "", true, true, 14, 2040, 1740, 1995, 285},
    {"Text3", "textbox", "Frame1", "", true, true, 13, 2040, 1380, 1995, 285},
    {"Text2", "textbox", "Frame1", "", true, true, 12, 2040, 1020, 1995, 285},
    {"Text1", "textbox", "Frame1", "", true, true, 11, 2040, 660, 1995, 285},
    {"Combo1", "combo", "Frame1", "", true, true, 15, 2040, 1380, 1995, 315},
    {"Label7", "label", "Frame1", "Pas d'incrémentation", true, true, 10, 240, 1800, 1755, 255},
    {"Label6", "label", "Frame1", "Nombre de décimaux", true, true, 9, 240, 1440, 1755, 255},
    {"Label5", "label", "Frame1", "Suffixe", true, true, 8, 240, 1080, 1755, 255},
    {"Label4", "label", "Frame1", "Préfixe", true, true, 7, 240, 720, 1755, 255},
    {"LabelMode", "label", "Frame1", "Longueur Auto Monoclic", true, true, 6, 1980, 360, 1755, 255},
    {"Label2", "label", "Frame1", "Mode de détermination :", true, true, 5, 240, 360, 1755, 255},
    {"CancelButton", "button", "", "Annuler", true, true, 1, 4620, 1140, 1215, 375},
    {"OKButton", "button", "", "OK", true, true, 0, 4620, 660, 1215, 375},
    {"LabelTag", "label", "", "Tag", true, true, 3, 1080, 240, 4815, 255},
    {"Label1", "label", "", "Attribut 1 :", true, true, 2, 240, 240, 735, 255},
};

// The keyboard order: OKButton, the frames, the leader options, then the rest.
const DesignRow kParamsDesign[] = {
    {"Frame1", "frame", "", "Echelle", true, true, 1, 180, 180, 2895, 1455},
    {"Label1", "label", "Frame1", "Echelle longitudinale EX", true, true, 8, 180, 360, 1815, 255},
    {"Text1", "textbox", "Frame1", "", true, true, 9, 2040, 300, 735, 345},
    {"Label2", "label", "Frame1", "Echelle transversale EY", true, true, 10, 180, 720, 1815, 255},
    {"Text2", "textbox", "Frame1", "", true, true, 11, 2040, 660, 735, 345},
    {"Label3", "label", "Frame1", "Echelle verticale EZ", true, true, 12, 180, 1080, 1815, 255},
    {"Text3", "textbox", "Frame1", "", true, true, 13, 2040, 1020, 735, 345},
    {"Frame2", "frame", "", "Rotation", true, true, 2, 3240, 180, 2895, 1455},
    {"Label4", "label", "Frame2", "Angle de rotation (°)", true, true, 14, 120, 360, 1815, 255},
    {"Text4", "textbox", "Frame2", "", true, true, 15, 1680, 300, 1035, 345},
    {"Picture2", "picture", "Frame2", "", true, true, 16, 120, 660, 2715, 555},
    {"CheckBox1", "checkbox", "Picture2", "Spécifier à l'écran", true, true, 17, 600, 180, 2535, 315},
    {"Frame3", "frame", "", "Ligne de repérage", true, true, 3, 180, 1800, 4575, 1455},
    {"Picture1", "picture", "Frame3", "", true, true, 4, 120, 240, 4395, 1065},
    {"CheckBox2", "checkbox", "Picture1", "Tracer une ligne de repérage", true, true, 5, 180, 60, 4095,
     375},
    {"Option1", "option", "Picture1", "A partir d'un nouveau point", true, true, 6, 480, 420, 2715, 375},
    {"Option2", "option", "Picture1", "A partir du point de sélection monoclic", true, true, 7, 480,
     780, 3435, 375},
    {"OKButton", "button", "", "OK", true, true, 0, 4920, 2880, 1215, 375},
};

TEST_F(LabelsTest, LabellingDialogHasItsSeventeenControlsInCreationOrder) {
  fmLabels form;  // not a default instance: no set-up runs
  EXPECT_EQ(form.caption(), "Etiquetage");
  // In the three designs the help topic is 100000 plus a hundred times the tag: 009 gives 100900,
  // 002 gives 100200 and 010 gives 101000.
  EXPECT_EQ(form.tag(), "009");
  EXPECT_EQ(form.helpContextID(), 100900);
  EXPECT_EQ(form.scaleWidth(), 7335);
  EXPECT_EQ(form.scaleHeight(), 4365);
  EXPECT_EQ(form.borderStyle(), ui::BorderStyle::Fixed);
  // Combo2 is sorted, so the block names come out in alphabetical order however they are added.
  // Combo1 must stay unsorted, because the position of an entry in it is the mode number.
  EXPECT_TRUE(form.Combo2.sorted());
  EXPECT_EQ(form.Combo2.style(), ui::ComboStyle::Editable);
  EXPECT_FALSE(form.Combo1.sorted());
  EXPECT_EQ(form.Combo1.style(), ui::ComboStyle::Editable);
  ExpectDesign(form, kLabelsDesign);
}

TEST_F(LabelsTest, FormatDialogHasItsSixteenControlsInCreationOrder) {
  // Built directly like the labelling dialog above, so the caption is still the bare design text
  // without the application title.
  fmAttFormat form;
  EXPECT_EQ(form.caption(), "Format de l'attribut");
  EXPECT_EQ(form.tag(), "002");
  EXPECT_EQ(form.helpContextID(), 100200);
  EXPECT_EQ(form.scaleWidth(), 5970);
  EXPECT_EQ(form.scaleHeight(), 3060);
  // Without a close box the user leaves this dialog through its OK or Cancel button.
  EXPECT_EQ(form.closeBox(), ui::CloseBox::None);
  EXPECT_EQ(form.Combo1.style(), ui::ComboStyle::Editable);
  ExpectDesign(form, kFormatDesign);
}

TEST_F(LabelsTest, ParametersDialogHasItsEighteenControlsAndStartsCentred) {
  fmParamIns form;
  EXPECT_EQ(form.caption(), "Paramètre d'insertion");
  EXPECT_EQ(form.tag(), "010");
  EXPECT_EQ(form.helpContextID(), 101000);
  EXPECT_EQ(form.scaleWidth(), 6360);
  EXPECT_EQ(form.scaleHeight(), 3420);
  EXPECT_EQ(form.closeBox(), ui::CloseBox::None);
  // Centring is worked out from width() and height(), not from the scale sizes checked above.
  EXPECT_EQ(form.left(), (ui::kScreenWidth - form.width()) / 2);
  EXPECT_EQ(form.top(), (ui::kScreenHeight - form.height()) / 2);
  // A new form starts with the rotation taken from Text4 and not from the screen, with a leader
  // line, and with that line starting from a new point. Check boxes hold 0 or 1, option buttons a
  // boolean.
  EXPECT_EQ(form.CheckBox1.value(), 0);
  EXPECT_EQ(form.CheckBox2.value(), 1);
  EXPECT_TRUE(form.Option1.value());
  EXPECT_FALSE(form.Option2.value());
  ExpectDesign(form, kParamsDesign);
}

TEST_F(LabelsTest, CreationTranslatesSetsUpTheListAndFillsTheBlockBox) {
  // Dialog() gives the default instance, so its set-up runs, unlike for the local forms above. The
  // application title in front of the caption is the visible sign of it.
  fmLabels& dialog = Dialog();
  EXPECT_EQ(dialog.caption(), "Tarnwickstole 1.0 : Etiquetage");
  // The button carries the same help topic as its form.
  EXPECT_EQ(dialog.BtnEtiquette.helpContextID(), 100900);
  EXPECT_EQ(dialog.ListView1.view(), ui::ListViewMode::Report);
  EXPECT_FALSE(dialog.ListView1.hideSelection());
  // Stops the test here if the count is wrong, since the loop reads columns 1 to 4.
  ASSERT_EQ(dialog.ListView1.columnCount(), 4);
  const Names titles{"Attribut", "Etiquette", "Valeur", "Mode de détermination"};
  const double widths[] = {945, 945, 945, 2205};
  for (int i = 1; i <= 4; ++i) {
    // List view columns count from 1 and the two arrays from 0, hence the i - 1.
    EXPECT_EQ(dialog.ListView1.column(i).text, titles[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(dialog.ListView1.column(i).width, widths[i - 1]);
  }
  // The names appear in sorted order, and Vide is listed although it has no attributes.
  EXPECT_EQ(dialog.Combo2.entries(), (Names{"Etiq2", "Etiq3", "Solo", "Vide"}));
  EXPECT_EQ(Format().caption(), "Tarnwickstole 1.0 : Format de l'attribut");
  EXPECT_EQ(Params().caption(), "Tarnwickstole 1.0 : Paramètre d'insertion");
}

// The language file numbers the captions by creation order: each control must get its own.
TEST_F(LabelsTest, EnglishCaptionsReachTheirControls) {
  // The language has to be set before Dialog(), Format() or Params() creates its form, because
  // captions are translated at creation; a later change would leave the French ones in place.
  lang::state().CurrentLanguage = {"English", QUILL_SOURCE_DIR "/data/02-English.LNG"};
  // Lists the controls whose caption is checked; text boxes, combos and the like are left out. A
  // control added in the middle of a form shifts the caption numbers of those created after it,
  // and a caption landing on the wrong control shows up here.
  const Caption labels[] = {
      {"BtnImport", "Browse..."},      {"BtnInserer", "Insert"},    {"BtnParametre", "Parameters"},
      {"BtnEtiquette", "Select..."},   {"Frame1", "Attribute values"}, {"BtnAttFormat", "..."},
      {"Label3", "_"},                 {"OKButton", "Close"},       {"Label2", ""},
      {"Label1", "Name of the block to insert :"},
  };
  // LabelMode and LabelTag keep their design text in English too.
  const Caption format[] = {
      {"Frame1", "Value"},          {"Label7", "Increment step"},  {"Label6", "Number of decimals"},
      {"Label5", "Suffix"},         {"Label4", "Prefix"},          {"LabelMode", "Longueur Auto Monoclic"},
      {"Label2", "Determination mode :"}, {"CancelButton", "Cancel"}, {"OKButton", "OK"},
      {"LabelTag", "Tag"},          {"Label1", "Attribute 1 :"},
  };
  const Caption params[] = {
      {"Frame1", "Scale"},          {"Label1", "Longitudinal scale EX"},
      {"Label2", "Transverse scale EY"}, {"Label3", "Vertical scale EZ"}, {"Frame2", "Rotation"},
      {"Label4", "Rotation angle (°)"}, {"CheckBox1", "Specify on screen"}, {"Frame3", "Leader line"},
      {"CheckBox2", "Draw a leader line"}, {"Option1", "From a new point"},
      {"Option2", "From the single-click selection point"}, {"OKButton", "OK"},
  };
  // The table is taken by reference to the array, so its length is not lost: the three tables have
  // 10, 11 and 12 entries. The trace names the form, since the same control names occur in several
  // of them.
  const auto check = [](const ui::Form& form, std::string_view caption, const auto& table) {
    SCOPED_TRACE(form.name());
    EXPECT_EQ(form.caption(), caption);
    ExpectCaptions(form, table);
  };
  check(Dialog(), "Tarnwickstole 1.0 : Labelling", labels);
  check(Format(), "Tarnwickstole 1.0 : Attribute format", format);
  check(Params(), "Tarnwickstole 1.0 : Insertion parameters", params);
}

TEST_F(LabelsTest, FirstRunFillsTheListsAndOnlySetsTheButtons) {
  // "look" writes the state of the shown dialog to the transcript, which the Has checks below
  // search. The click ends the dialog and with it the run.
  Run("look\nclick OKButton\n");
  // The position of an entry equals its number of decimals, from "0" at 0 to nine decimals at 9.
  EXPECT_EQ(Format().Combo1.entries(), (Names{"0", "0.0", "0.00", "0.000", "0.0000", "0.00000",
                                              "0.000000", "0.0000000", "0.00000000",
                                              "0.000000000"}));
  ASSERT_EQ(Dialog().Combo1.listCount(), 13);
  // Position m must hold the name of mode m, since the mode stored for a row is taken from the
  // list position.
  for (int m = 0; m < 13; ++m)
    EXPECT_EQ(Dialog().Combo1.list(m), labels::kModeNames[static_cast<std::size_t>(m)]);
  EXPECT_EQ(Dialog().Combo1.listIndex(), 0);
  EXPECT_EQ(Dialog().Combo1.text(), "Saisie manuel");
  // Mode 0 is typed by hand, so the value box is open and there is no format to edit. The mode box
  // stays disabled until a block with attributes has been loaded.
  EXPECT_FALSE(Dialog().BtnAttFormat.enabled());
  EXPECT_TRUE(Dialog().Text1.enabled());
  EXPECT_FALSE(Dialog().Combo1.enabled());
  EXPECT_EQ(Dialog().ListView1.rowCount(), 0);
  // AttData has one column even while no attribute is listed.
  EXPECT_EQ(labels::AttData().columns(), 1);
  EXPECT_TRUE(Has("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""));
  EXPECT_TRUE(Has("BtnAttFormat button visible disabled at 60 120 435 375 \"...\" tip \"Format de "
                  "l'attribut\""));
  EXPECT_TRUE(Has("hide fmLabels"));
}

TEST_F(LabelsTest, SecondRunKeepsTheRowsAndResetsTheListsAndAttData) {
  // Leaves three rows, row 2 in another mode than 0 and one AttData column for each attribute, so
  // that the second start has something to reset.
  Run("choose Combo2 Etiq3\nrow ListView1 2\nchoose Combo1 \"Cote Z Auto\"\nclick OKButton\n");
  ASSERT_EQ(labels::AttData().columns(), 3);
  Run("look\nclick OKButton\n");
  // The lists are emptied before they are filled again; otherwise they would hold 20 and 26
  // entries now.
  EXPECT_EQ(Format().Combo1.listCount(), 10);
  EXPECT_EQ(Dialog().Combo1.listCount(), 13);
  EXPECT_EQ(Dialog().Combo2.text(), "Etiq3");
  EXPECT_EQ(Dialog().ListView1.rowCount(), 3);
  // The selected row (2) was given mode 0 again at the start; AttData has one column.
  EXPECT_EQ(Row(2)[3], "Saisie manuel");
  EXPECT_EQ(labels::AttData().columns(), 1);
  // Column 1 belongs to row 2 and lies past the single column left, yet ModeOf answers 0, the
  // manual mode, instead of raising an error.
  EXPECT_EQ(fmLabels::ModeOf(1), 0);
}

TEST_F(LabelsTest, RegisterWiresCodeZeroAndTheThreeReleases) {
  labels::Register();
  // A null entry ends the test here; the release function is called through its pointer further
  // down.
  ASSERT_NE(host::registeredCommand("0"), nullptr);
  for (const char* name : {"fmAttFormat", "fmLabels", "fmParamIns"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(host::registeredDialogRelease(name), nullptr);
  }
  // Keeping this pointer lets the test ask the old instance whether it was released, and stops the
  // new one from getting the same address.
  const std::shared_ptr<fmLabels> before = ui::instancePtr<fmLabels>();
  (*host::registeredDialogRelease("fmLabels"))();
  // Has to come before the next instancePtr call, which creates the dialog again.
  EXPECT_FALSE(ui::exists<fmLabels>());
  EXPECT_TRUE(before->released());
  EXPECT_NE(ui::instancePtr<fmLabels>(), before);  // a new instance, set up again
}

}  // namespace
}  // namespace labels_test
