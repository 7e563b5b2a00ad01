// The value format dialog: its layout by mode, the defaults it opens on, and
// what "OK" and "Annuler" store.
#include "labels_fixture.h"
#include "platform/ui/view.h"

namespace labels_test {
namespace {

// Plays scripted sessions of the labelling command through its format dialog, then reads back
// three places: the dialog's controls, the selected row's column in AttData and the mode's entry
// in ParamTable. Choosing a mode copies that mode's defaults into the row, so tests that need
// given defaults set them before the session starts. "OK" then writes the edited format to both
// tables, while "Annuler" leaves both as the mode choice left them. The dialogs are shared
// instances that outlive a session, which lets the checks run after it has closed.
struct LayoutCase {
  const char* mode;
  const char* label6;  // "" when hidden
  // Expected on-screen state: samples for Combo1, initial for Text3, step for Label7 and Text4
  // together.
  bool samples, initial, step;
  double frameHeight, dialogHeight;
};

const LayoutCase kLayouts[] = {
    {"Cote Z Auto", "Nombre de décimaux", true, false, false, 1935, 3240},
    {"Aire Auto Polyclic", "Nombre de décimaux", true, false, false, 1935, 3240},
    {"Incrément Auto", "Valeur initiale", false, true, true, 2235, 3540},
    {"Couleur", "", false, false, false, 1515, 2820},
    {"Nom du Calque", "", false, false, false, 1515, 2820},
};

TEST_F(LabelsTest, FormatDialogShowsTheFieldsOfTheRowsMode) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.mode);
    // A counter first, so that the step row was shown before the name modes.
    Run(std::string("choose Combo2 Etiq3\nchoose Combo1 \"Incrément Auto\"\nclick BtnAttFormat\n"
                    "click CancelButton\nchoose Combo1 \"") +
        c.mode + "\"\nclick BtnAttFormat\nclick CancelButton\nclick OKButton\n");
    fmAttFormat& f = Format();
    EXPECT_EQ(ui::showsInForm(f.Label6), *c.label6 != '\0');
    if (*c.label6) {
      EXPECT_EQ(f.Label6.caption(), c.label6);
    }
    EXPECT_EQ(ui::showsInForm(f.Combo1), c.samples);
    EXPECT_EQ(ui::showsInForm(f.Text3), c.initial);
    // showsInForm is stricter than the visible flag: after a counter, "Couleur" expects false here
    // although Text4 may still have its flag set.
    EXPECT_EQ(ui::showsInForm(f.Label7), c.step);
    EXPECT_EQ(ui::showsInForm(f.Text4), c.step);
    const std::vector<const ui::Control*> always = {&f.Text1,     &f.Text2,    &f.Label4, &f.Label5,
                                                    &f.LabelMode, &f.LabelTag, &f.Label1};
    for (const ui::Control* control : always)
      EXPECT_TRUE(ui::showsInForm(*control)) << control->name();
    EXPECT_EQ(f.Frame1.height(), c.frameHeight);
    EXPECT_EQ(f.height(), c.dialogHeight);
    EXPECT_EQ(f.LabelMode.caption(), c.mode);
  }
  // The name modes leave the step row shown, below the frame's lower edge.
  EXPECT_TRUE(Format().Text4.visible());
}

TEST_F(LabelsTest, FormatDialogOpensOnTheModesDefaultsNotOnTheRowsData) {
  // The cells are prefix, suffix, decimals, initial value and step of mode 3, "Cote Z Auto". The
  // "3" in the decimals cell must come back as index 3 of Combo1.
  SetDefaults(3, {"Z=", " m", "3", "i", "s"});
  Run("choose Combo2 Etiq3\nrow ListView1 3\nchoose Combo1 \"Cote Z Auto\"\nclick BtnAttFormat\n"
      "look\nclick CancelButton\nclick OKButton\n");
  labels::AttData().set(labels::att::kPrefix, 2, base::Value("row's own"));
  EXPECT_TRUE(Has("  LabelTag label visible enabled at 1080 240 4815 255 \"AIRE\""));
  EXPECT_TRUE(Has("  Label1 label visible enabled at 240 240 735 255 \"Attribut 1 :\""));
  EXPECT_TRUE(Has("hide fmLabels"));
  fmAttFormat& f = Format();
  EXPECT_EQ(f.Text1.text(), "Z=");
  EXPECT_EQ(f.Text2.text(), " m");
  EXPECT_EQ(f.Combo1.listIndex(), 3);
  EXPECT_EQ(f.Text3.text(), "i");
  EXPECT_EQ(f.Text4.text(), "s");
}

struct DecimalsCase {
  const char* cell;
  int before;  // the selection before the opening
  int after;
};

// Halves go to the even neighbour, so "2.5" selects 2 but "3.5" selects 4. A leading number is
// enough (" 7x" gives 7) and text without one counts as 0. Results from -1 to 9 are applied, -1
// clearing the selection; 10 and 12 leave it alone.
const DecimalsCase kDecimals[] = {
    {"", 4, 0},    {"abc", 4, 0},  {"2", 0, 2},   {"2.5", 0, 2}, {"3.5", 0, 4},
    {" 7x", 0, 7}, {"12", 5, 5},   {"-1", 5, -1}, {"9", 0, 9},   {"10", 3, 3},
};

