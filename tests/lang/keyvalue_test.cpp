/*
 * Drives IniKeyValue and LngKeyValue against real files and compares both what they return and the
 * exact bytes left on disk. A table of cases covers matching, line ends, writing and the 8-bit
 * encoding, each starting from a freshly written file. Separate tests cover what a single row
 * cannot hold: default files taken from state(), raised error numbers, read-only files and the
 * line limit. The fixture gives every test its own folder, so the tests share no file.
 */
#include "lang/keyvalue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/error.h"
#include "base/thread_state.h"
#include "lang/lang_state.h"
#include "support/error_number.h"

namespace lang {
namespace {

namespace fs = std::filesystem;

// SetUp creates the folder but not file_, which is just a path until write() is called. A test
// that needs the file must therefore write it first.
class KeyValueFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quill_kv_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "Tarnwickstole.ini").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the whole content. Binary mode keeps CR and LF as given, and the temporary stream
  // closes at the end of the statement, so the bytes are on disk before the next call reads them.
  void write(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
  // Reads the raw bytes back without going through the functions under test, so a wrong line end
  // or encoding cannot cancel itself out.
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static int errorOf(auto&& f) { return support::errorOf(f); }

  // Built anew for each test, as gtest makes a new fixture object each time. The test that expects
  // kBadFileName for an empty file name needs a state() in which no earlier test has left a
  // SettingsFile.
  base::ThreadScope scope_;
  fs::path dir_;
  std::string file_;
};

enum class Op { Ini, Lng };

// One call and its outcome. On a write, result is the value passed in, even where a language file
// keeps its old line; with an empty key it is empty.
struct Case {
  const char* what;
  const char* before;
  Op op;
  bool writeFlag;
  const char* key;
  const char* value;
  const char* result;
  const char* after;  // nullptr: the file is left as it was
};

// The two writers differ on filled lines: for k= followed by k=v and key K, LngKeyValue fills the
// first and keeps the second, while IniKeyValue replaces every match. Matching lines that are
// written take the caller's spelling of the key. The literal after \xE7 is split because the a of
// "ais" is a hex digit and would otherwise join the escape.
const Case kCases[] = {
    // Matching.
    {"other case matches", "lng=fr\r\n", Op::Ini, false, "Lng", "", "fr", nullptr},
    {"upper case matches", "LNG=fr\r\n", Op::Ini, false, "Lng", "", "fr", nullptr},
    {"blank before the key", " Lng=fr\r\n", Op::Ini, false, "Lng", "", "", nullptr},
    {"blank before the =", "Lng =fr\r\n", Op::Ini, false, "Lng", "", "", nullptr},
    {"key given with blanks", "Lng=fr\r\n", Op::Ini, false, "  Lng  ", "", "fr", nullptr},
    {"longer key is another key", "Lng2=x\r\nLng=fr\r\n", Op::Ini, false, "Lng", "", "fr", nullptr},
    {"line shorter than the key", "Ln\r\n", Op::Ini, false, "Lng", "", "", nullptr},
    {"value holds =", "Lng=a=b\r\n", Op::Ini, false, "Lng", "", "a=b", nullptr},
    {"trailing blanks kept", "Lng=fr  \r\n", Op::Ini, false, "Lng", "", "fr  ", nullptr},
    {"empty line skipped for reading", "Lng=\r\nLng=en\r\n", Op::Ini, false, "Lng", "", "en", nullptr},
    {"first value wins", "Lng=a\r\nLng=b\r\n", Op::Lng, false, "Lng", "", "a", nullptr},
    {"absent key", "X=1\r\n", Op::Ini, false, "Lng", "", "", nullptr},
    {"only empty values", "Lng=\r\nlng=\r\n", Op::Lng, false, "Lng", "", "", nullptr},
    {"empty file", "", Op::Ini, false, "Lng", "", "", nullptr},
    // Line ends.
    {"LF alone does not end a line", "Lng=fr\nX=1\n", Op::Ini, false, "Lng", "", "fr\nX=1\n", nullptr},
    {"LF-only file is one line", "A=1\nLng=fr\n", Op::Ini, false, "Lng", "", "", nullptr},
    {"lone CR ends a line", "A=1\rLng=fr\r", Op::Ini, false, "Lng", "", "fr", nullptr},
    {"no line end at the end", "A=1\r\nLng=fr", Op::Ini, false, "Lng", "", "fr", nullptr},
    // IniKeyValue writing.
    {"ini replaces every line of the key", "Lng=a\r\nX=1\r\nlng=b\r\n", Op::Ini, true, "Lng", "c", "c",
     "Lng=c\r\nX=1\r\nLng=c\r\n"},
    {"ini writes the trimmed key in the caller's case", "LNG=fr\r\n", Op::Ini, true, "  lng ", "en",
     "en", "lng=en\r\n"},
    {"ini appends an absent key", "X=1\r\n\r\nfree text\r\n", Op::Ini, true, "Lng", "fr", "fr",
     "X=1\r\n\r\nfree text\r\nLng=fr\r\n"},
    {"ini fills an empty value", "Lng=\r\n", Op::Ini, true, "Lng", "fr", "fr", "Lng=fr\r\n"},
    {"ini writes into an empty file", "", Op::Ini, true, "Lng", "fr", "fr", "Lng=fr\r\n"},
    {"ini writes an empty value", "Lng=fr\r\n", Op::Ini, true, "Lng", "", "", "Lng=\r\n"},
    {"rewrite ends every line with CR LF", "A=1\rLng=fr\r", Op::Ini, true, "Lng", "x", "x",
     "A=1\r\nLng=x\r\n"},
    {"append after a last line without end", "A=1", Op::Ini, true, "B", "2", "2", "A=1\r\nB=2\r\n"},
    {"append after a last line ending in LF", "A=1\n", Op::Ini, true, "B", "2", "2",
     "A=1\n\r\nB=2\r\n"},
    {"append after a lone CR", "A=1\r", Op::Ini, true, "B", "2", "2", "A=1\rB=2\r\n"},
    // LngKeyValue writing.
    {"lng keeps a line that has a value", "msg_1=Hello\r\n", Op::Lng, true, "msg_1", "Bye", "Bye",
     nullptr},
    {"lng fills a line with an empty value", "msg_1=\r\n", Op::Lng, true, "msg_1", "Bye", "Bye",
     "msg_1=Bye\r\n"},
    {"lng fills only the empty one", "k=\r\nk=v\r\n", Op::Lng, true, "K", "new", "new",
     "K=new\r\nk=v\r\n"},
    {"lng appends an absent key", "a=1\r\n", Op::Lng, true, "009_me", "Etiquettes", "Etiquettes",
     "a=1\r\n009_me=Etiquettes\r\n"},
    {"lng rewrites the file with its own content", "k=v\rA=1", Op::Lng, true, "k", "x", "x",
     "k=v\r\nA=1\r\n"},
    // The empty key.
    {"empty key reads nothing", "=x\r\n", Op::Ini, false, "   ", "", "", nullptr},
    {"empty key writes nothing", "=x\r\n", Op::Ini, true, "", "v", "", nullptr},
    {"empty key writes nothing to a language file", "=x\r\n", Op::Lng, true, " ", "v", "", nullptr},
    // Windows-1252 on disk, UTF-8 in memory.
    {"8-bit text reads as UTF-8", "Lng=Fran\xE7" "ais\r\n", Op::Ini, false, "Lng", "", "Français", nullptr},
    {"text is written in 8 bits", "X=1\r\n", Op::Ini, true, "Lng", "Español €", "Español €",
     "X=1\r\nLng=Espa\xF1ol \x80\r\n"},
    {"missing characters become ?", "X=1\r\n", Op::Ini, true, "T", "日本", "日本", "X=1\r\nT=??\r\n"},
    {"unchanged lines keep their bytes", "A=\x81\x8D\xFF\r\nB=1\r\n", Op::Ini, true, "B", "2", "2",
     "A=\x81\x8D\xFF\r\nB=2\r\n"},
    {"a key with accents counts characters", "Cl\xE9=1\r\n", Op::Ini, false, "CLÉ", "", "1", nullptr},
};

TEST_F(KeyValueFile, BehavesAsEachCaseSays) {
  // write() truncates, so no row sees what the row before it left, and rows can be added or moved
  // freely.
  for (const Case& c : kCases) {
    write(c.before);
    const std::string got = c.op == Op::Ini ? IniKeyValue(c.key, file_, c.writeFlag, c.value)
                                            : LngKeyValue(c.key, file_, c.writeFlag, c.value);
    EXPECT_EQ(got, c.result) << c.what;
    // The expected bytes are a C string, which ends at its first zero byte, so a row cannot
    // describe content with a zero byte in it.
    EXPECT_EQ(read(), c.after ? c.after : c.before) << c.what;
  }
}

TEST_F(KeyValueFile, EmptyFileNameMeansTheDefaultFile) {
  write("Lng=fr\r\n");
  // An empty file name sends IniKeyValue to this path, for reading and for writing alike.
  state().SettingsFile = file_;
  EXPECT_EQ(IniKeyValue("Lng", "", false, ""), "fr");
  IniKeyValue("Lng", "", true, "en");
  EXPECT_EQ(read(), "Lng=en\r\n");

  const std::string language = (dir_ / "en.lng").string();
  std::ofstream(language, std::ios::binary) << ":Language=English\r\nmsg_101=Quillarven 1.0\r\n";
  // LngKeyValue has a default of its own, the path in CurrentLanguage, and does not look in
  // SettingsFile.
  state().CurrentLanguage = {"English", language};
  EXPECT_EQ(LngKeyValue("msg_101", "", false, ""), "Quillarven 1.0");
  // The colon is an ordinary part of the key, and case is ignored here too, so :language finds
  // :Language.
  EXPECT_EQ(LngKeyValue(":language", "", false, ""), "English");
}

TEST_F(KeyValueFile, FileThatCannotBeOpenedRaisesAndIsNeverCreated) {
  const std::string missing = (dir_ / "none.ini").string();
  // Both flags are tried because writing could be expected to create the file; it raises the same
  // error as reading.
  for (bool writeFlag : {false, true}) {
    EXPECT_EQ(errorOf([&] { IniKeyValue("Lng", missing, writeFlag, "fr"); }), base::err::kFileNotFound);
    EXPECT_EQ(errorOf([&] { LngKeyValue("Lng", missing, writeFlag, "fr"); }), base::err::kFileNotFound);
  }
  EXPECT_FALSE(fs::exists(missing));
  // Here the folder itself is missing, which has its own number, apart from a missing file in an
  // existing folder.
  EXPECT_EQ(errorOf([&] { IniKeyValue("Lng", (dir_ / "no" / "x.ini").string(), false, ""); }),
            base::err::kPathNotFound);
  // No settings file path at all, and no current language file.
  EXPECT_EQ(errorOf([&] { IniKeyValue("Lng", "", false, ""); }), base::err::kBadFileName);
  EXPECT_EQ(errorOf([&] { LngKeyValue("msg_1", "", false, ""); }), base::err::kBadFileName);
  // The empty key never reaches the file.
  EXPECT_EQ(IniKeyValue(" ", missing, true, "x"), "");
}

TEST_F(KeyValueFile, ReadOnlyFileFailsToWriteAndKeepsItsContent) {
  write("Lng=fr\r\n");
  // Replaces the permission bits, taking write access from everyone. TearDown can still delete the
  // file, since that depends on the folder's permissions.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(IniKeyValue("Lng", file_, false, ""), "fr");
  EXPECT_EQ(errorOf([&] { IniKeyValue("Lng", file_, true, "en"); }), base::err::kPathFileAccess);
  // Lng above exists and would be rewritten, New is absent and would be appended, so both ways of
  // writing are refused.
  EXPECT_EQ(errorOf([&] { IniKeyValue("New", file_, true, "x"); }), base::err::kPathFileAccess);
  EXPECT_EQ(read(), "Lng=fr\r\n");
}

// Builds exactly count lines: count - 1 fillers, then last. For example linesOf(3, "Last=yes")
// gives L1=x, L2=x and Last=yes.
std::string linesOf(int count, const char* last) {
  std::string s;
  for (int i = 1; i < count; ++i) s += "L" + std::to_string(i) + "=x\r\n";
  return s + last + "\r\n";
}

// The key sits on the last permitted line, so the read has to pass all the others. Writing
// replaces that line and leaves the count unchanged, which is why the final read still works.
TEST_F(KeyValueFile, ThirtyTwoThousandSevenHundredSixtySevenLinesWork) {
  write(linesOf(32767, "Last=yes"));
  EXPECT_EQ(IniKeyValue("Last", file_, false, ""), "yes");
  EXPECT_EQ(IniKeyValue("Last", file_, true, "no"), "no");
  EXPECT_EQ(IniKeyValue("Last", file_, false, ""), "no");
}

TEST_F(KeyValueFile, TheLineAfterThatOverflows) {
  const std::string content = linesOf(32768, "Last=yes");
  write(content);
  EXPECT_EQ(errorOf([&] { IniKeyValue("Last", file_, false, ""); }), base::err::kOverflow);
  // L1 is the first line, yet a write has to go through the whole file and so meets the limit,
  // before anything is changed on disk.
  EXPECT_EQ(errorOf([&] { IniKeyValue("L1", file_, true, "y"); }), base::err::kOverflow);
  // An absent key also takes the search to the end of the file.
  EXPECT_EQ(errorOf([&] { LngKeyValue("Absent", file_, false, ""); }), base::err::kOverflow);
  EXPECT_EQ(read(), content);
  // The error box shows the description: it names the file and the line.
  try {
    IniKeyValue("Last", file_, false, "");
    // Reached when nothing was raised; without it the test would pass silently in that case.
    ADD_FAILURE() << "no overflow";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.description(), "Overflow: " + file_ + ":32768: more than 32,767 lines");
  }
  // A read that finds its value early stops before the limit.
  EXPECT_EQ(IniKeyValue("L1", file_, false, ""), "x");
}

}  // namespace
}  // namespace lang
