// The block data file: its bytes, the save of the extraction dialog, and what
// the reader accepts.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "exchange/BlockDataFile.h"
#include "exchange_fixture.h"

namespace exchange_test {
namespace {

using exchange::BlockData;
using exchange::Fields;
using exchange::FormatBlockData;
using exchange::ParseBlockData;

// "Données du bloc " in Windows-1252.
const std::string kTitle = "Donn\xE9""es du bloc ";
// The eight fixed titles as the file's own bytes, \xB0 being "°" in Windows-1252. There is no tab
// at either end and no CR LF, so a test can append either the attribute titles or the line end
// directly.
const std::string kExtractTitles =
    "N\xB0\tX insertion\tY insertion\tZ insertion\tEch. X\tEch. Y\tEch. Z\tRotation";

TEST(BlockDataFormat, TitleLineColumnLineAndRowsEachEndWithCrLfInWindows1252) {
  // The second row carries the hard cases: "€" has a Windows-1252 byte (0x80), "☃" has none and
  // becomes "?", and the empty last value still gets its tab, so the column count can be read back
  // from the row.
  const std::string bytes = FormatBlockData(
      "Repère", {"N°", "X insertion", "NUM", "Calque"},
      {{"1", "12,5", "A1", "0"}, {"2", "-3", "€uro ☃", ""}});
  EXPECT_EQ(bytes, kTitle + "\tRep\xE8re\r\n"
                   "N\xB0\tX insertion\tNUM\tCalque\r\n"
                   "1\t12,5\tA1\t0\r\n"
                   "2\t-3\t\x80uro ?\t\r\n");
}

TEST(BlockDataFormat, AListWithoutColumnsGivesAnEmptyNameAndAnEmptyColumnLine) {
  // The tab after the title is written even when the name is empty, and the column line is reduced
  // to its CR LF. The reader would give this as {title, ""} and {""}, not as a file of one line.
  EXPECT_EQ(FormatBlockData("", {}, {}), kTitle + "\t\r\n\r\n");
}

TEST(BlockDataFormat, ValuesAreWrittenUnchangedTabsAndLineEndsIncluded) {
  // Nothing is quoted or escaped, so such values do not survive a round trip: "a\tb" is read back
  // as two fields, and "c\r\nd" as two lines.
  EXPECT_EQ(FormatBlockData("B", {"T"}, {{"a\tb"}, {"c\r\nd"}}),
            kTitle + "\tB\r\nT\r\na\tb\r\nc\r\nd\r\n");
}

// Goes through lineCount() and the zero-based line(n), the reader's public view, so one comparison
// covers the number of lines as well as their fields.
std::vector<Fields> allLines(const BlockData& data) {
  std::vector<Fields> lines;
  for (std::size_t n = 0; n < data.lineCount(); ++n) lines.push_back(data.line(n));
  return lines;
}

// Expected fields are UTF-8 whatever the encoding of the input. A byte-order mark decides first;
// without one, well-formed UTF-8 is taken as such, and other bytes are read as Windows-1252. That
// is why a lone \xB0 gives "°" without a mark, while a stray \xFF after a UTF-8 mark gives U+FFFD.
TEST(BlockDataReader, LinesAndFieldsAsTheFormatLaysThemOut) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Fields> lines;
  };
  // The UTF-16 inputs need their explicit lengths, 16 and 10 bytes: they contain NUL bytes, at
  // which a plain C string would end. D8 3D DE 00 is a surrogate pair and must come out as one
  // character. Literals are split where the next letter, such as "a" or "b", would otherwise be
  // read as a further hex digit.
  const Case cases[] = {
      {"CR LF line ends, the last one included", "T\tB\r\nN\xB0\tX\r\n1\t2\r\n",
       {{"T", "B"}, {"N°", "X"}, {"1", "2"}}},
      {"a last line without line end", "T\tB\r\nN\r\n1", {{"T", "B"}, {"N"}, {"1"}}},
      {"lone LF and lone CR line ends", "T\nN\rA\r\n\nB", {{"T"}, {"N"}, {"A"}, {""}, {"B"}}},
      {"an empty file has no line", "", {}},
      {"a blank line is one empty field", "T\r\nN\r\n\r\n", {{"T"}, {"N"}, {""}}},
      {"empty fields count, a trailing tab too", "\t\ta\t\r\n", {{"", "", "a", ""}}},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFT\tRep\xC3\xA8re\r\n", {{"T", "Repère"}}},
      {"well-formed UTF-8 without a mark", "N\xC2\xB0\tRep\xC3\xA8re", {{"N°", "Repère"}}},
      {"Windows-1252 otherwise", "N\xB0\tRep\xE8re\t\x80", {{"N°", "Repère", "€"}}},
      {"UTF-16 LE with its mark", std::string("\xFF\xFEN\0\xB0\0\t\0\xE8\0\r\0\n\0x\0", 16),
       {{"N°", "è"}, {"x"}}},
      {"UTF-16 BE with its mark", std::string("\xFE\xFF\0N\0\t\xD8\x3D\xDE\x00", 10),
       {{"N", "😀"}}},
      {"ill-formed bytes of a UTF-8 file", "\xEF\xBB\xBF" "a\xFF" "b", {{"a\uFFFDb"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(allLines(ParseBlockData(c.bytes, "data.txt")), c.lines);
  }
}

TEST(BlockDataReader, ALineTooLongToCutIsAnErrorNamingFileAndLine) {
  // One character over the limit, placed on the third line: the number in the message counts from
  // 1, whereas line(n) counts from 0.
  const std::string bytes = "T\tB\r\nN\r\n" + std::string(32768, 'x') + "\r\n1\r\n";
  const auto e = base::attempt([&] { ParseBlockData(bytes, "big.txt"); });
  // Stops here if nothing was raised, since the checks below dereference the error.
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), base::err::kInvalidFileFormat);
  EXPECT_EQ(e->description(), "big.txt:3: a line of more than 32,767 characters");
  // 32,767 characters, "é" counting as one, still pass.
  EXPECT_EQ(ParseBlockData("é" + std::string(32766, 'x'), "ok.txt").line(0)[0].size(), 32768u);
}

// --- the save of the extraction dialog

class SaveTest : public ExchangeTest {
 protected:
  // The one reference that the scripts pick and list. Its values return in the saved row: 12.5, 7,
  // 0, three scales of 1, the rotation and A1. The rotation is a quarter turn in radians, given
  // with more digits than the file keeps: 1.5707963267948966 is saved as 1.5707963267949.
  SaveTest() {
    ref = Insert({"Repère", {12.5, 7, 0}, 1, 1, 1, 1.5707963267948966, {"A1"}});
  }
  // The same handle serves twice: the pick chooses the block and with it the columns, the
  // selection after OKButton gives the rows. The argument answers the file dialog that BtnSave
  // opens, as "file NAME" or "cancel". The text ends with a line end so that callers can append
  // further steps.
  std::string ListAndSave(std::string_view fileLine) {
    return "click BtnNew\npick " + ref->handle() + "\nclick OKButton\nselect " + ref->handle() +
           "\nclick BtnSave\n" + std::string(fileLine) + "\n";
  }
  cad::EntityPtr ref;
};

TEST_F(SaveTest, TheSaveWritesTheListAndMarksItSaved) {
  // Must be set before the run, as the numbers take the thread's decimal separator: 12.5 is
  // expected as "12,5". The tab between fields keeps such a comma unambiguous.
  base::thread().locale = base::Locale(',', "");
  Extract(ListAndSave("file repere") + "click BtnClose\n");
  EXPECT_TRUE(Has("file save \"\" \"Fichier texte séparateur tabulation (*.txt)|*.txt\" \"\""));
  // No extension added; no question at the close since the mark is on.
  EXPECT_EQ(ReadBytes("repere"), kTitle + "\tRep\xE8re\r\n" + kExtractTitles +
                                     "\tNUM\tCalque\tCouleur\r\n"
                                     "1\t12,5\t7\t0\t1\t1\t1\t1,5707963267949\tA1\t0\t256\r\n");
  EXPECT_FALSE(Has("message"));
  EXPECT_EQ(Extraction().CommonDialog1.flags(), 4);
}

TEST_F(SaveTest, AnEnglishLocaleWritesAPoint) {
  Extract(ListAndSave("file repere.txt") + "click BtnClose\n");
  // The line ends on both sides are part of the search, so the row must match as a whole and not
  // as a piece of a longer one.
  EXPECT_NE(ReadBytes("repere.txt").find("\r\n1\t12.5\t7\t0\t1\t1\t1\t1.5707963267949\tA1\t0\t256\r\n"),
            std::string::npos);
}

TEST_F(SaveTest, AnnulerThenSaveGivesExactlyTwoLines) {
  // Cancelling after the pick leaves the block and its columns in place with no rows, so the file
  // stops after the column line.
  Extract("click BtnNew\npick " + ref->handle() + "\nclick CancelButton\nclick BtnSave\nfile two.txt\n"
          "click BtnClose\n");
  EXPECT_EQ(ReadBytes("two.txt"), kTitle + "\tRep\xE8re\r\n" + kExtractTitles + "\tNUM\tCalque\tCouleur\r\n");
}

TEST_F(SaveTest, AnEmptyListSavesTheTitleAndAnEmptyColumnLine) {
  // Without a pick there is neither a block name nor a column, and the dialog's save gives the
  // same bytes as FormatBlockData with empty arguments.
  Extract("click BtnSave\nfile empty.txt\nclick BtnClose\n");
  EXPECT_EQ(ReadBytes("empty.txt"), kTitle + "\t\r\n\r\n");
}

TEST_F(SaveTest, TheNextSaveProposesTheLastNameAndCancelWritesNothing) {
  // An existing file of the same name, to show that the first save replaces it.
  WriteBytes("data.txt", "old");
  Extract(ListAndSave("file data.txt") + "click BtnSave\ncancel\nlook\nclick BtnClose\n");
  // The proposal is the full path of the last save, although the script gave a relative name.
  EXPECT_TRUE(Has("file save \"\" \"Fichier texte séparateur tabulation (*.txt)|*.txt\" \"" +
                  PathOf("data.txt") + "\""));
  const std::string saved = ReadBytes("data.txt");
  EXPECT_EQ(saved.substr(0, kTitle.size()), kTitle);  // overwritten without a question
  // The hidden CheckBox1 is the saved mark. It still reads 1 after the cancelled second save, so
  // cancelling does not undo an earlier success.
  EXPECT_TRUE(Has("  CheckBox1 checkbox hidden enabled at 960 6120 1335 255 \"CheckBox1\" value 1"));
  // Nothing but the file was left in the folder.
  int files = 0;
  // The fixture creates the folder empty, so a working copy left beside data.txt would raise the
  // count to 2.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(SaveTest, ACancelledSaveLeavesTheMarkOff) {
  // The close has to ask because the list was never written. Answering No ends the dialog without
  // another file request.
  Extract(ListAndSave("cancel") + "click BtnClose\nanswer No\n");
  EXPECT_EQ(Count(Message("Tarnwickstole", "none", "YesNo",
                          "Les données actuelles n'ont pas été enrégistrées.\r\n"
                          "Voulez vous les enrégistrer?")),
            1);
}

TEST_F(SaveTest, YesAtTheCloseSavesShowsTheListAgainAndASecondCloseEndsIt) {
  // There is no BtnSave here: the file request comes from answering Yes. The second close has no
  // answer line, since the save has set the mark and no question is due.
  Extract("click BtnNew\npick " + ref->handle() + "\nclick OKButton\nselect " + ref->handle() +
          "\nclick BtnClose\nanswer Yes\nfile yes.txt\nlook\nclick BtnClose\n");
  EXPECT_TRUE(Has("row 1 \"1\" \"12.5\""));  // the list came back after the save
  EXPECT_NE(ReadBytes("yes.txt").find("\r\n1\t12.5\t"), std::string::npos);
  EXPECT_FALSE(Extraction().visible());
  // The final close also empties the list, down to its columns.
  EXPECT_EQ(Extraction().ListView2.columnCount(), 0);
}

TEST_F(SaveTest, YesThenCancelBringsTheDialogBackUnsaved) {
  // The cancelled file request must return to the dialog and not end it, otherwise the second
  // close and its No would have nothing to act on.
  Extract("click BtnNew\npick " + ref->handle() + "\nclick OKButton\nselect " + ref->handle() +
          "\nclick BtnClose\nanswer Yes\ncancel\nclick BtnClose\nanswer No\n");
  // Shown at the start, after the listing and after the cancelled save; asked twice.
  EXPECT_EQ(Count("show fmExtract \"Tarnwickstole 1.0 : Extraction des données des blocs\""), 3);
  EXPECT_EQ(Count(Message("Tarnwickstole", "none", "YesNo",
                          "Les données actuelles n'ont pas été enrégistrées.\r\n"
                          "Voulez vous les enrégistrer?")),
            2);
  EXPECT_FALSE(std::filesystem::exists(PathOf("yes.txt")));
}

TEST_F(SaveTest, AFailedWriteSaysSoKeepsTheOldFileAndLeavesTheListUnsaved) {
  struct Case {
    const char* what;
    const char* file;
    int number;
  };
  // Three ways for the write to fail, each with the error number whose standard text the message
  // must carry. The last two share a number although one target is a file and the other a folder.
  const Case cases[] = {
      {"a folder that does not exist", "missing/out.txt", base::err::kPathNotFound},
      {"a read-only file", "locked.txt", base::err::kPathFileAccess},
      {"a folder", "sub", base::err::kPathFileAccess},
  };
  // Written before the chmod below, which takes the write permission from the owner too.
  WriteBytes("locked.txt", "keep me");
  ::chmod(PathOf("locked.txt").c_str(), 0444);
  std::filesystem::create_directory(folder_ / "sub");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // OK answers the failure message, look records the mark before anything can change it, and No
    // answers the question that the close still asks.
    Extract(ListAndSave(std::string("file ") + c.file) + "answer OK\nlook\nclick BtnClose\nanswer No\n");
    // For "sub" this is the standard text of the path/file access error, then ": " and the full
    // path of the folder.
    const std::string description =
        base::standardDescription(c.number) + ": " + PathOf(c.file);
    EXPECT_TRUE(Has(Message("Tarnwickstole", "exclamation", "OK",
                            "Le fichier de données n'a pas pu être enregistré :\r\n" + description)));
    // Value 0, against 1 after a successful save: a failed write must not set the mark, or the
    // close would drop the list without asking.
    EXPECT_TRUE(Has("  CheckBox1 checkbox hidden enabled at 960 6120 1335 255 \"CheckBox1\" value 0"));
  }
  // A write that truncated the file before failing would leave it empty here.
  EXPECT_EQ(ReadBytes("locked.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
}

}  // namespace
}  // namespace exchange_test
