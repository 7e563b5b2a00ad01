// What the extraction and re-insertion tests share: a drawing loaded from the
// fixtures, the French language file, a scripted user, the transcript it writes
// and a folder of the test's own for block data files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "acad/acad.h"
#include "acad/mGlobals.h"
#include "base/thread_state.h"
#include "exchange/fmBMessage.h"
#include "exchange/fmExtract.h"
#include "exchange/fmReInsert.h"
#include "exchange/mExchange.h"
#include "lang/lang_state.h"
#include "platform/cad/drawing.h"
#include "platform/ui/instance.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"

namespace exchange_test {

using exchange::fmBMessage;
using exchange::fmExtract;
using exchange::fmReInsert;
using Names = std::vector<std::string>;

inline const std::string kFixtures = QUILL_SOURCE_DIR "/tests/exchange/fixtures";
inline const std::string kFrench = QUILL_SOURCE_DIR "/data/01-Francais.LNG";

// The transcript line of a message box.
inline std::string Message(std::string_view title, std::string_view icon, std::string_view buttons,
                           std::string_view text) {
  return "message " + user::quote(title) + " " + std::string(icon) + " " + std::string(buttons) +
         " " + user::quote(text);
}

struct Ref {
  Ref(std::string n, base::Point p, double x = 1, double y = 1, double z = 1, double r = 0,
      std::vector<std::string> v = {})
      : name(std::move(n)), at(p), xs(x), ys(y), zs(z), rotation(r), values(std::move(v)) {}
  std::string name;
  base::Point at;
  double xs = 1, ys = 1, zs = 1, rotation = 0;
  std::vector<std::string> values;  // attribute values in order
};

class ExchangeTest : public ::testing::Test {
 protected:
  ExchangeTest() {
    acad::globals().AppName = "Tarnwickstole";
    acad::globals().AppTitle = "Tarnwickstole 1.0";
    lang::state().CurrentLanguage = {"Français", kFrench};
    folder_ = std::filesystem::temp_directory_path() /
              ("quill-exchange-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Load("blocks.dxf");
    Script("");
  }
  ~ExchangeTest() override {
    user::setCurrent(nullptr);
    std::error_code ec;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(folder_, ec);
  }

  void Load(const std::string& name) {
    drawing_ = cad::Drawing::load(kFixtures + "/" + name);
    acad::globals().AcadDoc = drawing_;
  }

  // Relative file paths of the script are taken from the test's folder.
  void Script(std::string_view text) {
    user_ = std::make_unique<user::ScriptUser>(std::string(text), "test.script", folder_.string(),
                                               transcript_);
    user::setCurrent(user_.get());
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

  cad::EntityPtr Insert(const Ref& r) {
    auto ref = drawing_->ModelSpace().InsertBlock(r.at, r.name, r.xs, r.ys, r.zs, r.rotation);
    auto atts = acad::GetAttributes(ref);
    for (std::size_t i = 0; i < r.values.size() && i < atts.size(); ++i)
      acad::SetTextString(atts[i], base::Value(r.values[i]));
    return ref;
  }

  // The references of a block in the whole drawing, in drawing order.
  std::vector<cad::EntityPtr> References(std::string_view blockName) {
    auto set = drawing_->SelectionSets().Add("count");
    set->Select(5, acad::BlockFilter(blockName));
    std::vector<cad::EntityPtr> found;
    for (int i = 0; i < set->Count(); ++i)
      if (acad::ObjectName(set->Item(i)) == "AcDbBlockReference") found.push_back(set->Item(i));
    set->Delete();
    return found;
  }

  std::vector<cad::EntityPtr> Lines() {
    auto set = drawing_->SelectionSets().Add("lines");
    cad::Filter f;
    f.codes = {0};
    f.values = {base::Value("LINE")};
    set->Select(5, f);
    std::vector<cad::EntityPtr> found;
    for (int i = 0; i < set->Count(); ++i) found.push_back(set->Item(i));
    set->Delete();
    return found;
  }

  static Names Values(const cad::EntityPtr& ref) {
    Names v;
    for (const auto& a : acad::GetAttributes(ref)) v.push_back(acad::TextString(a));
    return v;
  }

  Names SetNames() {
    Names names;
    for (int i = 0; i < drawing_->SelectionSets().Count(); ++i)
      names.push_back(drawing_->SelectionSets().Item(i)->Name());
    return names;
  }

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

  std::vector<std::string> TranscriptLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  int Count(std::string_view line) const {
    const auto all = TranscriptLines();
    return static_cast<int>(std::count(all.begin(), all.end(), std::string(line)));
  }
  bool Has(std::string_view fragment) const {
    for (const auto& l : TranscriptLines())
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }

  base::ThreadScope scope_;
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  std::unique_ptr<user::ScriptUser> user_;
  cad::DrawingPtr drawing_;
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
