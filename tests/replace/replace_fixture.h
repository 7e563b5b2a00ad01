// What the replacement tests share: a drawing loaded from the fixtures, the
// French language file, a scripted user and the transcript it writes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "acad/acad.h"
#include "acad/mGlobals.h"
#include "base/thread_state.h"
#include "lang/lang_state.h"
#include "platform/cad/drawing.h"
#include "platform/ui/instance.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"
#include "replace/fmAttSet.h"
#include "replace/fmReplace.h"
#include "replace/mReplace.h"

namespace replace_test {

using replace::fmAttSet;
using replace::fmReplace;

inline const std::string kFixtures = QUILL_SOURCE_DIR "/tests/replace/fixtures";
inline const std::string kFrench = QUILL_SOURCE_DIR "/data/01-Francais.LNG";

// The transcript line of a message box as the transcript writes it.
inline std::string Message(std::string_view title, std::string_view icon, std::string_view text) {
  return "message " + user::quote(title) + " " + std::string(icon) + " OK " + user::quote(text);
}
inline const std::string kDone =
    Message("Quillarven 1.0", "information", "Remplacement de blocs effectué avec succès.");
inline std::string NotReplaced(int n) {
  return Message("Quillarven 1.0", "exclamation",
                 "Références de bloc non remplacées : " + std::to_string(n));
}
inline const std::string kNotNumeric =
    Message("Tarnwickstole", "exclamation", "Cette valeur doit être numérique");

struct Ref {
  Ref(std::string n, base::Point p, double x = 1, double y = 1, double z = 1, double r = 0,
      std::vector<std::string> v = {})
      : name(std::move(n)), at(p), xs(x), ys(y), zs(z), rotation(r), values(std::move(v)) {}
  std::string name;
  base::Point at;
  double xs = 1, ys = 1, zs = 1, rotation = 0;
  std::vector<std::string> values;  // attribute values in order
};

class ReplaceTest : public ::testing::Test {
 protected:
  ReplaceTest() {
    acad::globals().AppName = "Tarnwickstole";
    acad::globals().AppTitle = "Tarnwickstole 1.0";
    lang::state().CurrentLanguage = {"Français", kFrench};
    Load("blocks.dxf");
    Script("");
  }
  ~ReplaceTest() override { user::setCurrent(nullptr); }

  void Load(const std::string& name) {
    drawing_ = cad::Drawing::load(kFixtures + "/" + name);
    acad::globals().AcadDoc = drawing_;
  }

  void Script(std::string_view text) {
    user_ = std::make_unique<user::ScriptUser>(std::string(text), "test.script", kFixtures,
                                               transcript_);
    user::setCurrent(user_.get());
  }

  // Runs the command with these script lines; the last one should close it.
  void Run(std::string_view script) {
    Script(script);
    replace::RunReplaceCommand();
  }

  fmReplace& Dialog() { return ui::instance<replace::fmReplace>(); }

  // A reference in model space (or the active layout), with attribute values.
  cad::EntityPtr Insert(const Ref& r, bool paper = false) {
    cad::Space& space = paper ? drawing_->PaperSpace() : drawing_->ModelSpace();
    auto ref = space.InsertBlock(r.at, r.name, r.xs, r.ys, r.zs, r.rotation);
    auto atts = acad::GetAttributes(ref);
    for (std::size_t i = 0; i < r.values.size() && i < atts.size(); ++i)
      acad::SetTextString(atts[i], base::Value(r.values[i]));
    return ref;
  }

  // The entities that the block filter selects in the whole drawing.
  std::vector<cad::EntityPtr> Selected(std::string_view blockName) {
    auto set = drawing_->SelectionSets().Add("count");
    set->Select(5, acad::BlockFilter(blockName));
    std::vector<cad::EntityPtr> found;
    for (int i = 0; i < set->Count(); ++i) found.push_back(set->Item(i));
    set->Delete();
    return found;
  }

  static std::vector<std::string> Values(const cad::EntityPtr& ref) {
    std::vector<std::string> v;
    for (const auto& a : acad::GetAttributes(ref)) v.push_back(acad::TextString(a));
    return v;
  }

  static std::vector<std::string> Tags(const cad::EntityPtr& ref) {
    std::vector<std::string> v;
    for (const auto& a : acad::GetAttributes(ref)) v.push_back(acad::TagString(a));
    return v;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  int Count(std::string_view line) const {
    const auto all = Lines();
    return static_cast<int>(std::count(all.begin(), all.end(), std::string(line)));
  }

  bool Has(std::string_view fragment) const {
    for (const auto& l : Lines())
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }

  base::ThreadScope scope_;
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  std::unique_ptr<user::ScriptUser> user_;
  cad::DrawingPtr drawing_;
};

inline std::vector<std::string> Entries(const ui::ListControl& list) { return list.entries(); }

}  // namespace replace_test
