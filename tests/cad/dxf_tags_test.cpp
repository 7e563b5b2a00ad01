// The reader's tag storage: records' runs in one store, moved to storage of their
// own only when they grow; the numbers as the writer spells and the reader reads them.
#include "platform/cad/dxf_tags.h"

#include <gtest/gtest.h>

#include "base/error.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cad::dxf {
namespace {

std::vector<std::string> texts(const TagList& tags) {
  std::vector<std::string> out;
  for (const Tag& t : tags) out.push_back(std::to_string(t.code()) + "=" + std::string(t.value()));
  return out;
}

std::vector<Record> all(RecordQueue records) {
  std::vector<Record> out;
  while (!records.empty()) out.push_back(records.take());
  return out;
}

Tag tag(int code, std::string_view v) {
  return Tag::packed(code, v);
}

TEST(TagList, ARunStaysInItsStoreUntilItGrows) {
  TagStore store;
  const std::vector<Tag> read{tag(0, "LINE"), tag(8, "0"), tag(10, "1.0")};
  Tag* const run = store.store(read);
  TagList tags(run, read.size());
  tags.set(1, tag(8, "WALLS"));  // replaced in place
  tags.erase(2);
  EXPECT_TRUE(tags.inStore());
  EXPECT_EQ(tags.storeRun().data(), run);
  EXPECT_EQ(texts(tags), (std::vector<std::string>{"0=LINE", "8=WALLS"}));

  tags.insert(1, tag(5, "1A"));
  tags.push_back(tags[0]);  // a tag of its own list
  EXPECT_FALSE(tags.inStore());
  EXPECT_EQ(texts(tags), (std::vector<std::string>{"0=LINE", "5=1A", "8=WALLS", "0=LINE"}));
  EXPECT_EQ(run[0].value(), "LINE");  // the store's run is left as it was
  EXPECT_EQ(run[1].value(), "WALLS");

  TagList copy = tags;  // a copy of its own
  copy.set(0, tag(0, "ARC"));
  EXPECT_EQ(tags[0].value(), "LINE");
  TagList moved = std::move(copy);
  EXPECT_EQ(moved[0].value(), "ARC");
  EXPECT_EQ(TagList(std::vector<Tag>{}).size(), 0u);
}

// A record's other fields take the room its tag list leaves: no write to the
// list, whichever form it is in, may reach them.
TEST(Record, ItsFieldsSurviveItsTagsChangingForm) {
  TagStore store;
  const std::string_view t = "LINE" "0" "1.5";
  const std::vector<Tag> read{tag(0, t.substr(0, 4)), tag(8, t.substr(4, 1)), tag(10, t.substr(5, 3))};
  Record r;
  r.tags = store.storeRecord(read);  // packed
  r.begin = 3;
  r.end = 5;
  r.dirty = false;
  r.readWithTwo = true;
  for (int i = 0; i < 40; ++i) r.tags.push_back(tag(1000 + i, "x"));  // unpacked, then grown
  r.tags.set(0, tag(0, "ARC"));
  r.tags.erase(1);
  r.tags = TagList(read);
  Record copy = r;
  EXPECT_EQ(texts(copy.tags), (std::vector<std::string>{"0=LINE", "8=0", "10=1.5"}));
  for (const Record* x : {&r, &copy}) {
    EXPECT_EQ(x->begin, 3u);
    EXPECT_EQ(x->end, 5u);
    EXPECT_FALSE(x->dirty);
    EXPECT_TRUE(x->readWithTwo);
    EXPECT_FALSE(x->readWith67);
  }
}

// Tags read from a text are packed when their values lie within 64 KiB of the
// first and fit a tag: the list reads the same, and a write unpacks it first.
TEST(TagList, PackedTagsReadAsTheyWereAndUnpackOnAWrite) {
  const std::string text = "  0\nINSERT\n  5\n1F\n  8\nWALLS\n  2\nBORNE\n 10\n1.5\n 20\n-2.25\n1071\n7\n  9\n\n";
  const std::string_view v(text);
  const std::vector<Tag> read{tag(0, v.substr(4, 6)),  tag(5, v.substr(15, 2)),  tag(8, v.substr(22, 5)),
                              tag(2, v.substr(32, 5)), tag(10, v.substr(42, 3)), tag(20, v.substr(50, 5)),
                              tag(1071, v.substr(61, 1)), tag(9, v.substr(67, 0))};
  ASSERT_EQ(read[6].value(), "7");
  for (std::size_t n : {4u, 5u, 8u}) {
    const std::vector<Tag> first(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(n));
    TagStore store;
    Tag* const run = store.store(first);
    auto packed = TagList::pack(run, n);
    ASSERT_TRUE(packed) << n;
    EXPECT_TRUE(packed->inStore());
    EXPECT_EQ(packed->storeRun().size(), TagList::packedUnits(n));
    ASSERT_EQ(packed->size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ((*packed)[i], first[i]) << n << " " << i;  // the same text at the same place
      EXPECT_EQ(packed->code(i), first[i].code());
    }
    EXPECT_TRUE(std::equal(packed->begin(), packed->end(), first.begin(), first.end()));

    TagList changed = *packed;
    changed.set(1, tag(5, "20"));
    EXPECT_FALSE(changed.inStore());
    EXPECT_EQ(texts(changed)[1], "5=20");
    EXPECT_EQ((*packed)[1].value(), "1F");
    TagList shorter = *std::move(packed);
    shorter.erase(0);
    EXPECT_EQ(shorter.size(), n - 1);
    EXPECT_EQ(shorter[0], first[1]);
  }

  // Which runs pack: values within 32 KiB of each other (in any order) and of
  // a tag's size, or common texts, wherever those lie.
  TextArena arena;
  const std::string far(40000, 'x');
  const std::string_view f(far);
  const auto common = [](int code, std::string_view value) { return tag(code, *commonText(value)); };
  const struct {
    const char* what;
    std::vector<Tag> tags;
    bool packs;
  } cases[] = {
      {"too few to gain", {read[0], read[1], read[2]}, false},
      {"a value too long, spilled", {read[0], read[1], read[2], arena.tag(1, std::string(31, 'x'))}, false},
      {"values 32 KiB apart", {tag(0, f.substr(0, 1)), read[1], tag(8, f.substr(32768, 1)), read[3]}, false},
      {"values just within reach", {tag(0, f.substr(0, 1)), tag(5, f.substr(100, 2)), tag(8, f.substr(32767, 1)),
                                    tag(2, f.substr(5, 3))}, true},
      {"out of order", {read[1], read[0], read[2], read[3]}, true},
      {"the largest code kept", {read[0], read[1], read[2], Tag::packed(2046, v.substr(61, 1))}, true},
      {"common texts beside others", {common(0, "INSERT"), read[1], common(100, "AcDbEntity"), read[2],
                                      common(66, "1"), common(1, "")}, true},
      {"common texts only", {common(0, "SEQEND"), common(100, "AcDbEntity"), common(8, "0"), common(66, "1")}, true},
  };
  TagStore store;
  for (const auto& c : cases) {
    Tag* const run = store.store(c.tags);
    const auto packed = TagList::pack(run, c.tags.size());
    ASSERT_EQ(packed.has_value(), c.packs) << c.what;
    const TagList list = packed ? *packed : TagList(run, c.tags.size());
    ASSERT_EQ(list.size(), c.tags.size()) << c.what;
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], c.tags[i]) << c.what << " " << i;
    EXPECT_EQ(store.storeRecord(c.tags).storeRun().size(),
              c.packs ? TagList::packedUnits(c.tags.size()) : c.tags.size()) << c.what;
  }
}

