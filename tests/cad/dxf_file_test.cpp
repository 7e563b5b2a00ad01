// Reading and writing DXF files: round trips, malformed input, encodings, saving.
#include "cad_test_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

// Puts a CR before every LF, so the input must have bare LF line ends; a CR LF already there would
// become CR CR LF.
std::string crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class DxfFile : public CadTest {};

TEST_F(DxfFile, LoadAndSaveWithoutChangeKeepsEveryByte) {
  for (const char* name : {"plan_r12.dxf", "plan_r2000.dxf", "plan_r2018.dxf", "Poteau.dxf", "accents_r2000.dxf",
                           "accents_r2010.dxf", "accents_r2018.dxf"}) {
    const std::string bytes = readFile(fixture(name));
    // The comparison is byte for byte, so the padding of group codes, the spelling of numbers and
    // the text encoding must all survive a load and a save, not just the meaning of the records.
    EXPECT_EQ(cad::Drawing::fromText(bytes, name)->text(), bytes) << name;
    const std::string windows = crlf(bytes);
    EXPECT_EQ(cad::Drawing::fromText(windows, name)->text(), windows) << name << " with CR LF";
  }
}

TEST_F(DxfFile, ChangedRecordsKeepTheFileLineEnds) {
  auto d = cad::Drawing::fromText(crlf(readFile(fixture("plan_r2000.dxf"))), "plan.dxf");
  // The added line has no source text to copy, so its records are the ones whose line ends the
  // writer has to choose itself.
  d->ModelSpace().AddLine({0, 0, 0}, {1, 1, 0});
  const std::string text = d->text();
  // The first LF must be the one that belongs to the first CR LF. The loop below then looks for an
  // LF without a CR anywhere else in the text.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  std::size_t lone = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++lone;
  EXPECT_EQ(lone, 0u);
}

TEST_F(DxfFile, MalformedInputNamesFileAndLine) {
  const std::string head = "0\nSECTION\n2\nENTITIES\n";
  const std::string r2000 = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n";
  // The binary DXF and DWG signatures in the table are built with explicit lengths, 22 and 10,
  // because they contain NUL bytes at which an ordinary C string would end.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {head + "ABC\nLINE\n", "bad.dxf:5: group code expected, found 'ABC'"},
      {head + "0\nLINE\n8\n", "bad.dxf:8: value expected after group code 8, found end of file"},
      {head + "0\nLINE\n10\nx.5\n", "bad.dxf:8: number expected for group 10, found 'x.5'"},
      {head + "0\nLINE\n70\n1.5\n", "bad.dxf:8: integer expected for group 70, found '1.5'"},
      {head + "0\nLINE\n0\nEOF\n", "bad.dxf:7: section ENTITIES (line 1) has no ENDSEC"},
      {head + "0\nLINE\n", "bad.dxf:5: section ENTITIES (line 1) has no ENDSEC"},
      // Cut just after the last ENDSEC (with a comment or a blank line after it).
      {head + "0\nENDSEC\n", "bad.dxf:7: EOF expected after the ENDSEC at line 5, found end of file"},
      {head + "0\nENDSEC\n999\ncut here\n", "bad.dxf:9: EOF expected after the ENDSEC at line 5, found end of file"},
      {head + "0\nENDSEC\n\n", "bad.dxf:7: EOF expected after the ENDSEC at line 5, found end of file"},
      {head + "0\nENDSEC\n0\nEO", "bad.dxf:7: SECTION expected, found 'EO'"},
      {head + "0\nSECTION\n2\nBLOCKS\n", "bad.dxf:5: ENDSEC expected before the next SECTION"},
      {"0\nENDSEC\n0\nEOF\n", "bad.dxf:1: SECTION expected, found 'ENDSEC'"},
      // From R13 on records refer to each other by handle: a repeated one is refused,
      // also when the header that says so comes last.
      {r2000 + head + "0\nLINE\n5\n1A\n0\nLINE\n5\n1a\n0\nENDSEC\n",
       "bad.dxf:22: handle 1A is used twice (first at line 18)"},
      {head + "0\nLINE\n5\n1A\n0\nLINE\n5\n1a\n0\nENDSEC\n" + r2000 + "0\nEOF\n",
       "bad.dxf:12: handle 1A is used twice (first at line 8)"},
      {head + "0\nLINE\n5\nXYZ\n", "bad.dxf:8: handle expected for group 5, found 'XYZ'"},
      {head + "0\nATTRIB\n0\nENDSEC\n", "bad.dxf:5: ATTRIB without the INSERT or POLYLINE it belongs to"},
      {head + "0\nINSERT\n66\n1\n2\nB\n0\nATTRIB\n0\nLINE\n0\nENDSEC\n",
       "bad.dxf:13: SEQEND expected after the ATTRIBs of the INSERT at line 5, found 'LINE'"},
      {"0\nSECTION\n2\nBLOCKS\n0\nLINE\n0\nENDSEC\n", "bad.dxf:5: BLOCK expected, found 'LINE'"},
      {"0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n0\nENDSEC\n", "bad.dxf:9: ENDBLK expected for the block at line 5"},
      {"0\nSECTION\n2\nTABLES\n0\nLAYER\n0\nENDSEC\n", "bad.dxf:5: TABLE expected, found 'LAYER'"},
      {head + "0\nENDSEC\n" + head + "0\nENDSEC\n", "bad.dxf:7: the section ENTITIES appears twice"},
      {"", "bad.dxf: no DXF data (the file is empty)"},
      {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xyz", "bad.dxf: binary DXF is not supported"},
      {std::string("AC1027\0\0\0\0", 10), "bad.dxf: this is a DWG drawing, not DXF"},
  };
  for (const auto& c : cases) {
    auto e = errorOf([&] { cad::Drawing::fromText(c.text, "bad.dxf"); });
    ASSERT_TRUE(e) << c.message;
    EXPECT_EQ(e->number(), cad::kErrBadFile) << c.message;
    // Only the start of the description is compared, so the raised error may carry more text after
    // the expected message.
    EXPECT_EQ(e->description().substr(0, c.message.size()), c.message);
  }
}

