// What the tests of the system's commands share: a thread of their own, the
// French language file, a drawing loaded from the subsystem's fixtures as the
// document, a scripted user and the transcript it writes, and helpers that read
// the drawing and the transcript back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acad/acad.h"
#include "acad/mGlobals.h"
#include "base/point.h"
#include "base/thread_state.h"
#include "lang/lang_state.h"
#include "platform/cad/drawing.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"

namespace system_test {

using Names = std::vector<std::string>;

inline const std::string kFrench = QUILL_SOURCE_DIR "/data/01-Francais.LNG";

// The transcript line of a message box.
inline std::string Message(std::string_view title, std::string_view icon, std::string_view buttons,
                           std::string_view text) {
  return "message " + user::quote(title) + " " + std::string(icon) + " " + std::string(buttons) +
         " " + user::quote(text);
}
inline std::string Message(std::string_view title, std::string_view icon, std::string_view text) {
  return Message(title, icon, "OK", text);
}

// A block reference to insert: block, point, scales, rotation and attribute values.
struct Ref {
  Ref(std::string n, base::Point p, double x = 1, double y = 1, double z = 1, double r = 0,
      std::vector<std::string> v = {})
      : name(std::move(n)), at(p), xs(x), ys(y), zs(z), rotation(r), values(std::move(v)) {}
  std::string name;
  base::Point at;
  double xs = 1, ys = 1, zs = 1, rotation = 0;
  std::vector<std::string> values;  // attribute values in order
};

class SystemTest : public ::testing::Test {
 protected:
  // `fixtures` holds the drawings and is the folder of the script's relative paths.
  SystemTest(std::string fixtures, const std::string& drawing)
      : fixtures_(std::move(fixtures)), scriptFolder_(fixtures_) {
    acad::globals().AppName = "Tarnwickstole";
    acad::globals().AppTitle = "Tarnwickstole 1.0";
    lang::state().CurrentLanguage = {"Français", kFrench};
    Load(drawing);
    Script("");
  }
  ~SystemTest() override { user::setCurrent(nullptr); }

  void Load(const std::string& name) {
    drawing_ = cad::Drawing::load(fixtures_ + "/" + name);
    acad::globals().AcadDoc = drawing_;
  }

  void Script(std::string_view text) {
    user_ = std::make_unique<user::ScriptUser>(std::string(text), "test.script", scriptFolder_,
                                               transcript_);
    user::setCurrent(user_.get());
  }

  // A reference in model space (or the active layout), with attribute values.
  cad::EntityPtr Insert(const Ref& r, bool paper = false) {
    cad::Space& space = paper ? drawing_->PaperSpace() : drawing_->ModelSpace();
    auto ref = space.InsertBlock(r.at, r.name, r.xs, r.ys, r.zs, r.rotation);
    auto atts = acad::GetAttributes(ref);
    for (std::size_t i = 0; i < r.values.size() && i < atts.size(); ++i)
      acad::SetTextString(atts[i], base::Value(r.values[i]));
    return ref;
  }

  // The entities of the whole drawing (model space and layouts) that the filter selects.
  std::vector<cad::EntityPtr> Selected(const cad::Filter& filter) {
    auto set = drawing_->SelectionSets().Add("count");
    set->Select(5, filter);
    std::vector<cad::EntityPtr> found;
    found.reserve(static_cast<std::size_t>(set->Count()));
    for (int i = 0; i < set->Count(); ++i) found.push_back(set->Item(i));
    set->Delete();
    return found;
  }
  std::vector<cad::EntityPtr> Selected(std::string_view blockName) {
    return Selected(acad::BlockFilter(blockName));
  }

  // The references of a block in the whole drawing, in drawing order: the block
  // filter also takes other entities that carry the name.
  std::vector<cad::EntityPtr> References(std::string_view blockName) {
    std::vector<cad::EntityPtr> found;
    for (const auto& e : Selected(blockName))
      if (acad::ObjectName(e) == "AcDbBlockReference") found.push_back(e);
    return found;
  }

  // The lines of the whole drawing.
  std::vector<cad::EntityPtr> Lines() {
    cad::Filter f;
    f.codes = {0};
    f.values = {base::Value("LINE")};
    return Selected(f);
  }

  Names SetNames() const {
    Names names;
    auto& sets = drawing_->SelectionSets();
    for (int i = 0; i < sets.Count(); ++i) names.push_back(sets.Item(i)->Name());
    return names;
  }

  static Names Values(const cad::EntityPtr& ref) {
    Names v;
    for (const auto& a : acad::GetAttributes(ref)) v.push_back(acad::TextString(a));
    return v;
  }

  static Names Tags(const cad::EntityPtr& ref) {
    Names v;
    for (const auto& a : acad::GetAttributes(ref)) v.push_back(acad::TagString(a));
    return v;
  }

  Names TranscriptLines() const {
    Names lines;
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
  std::string fixtures_;
  std::string scriptFolder_;
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  std::unique_ptr<user::ScriptUser> user_;
  cad::DrawingPtr drawing_;
};

}  // namespace system_test