// A value made just after a packed record's stays packed when it replaces one
// of its tags; one from elsewhere unpacks it.
TEST(TagList, AValueNearAPackedRecordsReplacesItsTagInPlace) {
  TagStore store;
  std::string texts(200, ' ');
  const std::string_view t(texts);
  const std::vector<Tag> made{tag(0, *commonText("ATTRIB")), tag(5, t.substr(0, 3)), tag(10, t.substr(3, 5)),
                              tag(1, t.substr(8, 4)), tag(100, *commonText("AcDbAttribute"))};
  TagList tags = store.storeRecord(made);
  const Tag* const run = tags.storeRun().data();
  ASSERT_EQ(tags.storeRun().size(), TagList::packedUnits(made.size()));
  tags.set(3, tag(1, t.substr(150, 7)));
  tags.set(4, tag(2, *commonText("LINE")));
  EXPECT_EQ(tags.storeRun().data(), run);
  EXPECT_EQ(tags[3], tag(1, t.substr(150, 7)));
  EXPECT_EQ(tags[4].value(), "LINE");
  EXPECT_EQ(tags[4].code(), 2);
  tags.set(1, tag(5, "1F"));  // a literal, far away
  EXPECT_FALSE(tags.inStore());
  EXPECT_EQ(tags[1].value(), "1F");
  EXPECT_EQ(tags[3], tag(1, t.substr(150, 7)));
  EXPECT_EQ(tags[0].value(), "ATTRIB");

  EXPECT_EQ(commonText("AcDbEntity")->data() - kCommonTexts, 22);
  EXPECT_EQ(commonText("1")->data() - kCommonTexts, int(sizeof kCommonTexts) - 2);
  EXPECT_EQ(*commonText("0"), "0");
  EXPECT_EQ(commonText("0")->data() - kCommonTexts, int(sizeof kCommonTexts) - 3);
  EXPECT_FALSE(commonText("2"));
  EXPECT_EQ(*commonText("0.0"), "0.0");
  EXPECT_EQ(*commonText("1.0"), "1.0");
  EXPECT_FALSE(commonText("2.0"));
  EXPECT_FALSE(commonText("1.5"));
  EXPECT_FALSE(commonText("Entity"));  // a part of one is none
  EXPECT_FALSE(commonText("INSERTS"));
}