// A large file is read in pieces while its first ones are loaded: the error
// named is still the one a reading of the whole file first would name.
TEST_F(DxfFile, ALargeFileNamesTheErrorOfOneReadingFirst) {
  std::string lines;
  for (int i = 0; i < 120000; ++i) lines += "0\nLINE\n8\n0\n10\n" + std::to_string(i) + ".5\n";  // 4 MB or so
  const std::string head = "0\nSECTION\n2\nENTITIES\n";
  const std::string end = "0\nENDSEC\n0\nEOF\n";
  // The leading line end anchors the mark to the start of a line, so the search cannot match in
  // the middle of one. It is cut off with substr(1) when the text is put together, because the
  // text before it already ends with a line end.
  const std::string badNumber = "\n0\nLINE\n10\nx.5";  // its value on its fourth line
  const std::string orphan = "\n0\nATTRIB";           // its type on its first line
  const std::string reading = "number expected for group 10, found 'x.5'";
  const std::string order = "ATTRIB without the INSERT or POLYLINE it belongs to";
  // "bad.dxf:LINE: what" for `what` on the given line of `at` in `text`.
  const auto at = [](const std::string& text, const std::string& mark, int line, const std::string& what) {
    const auto before = text.begin() + static_cast<std::ptrdiff_t>(text.find(mark));
    return "bad.dxf:" + std::to_string(std::count(text.begin(), before, '\n') + 1 + line) + ": " + what;
  };
  const std::string whole = head + lines + end;
  const std::string inMiddle = head + lines + badNumber.substr(1) + "\n" + lines + end;
  const std::string atEnd = head + lines + badNumber.substr(1) + "\n" + end;
  // Here a record stands before the first SECTION and a bad number comes megabytes later. The bad
  // number is the one named, because a misplaced record counts only once the whole file has been
  // read without a reading error. A loader that works on the first pieces early must therefore
  // hold its own error back.
  const std::string orderFirst = "0\nLINE\n" + head + lines + badNumber.substr(1) + "\n" + end;
  const std::string orderInMiddle = head + lines + orphan.substr(1) + "\n" + lines + badNumber.substr(1) + "\n" + end;
  const std::string orderOnly = "0\nLINE\n" + whole;
  const std::string orderOnlyInMiddle = head + lines + orphan.substr(1) + "\n" + lines + end;
  const std::pair<std::string, std::string> cases[] = {
      {whole, ""},
      {inMiddle, at(inMiddle, badNumber, 4, reading)},
      {atEnd, at(atEnd, badNumber, 4, reading)},
      {orderFirst, at(orderFirst, badNumber, 4, reading)},
      {orderInMiddle, at(orderInMiddle, badNumber, 4, reading)},
      {orderOnly, "bad.dxf:1: SECTION expected, found 'LINE'"},
      {orderOnlyInMiddle, at(orderOnlyInMiddle, orphan, 1, order)},
  };
  for (const auto& c : cases) {
    const std::string& text = c.first;
    const std::string& message = c.second;
    // For good input this also compares the written text with the input. For bad input fromText
    // raises first, and the comparison is never reached.
    const auto e = errorOf([&] { EXPECT_EQ(cad::Drawing::fromText(text, "bad.dxf")->text(), text); });
    if (message.empty()) {
      EXPECT_FALSE(e) << e->description();
    } else {
      ASSERT_TRUE(e) << message;
      EXPECT_EQ(e->description().substr(0, message.size()), message);
    }
  }
}

