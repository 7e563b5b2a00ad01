/*
 * Checks how the parameter table travels between memory and the settings file. LoadParamTable
 * fills the current thread's table from the V_ keys, and SaveParamTable writes it back to the same
 * file and leaves other lines in place. A save has an effect only after a successful load, which
 * the Loaded flag records. The fixture gives a test its own thread scope and folder and sets the
 * file name, but the test must write the file before loading. Loading raises its errors, while
 * saving swallows them.
 */
#include "lang/ParamTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/error.h"
#include "base/thread_state.h"
#include "lang/keyvalue.h"
#include "lang/lang_state.h"

namespace lang {
namespace {

namespace fs = std::filesystem;

class ParamTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests running side by side don't share a
    // file.
    dir_ = fs::temp_directory_path() /
           ("quill_pt_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An aborted earlier run may have left its folder behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "Tarnwickstole.ini").string();
    state().SettingsFile = file_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Every key in row-major order, each with the given cell text.
  static std::string allKeys(const std::string& prefix, auto cell) {
    std::string s = prefix;
    for (int r = 0; r < kParamTableRows; ++r)
      for (int c = 0; c < kParamTableColumns; ++c) s += ParamTableKey(r, c) + "=" + cell(r, c) + "\r\n";
    return s;
  }

  base::ThreadScope scope_;
  fs::path dir_;
  std::string file_;
};

TEST(ParamTableKeys, RowThenColumnWithoutLeadingZeros) {
  EXPECT_EQ(ParamTableKey(0, 0), "V_0_0");
  EXPECT_EQ(ParamTableKey(3, 1), "V_3_1");
  EXPECT_EQ(ParamTableKey(30, 4), "V_30_4");
}

TEST(ParamTableState, EachThreadScopeStartsEmptyAndUnloaded) {
  {
    base::ThreadScope scope;
    ParamTable()[3][1] = "x";
    paramTableState().Loaded = true;
  }
  base::ThreadScope scope;
  EXPECT_EQ(ParamTable()[3][1], "");
  EXPECT_FALSE(paramTableState().Loaded);
}

TEST_F(ParamTableTest, FileWithoutKeysLoadsEmptyAndGetsAllKeysAppended) {
  // The literal is split because a hex escape takes in all the hex digits that follow, and the "a"
  // of "ais" is one.
  write("Lng=Fran\xE7" "ais\r\n");
  // Keys missing from the file must clear this cell, not leave it alone.
  ParamTable()[5][2] = "stale";
  LoadParamTable();
  for (const auto& row : ParamTable())
    for (const auto& cell : row) EXPECT_EQ(cell, "");
  SaveParamTable();
  EXPECT_EQ(read(), allKeys("Lng=Fran\xE7" "ais\r\n", [](int, int) { return std::string(); }));
}

TEST_F(ParamTableTest, LowerCaseKeyIsFoundAndRewrittenInUpperCase) {
  write("v_3_1=mm\r\n");
  LoadParamTable();
  EXPECT_EQ(ParamTable()[3][1], "mm");
  SaveParamTable();
  const std::string text = read();
  EXPECT_EQ(text.rfind("V_3_1=mm\r\n", 0), 0u);
  EXPECT_EQ(text.find("v_3_1"), std::string::npos);
  // Equal size shows that the rewritten key was not appended a second time.
  EXPECT_EQ(text.size(), allKeys("", [](int r, int c) { return r == 3 && c == 1 ? "mm" : ""; }).size());
}

TEST_F(ParamTableTest, RowsSurviveAReleaseAndANewStartUp) {
  write("");
  LoadParamTable();
  ParamTable()[12] = {"P", "S", "2", "1", "1"};
  ParamTable()[21] = {"9000", "6000", "120", "240", "keep"};
  ParamTable()[17][3] = "unused row";
  SaveParamTable();
  {
    // The new scope hides the state of the outer one, so the file name has to be set again before
    // the load.
    base::ThreadScope next;  // another thread, as after a new start-up
    state().SettingsFile = file_;
    LoadParamTable();
    EXPECT_EQ(ParamTable()[12], (std::array<std::string, 5>{"P", "S", "2", "1", "1"}));
    EXPECT_EQ(ParamTable()[21], (std::array<std::string, 5>{"9000", "6000", "120", "240", "keep"}));
    EXPECT_EQ(ParamTable()[17][3], "unused row");
  }
}

TEST_F(ParamTableTest, SaveWritesKeysInRowMajorOrderOverAFullFile) {
  // With five columns, r * 10 + c differs for every cell, so a swapped row and column would show.
  const auto cell = [](int r, int c) { return std::to_string(r * 10 + c); };
  write(allKeys("", [](int, int) { return std::string("old"); }));
  LoadParamTable();
  for (int r = 0; r < kParamTableRows; ++r)
    for (int c = 0; c < kParamTableColumns; ++c) ParamTable()[r][c] = cell(r, c);
  SaveParamTable();
  EXPECT_EQ(read(), allKeys("", cell));
}

TEST_F(ParamTableTest, SaveWithoutALoadLeavesTheStoredValues) {
  const std::string stored = "Lng=English\r\nV_0_0=kept\r\n";
  write(stored);
  EXPECT_FALSE(paramTableState().Loaded);
  SaveParamTable();
  // Without this rule the empty table in memory would wipe out the stored values.
  EXPECT_EQ(read(), stored);
}

TEST_F(ParamTableTest, SaveIgnoresErrors) {
  write("V_0_0=x\r\n");
  LoadParamTable();
  fs::permissions(file_, fs::perms::owner_read);
  EXPECT_NO_THROW(SaveParamTable());
  EXPECT_EQ(read(), "V_0_0=x\r\n");
  fs::remove(file_);
  EXPECT_NO_THROW(SaveParamTable());
  EXPECT_FALSE(fs::exists(file_));  // never created
}

TEST_F(ParamTableTest, LoadErrorStopsAndKeepsTheCellsNotYetRead) {
  ParamTable()[0][0] = "before";
  // The file can't be opened, so the error comes before the first cell is assigned and Loaded
  // stays false.
  state().SettingsFile = (dir_ / "missing.ini").string();
  try {
    LoadParamTable();
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kFileNotFound);
  }
  EXPECT_EQ(ParamTable()[0][0], "before");
  EXPECT_FALSE(paramTableState().Loaded);
}

TEST_F(ParamTableTest, LoadReplacesChangesMadeSinceThePreviousLoad) {
  write("V_1_2=3\r\n");
  LoadParamTable();
  ParamTable()[1][2] = "changed";
  // A second load reads the file again even though Loaded is already set.
  LoadParamTable();
  EXPECT_EQ(ParamTable()[1][2], "3");
}

}  // namespace
}  // namespace lang