TEST(TagStore, RunsOfEveryLengthStayWholeAcrossChunks) {
  TagStore store;
  std::vector<std::pair<Tag*, std::size_t>> runs;
  for (std::size_t n : {1u, 70000u, 3u, 65536u, 65535u, 2u}) {
    std::vector<Tag> tags;
    for (std::size_t i = 0; i < n; ++i) tags.push_back(Tag::packed(static_cast<int>(i % 1000), "x"));
    runs.emplace_back(store.store(tags), n);
  }
  for (const auto& [run, n] : runs)
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(run[i].code(), static_cast<int>(i % 1000));
}

TEST(TagStore, AStoreTakesTheShortestRecycledRunThatHoldsItAndKeepsTheRest) {
  TagStore store;
  const std::vector<Tag> three{tag(0, "SEQEND"), tag(5, "1F"), tag(8, "0")};
  Tag* const five = store.store(std::vector<Tag>(5, tag(8, "0")));
  store.store(three);  // apart from the next
  Tag* const twelve = store.store(std::vector<Tag>(12, tag(8, "0")));
  store.recycle({five, 5});
  store.recycle({twelve, 12});
  EXPECT_NE(store.store(std::vector<Tag>(20, tag(1, "x"))), twelve);  // too many for either
  EXPECT_EQ(store.store(std::vector<Tag>(6, tag(1, "x"))), twelve);   // the five is too short
  Tag* const again = store.store(three);
  EXPECT_EQ(again, five);  // shorter than the twelve's rest of six
  EXPECT_EQ(texts(TagList(again, 3)), (std::vector<std::string>{"0=SEQEND", "5=1F", "8=0"}));
  EXPECT_EQ(store.store(std::vector<Tag>(4, tag(1, "x"))), twelve + 6);  // the rest
  EXPECT_EQ(twelve[5].value(), "x");                                  // the first store's, untouched
  Tag* const fresh = store.store(three);  // the five's rest of two was not kept
  EXPECT_NE(fresh, five + 3);
  EXPECT_NE(fresh, twelve + 10);
}