TEST_F(DxfFile, NumbersAndGroupCodesAreTakenInEverySpellingOfTheFullParsers) {
  // Group 10 takes a real number and group 70 an integer. A value is refused when it leaves the
  // range of its type, as 1e999 and the decimal with 400 zeros after the point do for a double. An
  // integer may be spelled 2.0, since nothing is lost, but not 1.5. Blanks around a code or value
  // are accepted, blanks inside a code are not.
  struct Case {
    std::string code, value;
    bool taken;
  } cases[] = {
      {"10", "1.5", true},    {"10", "-.5", true},      {"10", "5.", true},        {"10", " +2.25 \t", true},
      {"10", "1e5", true},    {"10", "-1.5E-300", true}, {"10", "007", true},      {"10", "1e999", false},
      {"10", "inf", false},   {"10", "nan", false},      {"10", "", false},        {"10", "+", false},
      {"10", "++1", false},   {"10", "1.2.3", false},    {"10", "1,5", false},     {"10", ".", false},
      {"10", std::string(41, '1'), true},                {"10", "0." + std::string(400, '0') + "1", false},
      {"70", "7", true},      {"70", " -3 ", true},      {"70", "+4", true},       {"70", "2.0", true},
      {"70", "99999999999999999999", false},             {"70", "1.5", false},     {"70", "-", false},
      {"70", "0x10", false},  {" 70", "1", true},        {"70 ", "1", true},       {"\t70", "1", true},
      {"-5", "x", true},      {"070", "1", true},        {"40000", "x", false},    {"7 0", "1", false},
  };
  for (const auto& c : cases) {
    const std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n" + c.code + "\n" + c.value + "\n0\nENDSEC\n0\nEOF\n";
    const auto e = errorOf([&] { cad::Drawing::fromText(text, "n.dxf"); });
    EXPECT_EQ(!e, c.taken) << c.code << " " << c.value << (e ? ": " + e->description() : "");
    if (c.taken) {
      // An accepted spelling is written back as it stood: 007 does not become 7, nor +4 become 4.
      EXPECT_EQ(cad::Drawing::fromText(text, "n.dxf")->text(), text);
    }
    // Picks the rows with an integer group such as 70 or 070, where a CR left at the end of the
    // code or value could spoil the number.
    if (c.taken && c.code.find('7') != std::string::npos) {  // with CR LF line ends too
      std::string crlfText;
      for (char ch : text) crlfText += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      EXPECT_FALSE(errorOf([&] { cad::Drawing::fromText(crlfText, "n.dxf"); })) << c.code << " " << c.value;
    }
  }
}

