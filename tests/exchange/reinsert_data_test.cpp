// The re-insertion's data file, its mapping of parameters and attributes to
// columns, and the insertion loop.
#include <cmath>
#include <string>
#include <vector>

#include "base/error.h"
#include "reinsert_fixture.h"

namespace exchange_test {
namespace {

// Writes block data files, loads them into fmReInsert by script and checks the resulting lists,
// the mapping and the entities inserted in the drawing. BtnData fills ListView2 with the file's
// lines and maps the rows of ListView1, ten parameters followed by the block's attributes, to its
// column titles. BtnInsert then reads each line through that mapping and reports the lines that
// failed. The dialog instance outlives a run, so tests that go through several cases release it
// before each one.
const Names kTwoTagTitles = Plus(kExtractionTitles, {"A", "B", "Calque", "Couleur"});
// Each line has 12 fields, one per title of kTwoTagTitles. The second has unlike coordinates and
// scales, so that swapped columns show up.
const std::vector<Fields> kThreeLines = {
    {"1", "1", "2", "0", "1", "1", "1", "0", "a1", "b1", "0", "256"},
    {"2", "10", "20", "5", "2", "3", "4", "1.5", "a2", "b2", "0", "256"},
    {"3", "-4", "0.5", "0", "1", "1", "1", "3.14", "a3", "b3", "0", "256"},
};

// The transcript entry of the closing message: the icon is "information" when every line went in
// and "exclamation" when some are listed.
std::string Done(std::string_view icon, std::string_view lines = "") {
  return Message("Quillarven 1.0", icon, "OK",
                 "Reinsertion de blocs effectuée.\r\n" + std::string(lines));
}
// Ends in a line break, so the texts of several failed lines can simply be joined in order.
std::string NotInserted(int n) {
  return "Erreur : Ligne " + std::to_string(n) + " non inserée!\r\n";
}

// Every test starts with three.txt in its own folder, where the script looks up relative file
// names. kReady chooses the block before loading, so that the rows for A and B exist when the
// file's titles are mapped.
class DataTest : public ReInsertTest {
 protected:
  DataTest() { WriteData("three.txt", kTwoTagTitles, kThreeLines, "TwoTags"); }
  // Block chosen, file loaded.
  static constexpr std::string_view kReady = "choose Combo1 TwoTags\nclick BtnData\nfile three.txt\n";
};

// --- the data file

TEST_F(DataTest, AnExtractionFileGivesItsColumnsLinesTitlesAndTheDefaultMapping) {
  const auto f = ShowOnce(std::string(kReady) + "close\n");
  EXPECT_TRUE(Has("file open \"Sélectionnez le fichier des données d'insertion\" "
                  "\"Fichier texte séparateur tabulation (*.txt)|*.txt\" \"\""));
  EXPECT_EQ(Titles(f->ListView2), kTwoTagTitles);
  EXPECT_EQ(f->ListView2.column(1).width, 300);
  for (int c = 2; c <= 12; ++c) EXPECT_EQ(f->ListView2.column(c).width, 700);
  EXPECT_EQ(Rows(f->ListView2).size(), 3u);
  EXPECT_EQ(Rows(f->ListView2)[1], kThreeLines[1]);
  // The combo offers every title, even those that the default mapping leaves unused, such as N°,
  // Calque and Couleur.
  EXPECT_EQ(f->ComboBox1.entries(), kTwoTagTitles);
  // Rows 1 to 7 take columns 2 to 8, the three offsets take the text "0", and the attribute rows
  // go on from column 9: A, then B.
  EXPECT_EQ(Mapping(f->ListView1),
            (Names{"X insertion", "Y insertion", "Z insertion", "Ech. X", "Ech. Y", "Ech. Z",
                   "Rotation", "0", "0", "0", "A", "B"}));
  EXPECT_EQ(f->Frame2.caption(), "Données d'insert° du bloc 'TwoTags' : '" + PathOf("three.txt") + "'");
  EXPECT_TRUE(f->HeaderLoaded);
  EXPECT_TRUE(f->BtnInsert.enabled());
  EXPECT_EQ(f->CommonDialog1.flags(), 4);
  // Hidden for the file dialog, shown again from inside the handler.
  EXPECT_EQ(Count(kReInsertShown), 2);
}

// The second open dialog starts from the path of the first file. The new file has only three
// columns, so x and y reach rows 1 and 2 and the remaining rows keep their earlier texts, even
// though those titles are gone from the list.
TEST_F(DataTest, ASecondFileReplacesCaptionColumnsMappingAndLines) {
  WriteData("other.txt", {"N°", "x", "y"}, {{"9", "1", "2"}}, "Autre");
  const auto f = ShowOnce(std::string(kReady) + "click BtnData\nfile other.txt\nclose\n");
  EXPECT_TRUE(Has("\"Sélectionnez le fichier des données d'insertion\" "
                  "\"Fichier texte séparateur tabulation (*.txt)|*.txt\" \"" +
                  PathOf("three.txt") + "\""));
  EXPECT_EQ(f->Frame2.caption(), "Données d'insert° du bloc 'Autre' : '" + PathOf("other.txt") + "'");
  EXPECT_EQ(Titles(f->ListView2), (Names{"N°", "x", "y"}));
  EXPECT_EQ(Rows(f->ListView2), (std::vector<Names>{{"9", "1", "2"}}));
  // Rows 1-2 and 11 find columns 2-3; the others keep what the first file gave them.
  EXPECT_EQ(Mapping(f->ListView1),
            (Names{"x", "y", "Z insertion", "Ech. X", "Ech. Y", "Ech. Z", "Rotation", "0", "0", "0",
                   "A", "B"}));
}

// The typed 7 is the witness: had the file been loaded again, row 1 would be back to "X
// insertion". The three showings are the start, the return from the first file and the return from
// the cancelled dialog.
TEST_F(DataTest, CancellingTheOpenDialogReadsNothing) {
  const auto f = ShowOnce(std::string(kReady) + "row ListView1 1\ntype ComboBox1 7\n"
                          "click BtnData\ncancel\nclose\n");
  EXPECT_EQ(f->ListView1.row(1).subItem(1), "7");
  EXPECT_EQ(f->ListView2.rowCount(), 3);
  EXPECT_EQ(Count(kReInsertShown), 3);
}

// The first line holds a title and the block name, the second the column titles, and the rest are
// data. The byte B0 is the degree sign in the single-byte Windows code page and must arrive as the
// "°" of the list's text. A final line end does not add an empty row.
TEST_F(DataTest, LinesOfOddShapesAsTheReaderTakesThem) {
  struct Case {
    const char* what;
    std::string bytes;
    Names titles;
    std::vector<Names> rows;
  };
  const Case cases[] = {
      {"only a title and a column line", "T\tB\r\nN\xB0\tX\r\n", {"N°", "X"}, {}},
      {"more fields than titles: the extra ones are dropped", "T\tB\r\nN\xB0\tX\r\n1\t2\t3\t4\r\n",
       {"N°", "X"}, {{"1", "2"}}},
      {"fewer fields than titles: the cells stay empty", "T\tB\r\nN\xB0\tX\tY\r\n1\r\n",
       {"N°", "X", "Y"}, {{"1", "", ""}}},
      {"a blank line after the column line is a data line", "T\tB\r\nN\xB0\r\n\r\n2\r\n", {"N°"},
       {{""}, {"2"}}},
      {"Unix line ends", "T\tB\nN\xB0\tX\n1\t2\n", {"N°", "X"}, {{"1", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each case, so that columns or a caption left by the previous one cannot
    // make a check pass.
    ui::release<fmReInsert>();
    WriteBytes("odd.txt", c.bytes);
    const auto f = ShowOnce("click BtnData\nfile odd.txt\nclose\n");
    EXPECT_EQ(Titles(f->ListView2), c.titles);
    EXPECT_EQ(Rows(f->ListView2), c.rows);
    EXPECT_EQ(f->Frame2.caption(), "Données d'insert° du bloc 'B' : '" + PathOf("odd.txt") + "'");
  }
}

// Only the rows and HeaderLoaded change; titles, caption and mapping still describe three.txt.
TEST_F(DataTest, AnEmptyFileEmptiesTheListAndLeavesTheRestAsItWas) {
  WriteBytes("empty.txt", "");
  const auto f = ShowOnce(std::string(kReady) + "click BtnData\nfile empty.txt\nclose\n");
  EXPECT_EQ(Titles(f->ListView2), kTwoTagTitles);
  EXPECT_EQ(f->ListView2.rowCount(), 0);
  EXPECT_FALSE(f->HeaderLoaded);
  EXPECT_EQ(f->Frame2.caption(), "Données d'insert° du bloc 'TwoTags' : '" + PathOf("three.txt") + "'");
  EXPECT_EQ(f->ListView1.row(1).subItem(1), "X insertion");
}

// The first line is still used up as the title line: N° becomes the only column and "1" the only
// row.
TEST_F(DataTest, ATitleLineWithoutTabKeepsTheCaption) {
  WriteBytes("notab.txt", "Sans tabulation\r\nN\xB0\r\n1\r\n");
  const auto f = ShowOnce(std::string(kReady) + "click BtnData\nfile notab.txt\nclose\n");
  EXPECT_EQ(f->Frame2.caption(), "Données d'insert° du bloc 'TwoTags' : '" + PathOf("three.txt") + "'");
  EXPECT_EQ(Rows(f->ListView2), (std::vector<Names>{{"1"}}));
}

// The first two lines of long.txt are well formed and the third is too long, at 40,000 characters.
// That the old titles and rows survive shows that nothing reaches the dialog before the whole file
// has been read.
TEST_F(DataTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  WriteBytes("long.txt", "T\tB\r\nN\r\n" + std::string(40000, 'x') + "\r\n");
  struct Case {
    const char* file;
    std::string description;
  };
  const Case cases[] = {
      {"missing.txt", "File not found: " + PathOf("missing.txt")},
      {"long.txt", PathOf("long.txt") + ":3: a line of more than 32,767 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ui::release<fmReInsert>();
    const auto f = ShowOnce(std::string(kReady) + "click BtnData\nfile " + c.file + "\nanswer OK\nclose\n");
    EXPECT_TRUE(Has(Message("Quillarven 1.0", "exclamation", "OK",
                            "Le fichier de données n'a pas pu être lu :\r\n" + c.description)));
    EXPECT_EQ(Titles(f->ListView2), kTwoTagTitles);
    EXPECT_EQ(f->ListView2.rowCount(), 3);
    EXPECT_TRUE(f->HeaderLoaded);
  }
  // Each time: at the start, after the first file and after the failed one.
  EXPECT_EQ(Count(kReInsertShown), 6);
}

// Typing an offset re-evaluates the option, but loading a file writes "0" into the offset rows
// without doing so. The option therefore stays enabled and ticked with all offsets at zero.
TEST_F(DataTest, LoadingLeavesTheLeaderOptionAsItWas) {
  // Offset 5 enables the option; the file's column line maps the offsets to "0" again.
  const auto f = ShowOnce("choose Combo1 TwoTags\nrow ListView1 8\ntype ComboBox1 5\ncheck Check1\n"
                          "click BtnData\nfile three.txt\nclose\n");
  EXPECT_EQ(f->ListView1.row(8).subItem(1), "0");
  EXPECT_TRUE(f->Check1.enabled());
  EXPECT_EQ(f->Check1.value(), 1);
}

// --- the mapping

TEST_F(DataTest, EditingThroughTheComboFollowsTheSelectedRow) {
  // The combo writes to whichever row of ListView1 is selected, so each "row" step has to come
  // before the text meant for it. The "edit" step tries to rename row 3 and must have no effect.
  const auto f = ShowOnce(std::string(kReady) +
                          "type ComboBox1 zz\n"                // no row selected: nothing changes
                          "row ListView1 2\nlook\n"            // the combo shows the row's text
                          "type ComboBox1 12\n"                // each key writes the row
                          "row ListView1 11\nchoose ComboBox1 Calque\n"
                          "edit ListView1 3\nclose\n");
  EXPECT_EQ(Mapping(f->ListView1),
            (Names{"X insertion", "12", "Z insertion", "Ech. X", "Ech. Y", "Ech. Z", "Rotation", "0",
                   "0", "0", "Calque", "B"}));
  EXPECT_TRUE(Has("  ComboBox1 combo visible enabled at 900 5160 1755 315 \"Y insertion\""));
  EXPECT_FALSE(f->ListView1.startEdit(1));  // a row's name is never edited
  EXPECT_EQ(f->ListView1.row(3).text(), "Z_");
}

// The option is disabled and unticked only when all three offsets read as zero in the user's
// locale: with a decimal comma, "0,0", "-0", "0E3" and " 0 " all do. A text that is no number,
// such as "A" or an empty one, counts as an offset, since it may be a column title.
TEST_F(DataTest, TheLeaderOptionFollowsTheThreeOffsets) {
  struct Case {
    const char* dx;
    const char* dy;
    const char* dz;
    bool enabled;
  };
  const Case cases[] = {
      {"0", "0", "0", false}, {"0", "1", "0", true},   {"0", "A", "0", true},
      {"0", "", "0", true},   {"0,0", "0", "0", false}, {"-0", "0E3", " 0 ", false},
  };
  base::thread().locale = base::Locale(',', "");
  const auto f = ShowOnce(std::string(kReady) + "close\n");
  f->Check1.setEnabled(true);
  f->Check1.setValue(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dx) + "|" + c.dy + "|" + c.dz);
    f->ListView1.row(8).setSubItem(1, c.dx);
    f->ListView1.row(9).setSubItem(1, c.dy);
    f->ListView1.row(10).setSubItem(1, c.dz);
    // The offsets were written straight into the list, not through the combo, so the update is
    // called by hand.
    f->UpdateLeaderOption();
    EXPECT_EQ(f->Check1.enabled(), c.enabled);
    if (c.enabled) {
      EXPECT_EQ(f->Check1.value(), 1);  // kept
    }
    if (!c.enabled) {
      EXPECT_EQ(f->Check1.value(), 0);
      // Ticks the box again, so that the next enabled case can show that the tick is kept.
      f->Check1.setValue(1);
    }
  }
}

// Block X has an attribute X_, named like a parameter, and two attributes NUM, while the file has
// two columns V. Each row below gets its own mapping, so the value returned tells which row and
// which column were used.
TEST_F(DataTest, GetParamValueReadsTheFirstRowAndTheLeftmostColumnOfEachName) {
  WriteData("dup.txt", {"N°", "V", "V", "W"}, {{"7", "left", "right", "w"}}, "X");
  const auto f = ShowOnce("choose Combo1 X\nclick BtnData\nfile dup.txt\nclose\n");
  // Rows: the ten parameters, then X_, NUM, NUM.
  f->ListView1.row(1).setSubItem(1, "V");
  f->ListView1.row(2).setSubItem(1, "N°");
  f->ListView1.row(3).setSubItem(1, "12.5");
  f->ListView1.row(4).setSubItem(1, "abc");
  // Row 11 is the attribute X_. Were it found before row 1, the result would be "7" and not
  // "left".
  f->ListView1.row(11).setSubItem(1, "N°");
  f->ListView1.row(12).setSubItem(1, "W");
  f->ListView1.row(13).setSubItem(1, "V");
  EXPECT_EQ(f->GetParamValue("X_", 1), "left");    // the parameter row comes first
  EXPECT_EQ(f->GetParamValue("Y_", 1), "7");       // "N°": the line's text
  EXPECT_EQ(f->GetParamValue("Z_", 1), "12.5");    // no such column: the text itself
  EXPECT_EQ(f->GetParamValue("Ech.X", 1), "abc");
  EXPECT_EQ(f->GetParamValue("NUM", 1), "w");      // the first NUM row
  // The lookup is case-sensitive: "x_" matches no row and raises an error, unlike an unknown
  // column title, which is returned as text.
  const auto e = base::attempt([&] { f->GetParamValue("x_", 1); });  // exact names only
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), base::err::kInvalidCall);
}

// Columns 2 to 5 serve rows 1 to 4. Rows 5 to 7 have no column and keep the titles of three.txt,
// as do A and B. The file has no data lines, so the mapping depends on the titles alone.
TEST_F(DataTest, ADataListOfFiveColumnsMapsOnlyTheFirstFourParameters) {
  WriteData("five.txt", {"N°", "a", "b", "c", "d"}, {});
  const auto f = ShowOnce(std::string(kReady) + "click BtnData\nfile five.txt\nclose\n");
  EXPECT_EQ(Mapping(f->ListView1), (Names{"a", "b", "c", "d", "Ech. Y", "Ech. Z", "Rotation", "0",
                                          "0", "0", "A", "B"}));
}

// --- the insertion

TEST_F(DataTest, EveryLineGivesAReferenceWithItsPointScalesRotationAndAttributes) {
  const auto f = ShowOnce(std::string(kReady) + "click BtnInsert\nanswer OK\nclose\n");
  EXPECT_EQ(Count(Done("information")), 1);
  const auto refs = References("TwoTags");
  ASSERT_EQ(refs.size(), 3u);
  const base::Point p = acad::InsertionPoint(refs[1]);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  EXPECT_EQ(p.z, 5);
  EXPECT_EQ(acad::XScaleFactor(refs[1]), 2);
  EXPECT_EQ(acad::YScaleFactor(refs[1]), 3);
  EXPECT_EQ(acad::ZScaleFactor(refs[1]), 4);
  EXPECT_DOUBLE_EQ(acad::Rotation(refs[1]), 1.5);
  EXPECT_EQ(Values(refs[0]), (Names{"a1", "b1"}));
  EXPECT_EQ(Values(refs[2]), (Names{"a3", "b3"}));
  EXPECT_EQ(acad::InsertionPoint(refs[2]).x, -4);
  EXPECT_TRUE(Lines().empty());
  // The data stay: the same lines can be inserted again.
  EXPECT_EQ(f->ListView2.rowCount(), 3);
  EXPECT_EQ(f->mousePointer(), ui::MousePointer::Default);
}

// With offsets 10 and 5, the first line's point (1, 2) gives a reference at (11, 7) and a leader
// from the original point to the new one. Offsets without the tick must change nothing.
TEST_F(DataTest, TheLeaderOptionMovesEachReferenceByTheOffsetsAndDrawsALine) {
  struct Case {
    const char* what;
    const char* offsets;  // typed into rows 8, 9, 10
    bool tick;
    double dx, dy;
    std::size_t lines;
  };
  const Case cases[] = {
      {"offsets 10, 5, 0", "10 5 0", true, 10, 5, 3},
      {"not ticked: no move, no line", "10 5 0", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloads the drawing, so that references and leaders from the previous case are not counted.
    Load("blocks.dxf");
    ui::release<fmReInsert>();
    std::string script(kReady);
    std::string offsets(c.offsets);
    int row = 8;
    // Splits at the blanks, one offset per row from row 8. For "10 5 0" the starts are 0, 3 and 5;
    // the last piece ends at the text's length, 6, which moves the start to 7 and ends the loop.
    for (std::size_t at = 0; at <= offsets.size(); ++row) {
      const std::size_t space = std::min(offsets.find(' ', at), offsets.size());
      script += "row ListView1 " + std::to_string(row) + "\npaste ComboBox1 " +
                offsets.substr(at, space - at) + "\n";
      at = space + 1;
    }
    // The tick follows the offsets because a non-zero offset is what enables the option.
    if (c.tick) script += "check Check1\n";
    ShowOnce(script + "click BtnInsert\nanswer OK\nclose\n");
    const auto refs = References("TwoTags");
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(acad::InsertionPoint(refs[0]).x, 1 + c.dx);
    EXPECT_EQ(acad::InsertionPoint(refs[0]).y, 2 + c.dy);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), c.lines);
    if (c.lines) {
      EXPECT_EQ(acad::ToPoint(acad::Get(lines[0], "StartPoint")).x, 1);
      EXPECT_EQ(acad::ToPoint(acad::Get(lines[0], "EndPoint")).x, 11);
      EXPECT_EQ(acad::ToPoint(acad::Get(lines[0], "EndPoint")).y, 7);
    }
  }
}

// The insertion obeys the tick and doesn't look at the offsets again: each line still gets a
// leader, from its point to the same point.
TEST_F(DataTest, ATickedOptionWithZeroOffsetsDrawsLinesOfZeroLength) {
  // Loading after the tick maps the offsets to "0" without disabling the option.
  ShowOnce("choose Combo1 TwoTags\nrow ListView1 8\ntype ComboBox1 5\ncheck Check1\n"
           "click BtnData\nfile three.txt\nclick BtnInsert\nanswer OK\nclose\n");
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(acad::Length(lines[1]), 0);
  EXPECT_EQ(acad::InsertionPoint(References("TwoTags")[1]).x, 10);
}

TEST_F(DataTest, LinesWhoseValuesAreNoNumbersAreListedInOrder) {
  std::vector<Fields> lines = kThreeLines;
  lines.push_back({"4", "0", "0", "0", "1", "1", "1", "0", "a4", "b4", "0", "256"});
  lines.push_back(lines[3]);
  lines[1][1] = "abc";  // line 2: X
  lines[4][4] = "";     // line 5: X scale
  WriteData("bad.txt", kTwoTagTitles, lines, "TwoTags");
  ShowOnce("choose Combo1 TwoTags\nclick BtnData\nfile bad.txt\nrow ListView1 8\ntype ComboBox1 1\n"
           "check Check1\nclick BtnInsert\nanswer OK\nclose\n");
  EXPECT_EQ(Count(Done("exclamation", NotInserted(2) + NotInserted(5))), 1);
  EXPECT_EQ(References("TwoTags").size(), 3u);
  // Line 5 drew its leader before its scale failed; line 2 failed before.
  EXPECT_EQ(Lines().size(), 4u);
}

// "sans colonne" is no column title, so every reference gets it as the value of B, the attribute
// of row 12.
TEST_F(DataTest, AnAttributeMappedToNoColumnTakesTheTextItself) {
  ShowOnce(std::string(kReady) + "row ListView1 12\npaste ComboBox1 \"sans colonne\"\n"
           "click BtnInsert\nanswer OK\nclose\n");
  for (const auto& ref : References("TwoTags")) EXPECT_EQ(Values(ref)[1], "sans colonne");
}

TEST_F(DataTest, AnyFailedLineIsListedEvenWhenNoNumberIsAtFault) {
  // The block is no longer in the drawing's table under that name: every insertion fails.
  const auto f = ShowOnce(std::string(kReady) + "close\n");
  f->TxtName.setText("Inconnu");
  // The answer has to be queued before the click handler runs, because the closing message appears
  // inside it.
  Script("answer OK\n");
  f->BtnInsert_Click();
  EXPECT_EQ(Count(Done("exclamation", NotInserted(1) + NotInserted(2) + NotInserted(3))), 1);
}

TEST_F(DataTest, NumbersAreReadWithTheUsersSeparator) {
  base::thread().locale = base::Locale(',', "");
  WriteData("comma.txt", kTwoTagTitles,
            {{"1", "12,5", "7", "0", "1", "1", "1", "1,5707963267949", "A1", "", "0", "256"},
             {"2", "12.5", "7", "0", "1", "1", "1", "0", "A2", "", "0", "256"}},
            "TwoTags");
  ShowOnce("choose Combo1 TwoTags\nclick BtnData\nfile comma.txt\nclick BtnInsert\nanswer OK\nclose\n");
  EXPECT_EQ(Count(Done("exclamation", NotInserted(2))), 1);
  const auto refs = References("TwoTags");
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(acad::InsertionPoint(refs[0]).x, 12.5);
  EXPECT_NEAR(acad::Rotation(refs[0]), 1.5707963267949, 1e-12);
}

// With titles but no lines, the insertion still ends in its usual message, and with no failures to
// list the icon is "information".
TEST_F(DataTest, NoDataLineGivesMessage120Alone) {
  WriteData("none.txt", kTwoTagTitles, {}, "TwoTags");
  ShowOnce("choose Combo1 TwoTags\nclick BtnData\nfile none.txt\nclick BtnInsert\nanswer OK\nclose\n");
  EXPECT_EQ(Count(Done("information")), 1);
}

}  // namespace
}  // namespace exchange_test