// A reference and its attributes, read one after the other, are recycled as one
// run: a new family of other sizes fits in it, however the sizes are spread.
TEST(TagStore, RunsRecycledOneAfterTheOtherThatAdjoinAreKeptAsOne) {
  TagStore store;
  Tag* const insert = store.store(std::vector<Tag>(13, tag(8, "0")));
  Tag* const attrib = store.store(std::vector<Tag>(20, tag(8, "0")));
  Tag* const seqend = store.store(std::vector<Tag>(5, tag(8, "0")));
  ASSERT_EQ(attrib, insert + 13);
  ASSERT_EQ(seqend, attrib + 20);
  for (auto [run, n] : {std::pair{insert, 13}, {attrib, 20}, {seqend, 5}}) store.recycle({run, std::size_t(n)});
  EXPECT_EQ(store.store(std::vector<Tag>(15, tag(1, "x"))), insert);
  EXPECT_EQ(store.store(std::vector<Tag>(15, tag(1, "x"))), insert + 15);
  EXPECT_EQ(store.store(std::vector<Tag>(5, tag(1, "x"))), insert + 30);

  // A long run is kept in pieces that a store can take.
  Tag* const polyline = store.store(std::vector<Tag>(150, tag(10, "0.0")));
  store.recycle({polyline, 150});
  EXPECT_EQ(store.store(std::vector<Tag>(20, tag(1, "x"))), polyline + 128);
  const std::set<Tag*> pieces{store.store(std::vector<Tag>(64, tag(1, "x"))),
                              store.store(std::vector<Tag>(60, tag(1, "x")))};
  EXPECT_EQ(pieces, (std::set<Tag*>{polyline, polyline + 64}));
}

// A tag keeps a value of up to 30 bytes and a code of 0..2046 in its word; the
// others keep their size and code beside their text, which then lives in the arena.
TEST(Tag, ValuesOfEveryLengthAndCodeAreReadAndWrittenWhole) {
  const std::pair<int, std::size_t> cases[] = {{1, 0},    {1, 1},     {1, 30},     {1, 31},    {1, 65535},
                                               {1, 200000}, {2046, 5}, {2047, 5},  {-5, 3},    {32767, 40},
                                               {-32768, 0}, {999, 30}};
  for (const auto& [code, n] : cases) {
    const std::string text(n, 'x');
    const std::string source = "  0\nMTEXT\n" + std::to_string(code) + "\n" + text + "\n  8\n0\n  0\nEOF\n";
    TagStore store;
    TextArena arena;
    Layout layout;
    const std::vector<Record> records = all(readRecords(source, "t.dxf", layout, store, arena));
    ASSERT_EQ(records.size(), 2u) << code << " " << n;
    const TagList& tags = records[0].tags;
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[1].code(), code);
    EXPECT_EQ(tags[1].value(), text) << n;
    EXPECT_EQ(tags[2].value(), "0");
    const bool inSource = tags[1].value().data() == source.data() + 11 + std::to_string(code).size();
    EXPECT_EQ(inSource, Tag::fits(code, n)) << code << " " << n;  // else copied

    Record written = records[0];
    written.dirty = true;
    std::string out;
    writeRecord(out, source, written, "\n");
    const std::string expected = "  0\nMTEXT\n" + std::string(code >= -99 && code <= 999 && std::to_string(code).size() < 3
                                                                 ? 3 - std::to_string(code).size()
                                                                 : 0,
                                                             ' ') +
                                 std::to_string(code) + "\n" + text + "\n  8\n0\n";
    EXPECT_EQ(out, expected) << code << " " << n;

    const Tag copy = arena.tag(code, text);
    EXPECT_EQ(copy.code(), code);
    EXPECT_EQ(copy.value(), text);
    EXPECT_EQ(arena.view(code, copy.value()).value(), text);
  }
}

// What a read gives, as text: every record with its place and tags, the layout,
// or the error raised.
std::string readAs(std::string_view source, const Split& split) {
  TagStore store;
  TextArena arena;
  Layout layout;
  try {
    std::string out;
    RecordQueue records = readRecords(source, "t.dxf", layout, store, arena, split);
    while (!records.empty()) {
      const std::uint32_t line = records.frontLine();
      const Record r = records.take();
      out += std::to_string(r.begin) + "-" + std::to_string(r.end) + "@" + std::to_string(line) +
             (r.dirty ? "d" : "") + (r.readWithTwo ? "2" : "") + (r.readWith67 ? "6" : "") + ":";
      for (const std::string& t : texts(r.tags)) out += t + "|";
      out += "\n";
    }
    return out + "eol " + std::to_string(layout.eol.size()) + " tail " + std::to_string(layout.tail) +
           (layout.hasEof ? " eof" : "");
  } catch (const base::Error& e) {
    return "error " + e.description();
  }
}

