// What the extraction and re-insertion tests share beyond the common set-up:
// the exchange fixtures, the two commands' runs, a folder of the test's own for
// block data files and the list views' contents.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/fmBMessage.h"
#include "exchange/fmExtract.h"
#include "exchange/fmReInsert.h"
#include "exchange/mExchange.h"
#include "platform/ui/instance.h"
#include "support/system_test.h"

namespace exchange_test {

using exchange::fmBMessage;
using exchange::fmExtract;
using exchange::fmReInsert;
using system_test::Message;
using system_test::Names;
using system_test::Ref;

inline const std::string kFixtures = QUILL_SOURCE_DIR "/tests/exchange/fixtures";

class ExchangeTest : public system_test::SystemTest {
 protected:
  // Relative file paths of the script are taken from the test's folder.
  ExchangeTest() : SystemTest(kFixtures, "blocks.dxf") {
    folder_ = std::filesystem::temp_directory_path() /
              ("quill-exchange-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    scriptFolder_ = folder_.string();
    Script("");
  }
  ~ExchangeTest() override {
    std::error_code ec;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(folder_, ec);
  }

  // The extraction command as the dispatcher runs it: fmExtract shown until hidden.
  void Extract(std::string_view script) {
    Script(script);
    ui::instance<fmExtract>().showModal(nullptr);
  }
  void ReInsert(std::string_view script) {
    Script(script);
    exchange::RunReInsertCommand();
  }

  fmExtract& Extraction() { return ui::instance<fmExtract>(); }
  fmReInsert& ReInsertion() { return ui::instance<fmReInsert>(); }

  std::string PathOf(std::string_view name) const { return (folder_ / name).string(); }

  void WriteBytes(std::string_view name, std::string_view bytes) const {
    std::ofstream(PathOf(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string ReadBytes(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::filesystem::path folder_;
};

// The column titles and the rows (text, then every sub-item) of a list view.
inline Names Titles(const ui::ListView& view) {
  Names t;
  for (int c = 1; c <= view.columnCount(); ++c) t.push_back(view.column(c).text);
  return t;
}
inline std::vector<Names> Rows(const ui::ListView& view) {
  std::vector<Names> rows;
  for (int r = 1; r <= view.rowCount(); ++r) {
    Names cells{view.row(r).text()};
    for (int c = 2; c <= view.columnCount(); ++c) cells.push_back(view.row(r).subItem(c - 1));
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace exchange_test