// A minimal R12 file as CAM programs write it: the POLYLINE's first VERTEX takes the
// POLYLINE's handle.
std::string camPolyline(const std::string& header, const std::string& secondVertexHandle) {
  return header +
         "0\nSECTION\n2\nENTITIES\n"
         "0\nPOLYLINE\n5\n90\n8\n0\n66\n1\n10\n0\n20\n0\n30\n0\n"
         "0\nVERTEX\n5\n90\n8\n0\n10\n1\n20\n2\n"
         "0\nVERTEX\n5\n" + secondVertexHandle + "\n8\n0\n10\n3\n20\n4\n"
         "0\nSEQEND\n5\n92\n8\n0\n"
         "0\nENDSEC\n0\nEOF\n";
}

TEST_F(DxfFile, RepeatedHandlesOfR12GetFreshOnesWithOneWarning) {
  // The seed is hexadecimal and names the next handle to give out. The repeated handle therefore
  // becomes 100 itself, not 93, and the saved seed moves on to 101.
  const std::string seeded = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$HANDSEED\n5\n100\n0\nENDSEC\n";
  struct Case {
    std::string text;
    std::string warning;
    std::vector<std::string> fresh;  // the handles the repeated uses get
    std::string seedAfter;           // in the saved header; empty: no header
  } cases[] = {
      {camPolyline("", "91"), "cam.dxf:22: handle 90 is used twice (first at line 8); in this R12 drawing it gets the fresh handle 93",
       {"93"}, ""},
      {camPolyline("", "90"),
       "cam.dxf:22: handle 90 is used twice (first at line 8); in this R12 drawing it gets the fresh handle 93, and 1 "
       "more repeated handle gets a fresh one",
       {"93", "94"}, ""},
      {camPolyline(seeded, "91"),
       "cam.dxf:36: handle 90 is used twice (first at line 22); in this R12 drawing it gets the fresh handle 100",
       {"100"}, "101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    auto d = cad::Drawing::fromText(c.text, "cam.dxf");
    EXPECT_EQ(d->warnings(), std::vector<std::string>{c.warning});
    // The first record to use the handle keeps it; only the later uses are renumbered, so a lookup
    // of 90 still finds an entity.
    ASSERT_TRUE(d->entityByHandle("90"));
    for (const auto& h : c.fresh) EXPECT_TRUE(d->entityByHandle(h)) << h;
    // Saved with unique handles, the new seed past them; read again without a word.
    const std::string saved = d->text();
    auto again = cad::Drawing::fromText(saved, "saved.dxf");
    EXPECT_TRUE(again->warnings().empty());
    for (const auto& h : c.fresh) EXPECT_TRUE(again->entityByHandle(h)) << h;
    if (!c.seedAfter.empty()) {
      // The blanks before the 5 show a tag that was written anew, since the input has this code
      // without padding.
      EXPECT_NE(saved.find("$HANDSEED\n  5\n" + c.seedAfter + "\n"), std::string::npos) << saved;
    }
    EXPECT_EQ(again->text(), saved);
  }
  // A drawing without repeated handles has no warning and keeps every byte.
  std::string unique = camPolyline(seeded, "91");
  const std::string first = "VERTEX\n5\n90\n";
  // Replaces the handle of the first VERTEX only. The search text includes the record type, so the
  // POLYLINE with the same handle is not touched.
  unique.replace(unique.find(first), first.size(), "VERTEX\n5\n9A\n");
  auto d = cad::Drawing::fromText(unique, "cam.dxf");
  EXPECT_TRUE(d->warnings().empty());
  EXPECT_EQ(d->text(), unique);
}

// Handles past 32 bits are rare but valid: each still finds its entity, across
// the boundary and for a fresh one given past it.
TEST_F(DxfFile, HandlesWiderThan32BitsFindTheirEntities) {
  // The first three values straddle the 32-bit limit: FFFFFFFF is the last that fits and 100000000
  // the first that does not. The fourth comes close to the 64-bit limit, and the small 7 at the
  // end breaks the rising order, so a lookup cannot count on the file being sorted.
  const std::vector<std::string> handles{"FFFFFFFE", "FFFFFFFF", "100000000", "FFFFFFFFFFFFFFF0", "7"};
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  for (const auto& h : handles) text += "0\nLINE\n5\n" + h + "\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n";
  text += "0\nENDSEC\n0\nEOF\n";
  auto d = cad::Drawing::fromText(text, "wide.dxf");
  for (const auto& h : handles) {
    const auto e = d->entityByHandle(h);
    ASSERT_TRUE(e) << h;
    EXPECT_EQ(e->get("Handle").toText(), h);
  }
  // A free handle right beside a used one must find nothing, not the nearest entity.
  EXPECT_FALSE(d->entityByHandle("100000001"));
  EXPECT_EQ(d->text(), text);

  const std::string seeded =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$HANDSEED\n5\n1FFFFFFFF\n0\nENDSEC\n";
  auto cam = cad::Drawing::fromText(camPolyline(seeded, "91"), "cam.dxf");
  ASSERT_EQ(cam->warnings().size(), 1u);
  // The seed already lies past 32 bits, so the fresh handle must be made, reported and looked up
  // at full width. A value cut to 32 bits would come out as FFFFFFFF.
  EXPECT_NE(cam->warnings()[0].find("gets the fresh handle 1FFFFFFFF"), std::string::npos) << cam->warnings()[0];
  EXPECT_EQ(cam->entityByHandle("1FFFFFFFF")->get("Handle").toText(), "1FFFFFFFF");
  EXPECT_EQ(cam->entityByHandle("90")->get("Handle").toText(), "90");
}

TEST_F(DxfFile, ToleratesCommentsAndBlankCodes) {
  const std::string text =
      "999\nmade by hand\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 20\n2\n 11\n4\n 21\n6\n  0\nENDSEC\n  0\nEOF\n";
  auto d = cad::Drawing::fromText(text, "hand.dxf");
  EXPECT_EQ(d->text(), text);
  auto set = d->SelectionSets().Add("all");
  set->Select(5, {});
  ASSERT_EQ(set->Count(), 1);
  // The line runs from (1, 2) to (4, 6) with no z given, so its length is the root of 9 + 16,
  // which is 5. This shows that the padded codes were read as numbers and not merely kept as text.
  EXPECT_DOUBLE_EQ(set->Item(0)->get("Length").toDouble(), 5.0);
}

TEST_F(DxfFile, AddedRecordsStartOnALineOfTheirOwn) {
  // A file whose last line has no line end, and one that ends in a blank line;
  // the section made for the line comes with the EOF record a drawing ends with.
  for (const std::string& text : {std::string("999\nno end"), std::string("999\nblank after\n\n")}) {
    auto d = cad::Drawing::fromText(text, "odd.dxf");
    d->ModelSpace().AddLine({0, 0, 0}, {1, 0, 0});
    const std::string saved = d->text();
    EXPECT_NE(saved.find("ENDSEC\n  0\nEOF\n"), std::string::npos) << saved;
    auto again = cad::Drawing::fromText(saved, "again.dxf");
    auto set = again->SelectionSets().Add("all");
    set->Select(5, {});
    EXPECT_EQ(set->Count(), 1) << saved;
    // Loading the saved text and writing it again changes nothing, so the section and line ends
    // added by the first save are complete.
    EXPECT_EQ(again->text(), saved);
  }
}

TEST_F(DxfFile, RecordsOfMegabytesAreKeptWholeInTheSavedFile) {
  // A polyline of 200,000 vertices (about 3 MB: more than a piece of the save), then a
  // last line without its line end; the added line comes after both.
  std::string polyline = "0\nLWPOLYLINE\n8\n0\n90\n200000\n";
  for (int i = 0; i < 200000; ++i) polyline += "10\n" + std::to_string(i) + ".5\n20\n1.25\n";
  const std::string text = "0\nSECTION\n2\nENTITIES\n" + polyline + "0\nENDSEC\n0\nEOF\n999\nno end";
  auto d = cad::Drawing::fromText(text, "big.dxf");
  EXPECT_EQ(d->text(), text);
  d->ModelSpace().AddLine({0, 0, 0}, {1, 0, 0});
  const std::string saved = d->text();
  const std::size_t endsec = text.rfind("0\nENDSEC\n");
  // The new line goes right before the last ENDSEC, so everything up to there, the large polyline
  // included, must equal the input byte for byte.
  EXPECT_EQ(saved.substr(0, endsec), text.substr(0, endsec));
  auto again = cad::Drawing::fromText(saved, "again.dxf");
  auto set = again->SelectionSets().Add("all");
  set->Select(5, {});
  EXPECT_EQ(set->Count(), 2);
  EXPECT_EQ(again->text(), saved);
  const std::string path = (scratch() / "big.dxf").string();
  d->save(path);
  // Saving to disk and asking for the text must give the same bytes, also when the content is
  // larger than one piece of the save.
  EXPECT_EQ(readFile(path), saved);
}

TEST_F(DxfFile, TextsAreDecodedFromTheFileEncoding) {
  // The two files store their texts in different encodings, but the values read are UTF-8 for
  // both, so the same expected strings serve the two.
  for (const char* name : {"accents_r2000.dxf", "accents_r2018.dxf"}) {
    auto d = open(name);
    auto set = d->SelectionSets().Add("all");
    set->Select(5, {});
    ASSERT_EQ(set->Count(), 1) << name;
    auto ref = set->Item(0);
    EXPECT_EQ(ref->get("Name").toText(), "Repère") << name;
    EXPECT_EQ(ref->get("Layer").toText(), "Équipe") << name;
    auto atts = ref->call("GetAttributes", {}).toArray();
    ASSERT_EQ(atts.size(), 1u);
    EXPECT_EQ(atts[0].toObject()->get("TextString").toText(), "Noël") << name;
  }
}

TEST_F(DxfFile, NonAsciiTableAndBlockNamesOfR2007OnDecodeAsUtf8) {
  auto d = open("accents_r2010.dxf");
  ASSERT_EQ(d->version(), "AC1024");
  int found = -1;
  for (int i = 0; i < d->Blocks().Count(); ++i)
    if (d->Blocks().Item(i).Name == "Repère") found = i;
  ASSERT_GE(found, 0);
  EXPECT_EQ(d->Blocks().Item(found).Name, "Repère");
  // Lookups by name, ignoring case, find the block and the layer.
  auto ref = d->ModelSpace().InsertBlock({0, 0, 0}, "REPÈRE", 1, 1, 1, 0);
  // The block was asked for as REPÈRE, so the lookup folds accented letters as well, unlike the
  // matching of member names. The reference reports the spelling of the block table, not that of
  // the caller.
  EXPECT_EQ(ref->get("Name").toText(), "Repère");
  ref->set("Layer", base::Value("Équipe"));
  EXPECT_EQ(ref->get("Layer").toText(), "Équipe");
}

TEST_F(DxfFile, EscapesAndControlCharactersAreDecoded) {
  const std::string text =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n10\n8\n0\n10\n0\n20\n0\n40\n1\n1\nA\\U+03A9B^Ic^ d\n0\nENDSEC\n0\nEOF\n";
  auto d = cad::Drawing::fromText(text, "esc.dxf");
  EXPECT_EQ(d->entityByHandle("10")->get("TextString").toText(), "AΩB\tc^d");
  EXPECT_EQ(d->text(), text);  // written back as it was
}

TEST_F(DxfFile, ChangedTextsAreWrittenInTheFileEncoding) {
  for (const char* name : {"accents_r2000.dxf", "accents_r2018.dxf"}) {
    auto d = open(name);
    auto set = d->SelectionSets().Add("all");
    set->Select(5, {});
    auto att = set->Item(0)->call("GetAttributes", {}).toArray()[0].toObject();
    // The characters are chosen to take different routes. In the ANSI 1252 file Omega has no byte
    // and is written as \U+03A9, the euro sign becomes byte 80 and the e with acute byte E9. The
    // UTF-8 file holds all three directly. The line end becomes ^J in both, because a raw one
    // would split the value over two lines of the file.
    att->set("TextString", base::Value("Ω€ é\nx"));
    const std::string path = saved(*d, std::string("enc_") + name);
    const std::string bytes = readFile(path);
    if (std::string(name) == "accents_r2000.dxf") {
      EXPECT_NE(bytes.find("\\U+03A9\x80 \xE9^Jx"), std::string::npos);
    } else {
      EXPECT_NE(bytes.find("Ω€ é^Jx"), std::string::npos);
    }
    // A second reader, ezdxf, opens the saved file and audits it, so an encoding mistake made
    // alike in our reading and writing would not pass unseen.
    const std::string out = ezdxf(path, "print([a.dxf.text for a in msp.query('INSERT')[0].attribs])\n");
    EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
  }
}

TEST_F(DxfFile, SaveReplacesTheTargetOnlyWhenComplete) {
  auto d = open("plan_r2000.dxf");
  const fs::path target = scratch() / "replace_me.dxf";
  writeFile(target, "old");
  d->save(target.string());
  EXPECT_EQ(readFile(target), readFile(fixture("plan_r2000.dxf")));
  // No temporary file may stay behind in the target's folder after a successful save.
  for (const auto& entry : fs::directory_iterator(scratch()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  const fs::path locked = scratch() / "no_such_folder" / "x.dxf";
  // The parent folder does not exist, and that is reported as a path not found, unlike the access
  // error for the read-only file below.
  auto e = errorOf([&] { d->save(locked.string()); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), base::err::kPathNotFound);

  // A read-only drawing is not overwritten, and keeps its content.
  const fs::path readOnly = scratch() / "read_only.dxf";
  writeFile(readOnly, "old");
  // Replacing a file by a rename needs write access to its folder, not to the file, so the system
  // alone would not protect this target. The save has to respect the file's own permissions.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  e = errorOf([&] { d->save(readOnly.string()); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), base::err::kPathFileAccess);
  EXPECT_EQ(readFile(readOnly), "old");

  // Saving in place keeps the file's permissions.
  const fs::path shared = scratch() / "shared.dxf";
  writeFile(shared, "old");
  // Group may read and others may not, which differs from the mode a new file commonly gets, so
  // permissions that were not carried over would show.
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(shared, mode);
  d->save(shared.string());
  EXPECT_EQ(fs::status(shared).permissions(), mode);
}

TEST_F(DxfFile, MissingFileRaisesFileNotFound) {
  auto e = errorOf([&] { cad::Drawing::load((scratch() / "absent.dxf").string()); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), base::err::kFileNotFound);
}

TEST_F(DxfFile, OnlyRegularFilesAreReadAsDrawingsOrBlockFiles) {
  const fs::path folder = scratch() / "folder.dxf";
  const fs::path pipe = scratch() / "pipe.dxf";
  fs::create_directories(folder);
  // mkfifo fails if the path already exists, so a leftover is removed first.
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Reading /dev/zero would never reach an end, and opening a pipe that nobody writes to would
  // normally block. The kind of file must therefore be found out before any content is read, or
  // this test would hang instead of failing.
  const std::pair<std::string, std::string> cases[] = {
      {folder.string(), "is a folder, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {pipe.string(), "is a pipe, not a file"},
  };
  auto host = open("plan_r2000.dxf");
  for (const auto& [pathText, whatText] : cases) {
    // clang 14 cannot capture structured bindings in lambdas.
    const std::string& path = pathText;
    const std::string& what = whatText;
    // Both ways into a file are tried: loading it as a drawing, and inserting a block whose name
    // is the path of a file.
    for (const auto& read : {std::function<void()>([&] { cad::Drawing::load(path); }),
                      std::function<void()>([&] { host->ModelSpace().InsertBlock({0, 0, 0}, path, 1, 1, 1, 0); })}) {
      auto e = errorOf(read);
      ASSERT_TRUE(e) << path;
      EXPECT_EQ(e->number(), base::err::kPathFileAccess) << path;
      EXPECT_NE(e->description().find(std::string(path).append(" ").append(what)), std::string::npos) << e->description();
    }
  }
  // The refused insertions must leave nothing in the host, neither a block definition nor a
  // reference, so its text still equals the fixture.
  EXPECT_EQ(host->text(), readFile(fixture("plan_r2000.dxf")));
}

}  // namespace
}  // namespace cadtest