// A text is read in pieces from lines that look like a record's start; where the
// look deceives (a malformed file), the pieces must not be trusted.
TEST(ReadRecords, PiecesReadWhatOneReaderReads) {
  std::string body;
  for (int i = 0; i < 40; ++i)
    body += "  0\nLINE\n  5\n" + std::to_string(100 + i) + "\n  8\n0\n 10\n" + std::to_string(i) +
            ".5\n  2\nA\n 67\n1\n  1\n0\n";
  const std::string drawing = "999\ncomment\n  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n";
  auto crlf = [](const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  const std::string cases[] = {
      drawing + "  0\nEOF\n",
      drawing + "  0\nEOF\ngarbage after the end\n  0\nLINE\n 10\nx\n",
      drawing,                                    // no EOF
      drawing + "  0\nEOF\n\n",                 // a blank last line
      "\xEF\xBB\xBF" + drawing + "  0\nEOF\n",  // a byte-order mark
      crlf(drawing + "  0\nEOF\n"),
      drawing + "  0\nMTEXT\n  1\n" + std::string(70000, 'x') + "\n" + body + "  0\nEOF\n",
      body + "  1\n  0\nLINE\n" + body,        // a value "0" before a letter: a code expected
      body + " 10\nnot a number\n" + body,       // an error in a later piece
      body + "  0\n",                            // no value at the end
      std::string("  0\nLINE\n  0\nLINE\n"),
  };
  const Split splits[] = {{1, 2}, {64, 3}, {200, 8}, {1, 8}};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const std::string expected = readAs(cases[c], Split{0, 1});
    for (const Split& split : splits)
      EXPECT_EQ(readAs(cases[c], split), expected) << "case " << c << ", pieces of " << split.pieceBytes
                                                   << " on " << split.threads;
  }
}

// Whatever the batches and threads, the records are written as one thread writes
// them, and a sink that fails ends the write with its error.
TEST(WriteRecords, BatchesOnThreadsWriteWhatOneThreadWrites) {
  std::string body;
  for (int i = 0; i < 3000; ++i) body += "  0\nLINE\n  5\n" + std::to_string(100 + i) + "\n  8\n0\n";
  const std::string texts[] = {
      "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n",
      "\xEF\xBB\xBF  0\nLINE\n  8\n0\n" + body + "  0\nLINE\n  8\nno line end",
  };
  for (const std::string& text : texts) {
    TagStore store;
    TextArena arena;
    Layout layout;
    std::vector<Record> records = all(readRecords(text, "t.dxf", layout, store, arena));
    const std::size_t prefix = records.front().begin;  // a byte-order mark, which the caller hands on
    // Some written from their tags: changed, or as read; some left out.
    for (std::size_t i = 0; i < records.size(); i += 7) records[i].dirty = true;
    for (std::size_t i = 3; i < records.size(); i += 11) records[i].tags.set(records[i].tags.size() - 1, arena.tag(8, "WALLS"));
    records.back().dirty = false;
    records.push_back(records[5]);  // a record after the last one, which may lack its line end
    records.back().dirty = true;
    // Left out: some not given, some given as none.
    std::vector<const Record*> order;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (i % 13 != 4) order.push_back(i % 9 == 2 ? nullptr : &records[i]);

    auto write = [&](const Split& split) {
      std::string out(text.substr(0, prefix));
      writeRecords(order, text, layout.eol, [&](std::string_view s) { out += s; }, split);
      return out;
    };
    const std::string one = write(Split{std::size_t{1} << 30, 1});
    EXPECT_NE(one.find("WALLS"), std::string::npos);
    EXPECT_EQ(one.find("no line end\n  0\nLINE") != std::string::npos, text.ends_with("no line end"));
    for (const Split split : {Split{1, 2}, Split{100, 3}, Split{4096, 8}, Split{70000, 4}})
      EXPECT_EQ(write(split), one) << split.pieceBytes << " on " << split.threads;
    // What waits to go is about a batch, however few records changed: here the
    // unchanged ones come in short runs, which are copied.
    for (const unsigned threads : {1u, 4u}) {
      std::size_t largest = 0;
      writeRecords(order, text, layout.eol, [&](std::string_view s) { largest = std::max(largest, s.size()); },
                   Split{4096, threads});
      EXPECT_LE(largest, 2u * 4096) << threads;
    }

    int calls = 0;
    auto failing = [&](std::string_view) {
      if (++calls == 3) throw std::runtime_error("disk full");
    };
    EXPECT_THROW(writeRecords(order, text, layout.eol, failing, Split{100, 4}), std::runtime_error);
  }
}