TEST_F(LabelsTest, DecimalsCellSelectsItsSampleOrLeavesTheSelection) {
  Run("click OKButton\n");
  for (const DecimalsCase& c : kDecimals) {
    SCOPED_TRACE(c.cell);
    Format().Combo1.setListIndex(c.before);
    SetDefaults(1, {"", "", c.cell, "", ""});
    Format().FillFields(1);
    EXPECT_EQ(Format().Combo1.listIndex(), c.after);
  }
}

TEST_F(LabelsTest, OkStoresTheFormatInTheRowAndAsTheModesDefault) {
  // Mode 3 hides the last two fields, so "init" and "step" reach the row only if hidden controls
  // are filled and stored too.
  SetDefaults(3, {"", "", "", "init", "step"});
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Cote Z Auto\"\nclick BtnAttFormat\n"
      "choose Combo1 0.00\ntype Text1 Z=\ntype Text2 \" m\"\nclick OKButton\n"
      "row ListView1 2\nchoose Combo1 \"Cote Z Auto\"\nclick OKButton\n");
  // The hidden initial value and step go with it, unchanged.
  EXPECT_EQ(Column(0), (Names{"3", "Z=", " m", "2", "init", "step"}));
  // The row holds the sample's index as an integer, while ParamTable keeps the same decimals as
  // the text "2".
  EXPECT_EQ(labels::AttData().at(labels::att::kDecimals, 0).type(), base::Value::Type::Integer);
  EXPECT_EQ(lang::ParamTable()[3], (std::array<std::string, 5>{"Z=", " m", "2", "init", "step"}));
  // The next row given the mode starts with two decimals.
  EXPECT_EQ(Column(1), (Names{"3", "Z=", " m", "2", "init", "step"}));
  EXPECT_EQ(Count("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""), 2);
}

TEST_F(LabelsTest, TypedSampleStoresMinusOneAndTheNextOpeningSelectsNone) {
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Longueur Auto Monoclic\"\nclick BtnAttFormat\n"
      "choose Combo1 0.000\ntype Combo1 x\nclick OKButton\nclick BtnAttFormat\nlook\n"
      "click CancelButton\nclick OKButton\n");
  // Typing over the sample leaves no list selection, hence -1. Column starts with the mode, so
  // decimals are cell 3 here but cell 2 in ParamTable.
  EXPECT_EQ(Column(0)[3], "-1");
  EXPECT_EQ(lang::ParamTable()[4][2], "-1");
  EXPECT_EQ(Format().Combo1.listIndex(), -1);
}

TEST_F(LabelsTest, CancelStoresNothing) {
  SetDefaults(8, {"A=", "", "1", "", ""});
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Aire Auto Monoclic\"\nclick BtnAttFormat\n"
      "type Text1 changed\nchoose Combo1 0.0000\nclick CancelButton\nclick OKButton\n");
  // "A=" and "1" got here when the mode was chosen, before the dialog opened; cancelling does not
  // take them out again.
  EXPECT_EQ(Column(0), (Names{"8", "A=", "", "1", "", ""}));
  EXPECT_EQ(lang::ParamTable()[8], (std::array<std::string, 5>{"A=", "", "1", "", ""}));
  EXPECT_EQ(Count("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""), 2);
}

TEST_F(LabelsTest, ATypedModeOpensWithTheFieldsOfThePreviousOpening) {
  SetDefaults(4, {"L=", "", "2", "", ""});
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Longueur Auto Monoclic\"\nclick BtnAttFormat\n"
      "click CancelButton\ntype Combo1 zz\nclick BtnAttFormat\ntype Text1 typed\nclick OKButton\n"
      "click OKButton\n");
  EXPECT_EQ(Format().LabelMode.caption(), "zz");
  // "zz" matches no mode, so it is stored as -1 and has no defaults to load. The 2 was selected
  // when mode 4 was opened and is stored again with the new prefix.
  EXPECT_EQ(Format().Combo1.listIndex(), 2);
  // The row takes the format; no mode's defaults change.
  EXPECT_EQ(Column(0), (Names{"-1", "typed", "", "2", "", ""}));
  EXPECT_EQ(lang::ParamTable()[4][0], "L=");
}

TEST_F(LabelsTest, OkWithoutASelectedRowStillStoresTheModesDefaults) {
  Run("choose Combo2 Etiq3\nchoose Combo1 \"Abscisse X Auto\"\nchoose Combo2 Vide\n"
      "click BtnAttFormat\ntype Text1 X=\nclick OKButton\nclick OKButton\n");
  // "Vide" has no attributes, so no row can take the format, yet Combo1 still names mode 1 and its
  // defaults receive the prefix.
  EXPECT_EQ(lang::ParamTable()[1][0], "X=");
  EXPECT_EQ(Count("hide fmAttFormat"), 1);
  EXPECT_EQ(Count("show fmLabels \"Tarnwickstole 1.0 : Etiquetage\""), 2);
}

}  // namespace
}  // namespace labels_test