// Each piece counts lines from its own start; the queue gives them from the file's.
TEST(RecordQueue, GivesEveryPieceInTurnWithLinesFromTheFilesStart) {
  TagStore store;
  std::vector<RecordQueue::Piece> pieces(3);
  auto add = [&](std::size_t piece, std::uint32_t line, std::string_view type) {
    Record r;
    const Tag tags[] = {tag(0, type), tag(8, "0")};
    r.tags = TagList(store.store(tags), 2);
    pieces[piece].records.push_back(std::move(r));
    pieces[piece].lines.push_back(line);
  };
  add(0, 1, "SECTION");
  add(0, 5, "LINE");
  pieces[1].linesBefore = 8;  // empty: skipped
  pieces[2].linesBefore = 8;
  add(2, 1, "ENDSEC");
  RecordQueue queue(std::move(pieces));
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.lastLine(), 9u);
  EXPECT_EQ(queue.endLine(), 13u);
  std::vector<std::string> seen;
  while (!queue.empty()) {
    const std::uint32_t line = queue.frontLine();
    seen.push_back(std::string(queue.take().type()) + "@" + std::to_string(line));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"SECTION@1", "LINE@5", "ENDSEC@9"}));
  EXPECT_TRUE(RecordQueue().empty());
}

TEST(ParseHandle, ReadsHexadecimalDigitsOnly) {
  const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
      {"1A", 0x1A},  {" 1a\t", 0x1A},       {"0", 0},
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFu}, {"10000000000000000", std::nullopt},
      {"", std::nullopt},  {"-1", std::nullopt}, {"+1", std::nullopt},
      {"0x1", std::nullopt}, {"1G", std::nullopt}, {"1 2", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseHandle(text), expected) << text;
}

TEST(FormatReal, TheBufferFormEqualsTheStringForm) {
  const double cases[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e21, 1e-7, 123456789012345680.0, 5e-324,
                          std::numeric_limits<double>::max(), -1.5e300, 100.0, 3.0e5};
  for (double v : cases) {
    RealText text;
    EXPECT_EQ(std::string(formatReal(v, text)), formatReal(v)) << v;
  }
  RealText text;
  EXPECT_EQ(formatReal(1e21, text), "1.0E+21");
  EXPECT_EQ(formatReal(1e-7, text), "1.0E-07");
  EXPECT_EQ(formatReal(-0.0, text), "0.0");
  EXPECT_EQ(formatReal(2.5, text), "2.5");
  EXPECT_EQ(formatReal(100.0, text), "100.0");
}

// Whole numbers have a short way of their own; it must spell them as the shortest
// form does: the digits, ".0", and the exponent form once that is shorter.
TEST(FormatReal, WholeNumbersAreSpelledAsTheShortestFormSpellsThem) {
  const auto general = [](double v) {
    char buffer[32];
    std::string s(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    const std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    if (e == std::string::npos) return mantissa;
    std::string exponent = s.substr(e + 1);
    if (exponent[0] != '-' && exponent[0] != '+') exponent = "+" + exponent;
    return mantissa + "E" + exponent;
  };
  RealText text;
  for (int i = -120000; i <= 120000; ++i) {
    if (i == 0) continue;
    const double v = i;
    ASSERT_EQ(formatReal(v, text), general(v)) << i;
  }
  for (double v : {99999.0, 100000.0, 1e6, -1e6, 1e15, 99999.5, 0.5, -1e5 + 0.5})
    EXPECT_EQ(formatReal(v, text), general(v)) << v;
  EXPECT_EQ(formatReal(1e6, text), "1.0E+06");
  EXPECT_EQ(formatReal(-42.0, text), "-42.0");
}

// Reals are read as from_chars reads them, bit for bit: the short way taken for
// plain decimals must give the same double, and the same refusals.
TEST(ParseReal, ReadsEveryDecimalAsFromCharsDoes) {
  const auto reference = [](std::string_view text) -> std::optional<double> {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
      text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    double v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  };
  const auto same = [](std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return !a && !b;
    return std::signbit(*a) == std::signbit(*b) && *a == *b;
  };
  std::vector<std::string> texts = {"0", "-0", "-0.0", "0.1", "0.3", "1.", ".5", "-.5", "-", ".",
                                    "", "1..2", "+1", "++1", "-+1", " 2.5 ", "1.5\r", "1e5",
                                    "123456789012345", "1234567890123456", "0.000000000000001",
                                    "999999999999999.9", "4503599627370497.5", "12.5x", "1,5"};
  // Digits of every count up to 17 around a point anywhere, from a fixed sequence.
  std::uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const int count = 1 + static_cast<int>((state >> 33) % 17);
    const int point = static_cast<int>((state >> 40) % (count + 2)) - 1;  // -1: none
    std::string t = (state >> 63) ? "-" : "";
    std::uint64_t digits = state ^ (state >> 21);
    for (int k = 0; k < count; ++k, digits /= 10) {
      if (k == point) t += '.';
      t += static_cast<char>('0' + digits % 10);
    }
    if (point == count) t += '.';
    texts.push_back(t);
  }
  for (const std::string& t : texts) ASSERT_TRUE(same(parseReal(t), reference(t))) << "'" << t << "'";
}

// The value type of each group code, at both ends of every range and outside them.
TEST(KindOf, EveryRangeOfGroupCodesHasItsValueType) {
  const struct {
    int code;
    ValueKind kind;
  } cases[] = {
      {-32768, ValueKind::Text}, {-5, ValueKind::Text},     {-1, ValueKind::Text},     {0, ValueKind::Text},
      {4, ValueKind::Text},      {5, ValueKind::Handle},    {6, ValueKind::Text},      {9, ValueKind::Text},
      {10, ValueKind::Real},     {59, ValueKind::Real},     {60, ValueKind::Integer},  {99, ValueKind::Integer},
      {100, ValueKind::Text},    {105, ValueKind::Handle},  {109, ValueKind::Text},    {110, ValueKind::Real},
      {149, ValueKind::Real},    {150, ValueKind::Text},    {159, ValueKind::Text},    {160, ValueKind::Integer},
      {179, ValueKind::Integer}, {180, ValueKind::Text},    {209, ValueKind::Text},    {210, ValueKind::Real},
      {239, ValueKind::Real},    {240, ValueKind::Text},    {269, ValueKind::Text},    {270, ValueKind::Integer},
      {299, ValueKind::Integer}, {300, ValueKind::Text},    {369, ValueKind::Text},    {370, ValueKind::Integer},
      {389, ValueKind::Integer}, {390, ValueKind::Text},    {399, ValueKind::Text},    {400, ValueKind::Integer},
      {409, ValueKind::Integer}, {410, ValueKind::Text},    {419, ValueKind::Text},    {420, ValueKind::Integer},
      {429, ValueKind::Integer}, {430, ValueKind::Text},    {439, ValueKind::Text},    {440, ValueKind::Integer},
      {459, ValueKind::Integer}, {460, ValueKind::Real},    {469, ValueKind::Real},    {470, ValueKind::Text},
      {999, ValueKind::Text},    {1000, ValueKind::Text},   {1009, ValueKind::Text},   {1010, ValueKind::Real},
      {1059, ValueKind::Real},   {1060, ValueKind::Integer}, {1071, ValueKind::Integer}, {1072, ValueKind::Text},
      {32767, ValueKind::Text},
  };
  for (const auto& c : cases) EXPECT_EQ(kindOf(c.code), c.kind) << c.code;
}

}  // namespace
}  // namespace cad::dxf
