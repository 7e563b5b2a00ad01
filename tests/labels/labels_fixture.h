// What the labelling tests share: the fixture drawing, the French language file,
// a scripted user and the transcript it writes.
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
#include "labels/fmAttFormat.h"
#include "labels/fmLabels.h"
#include "labels/fmParamIns.h"
#include "labels/mLabels.h"
#include "lang/ParamTable.h"
#include "lang/lang_state.h"
#include "platform/cad/drawing.h"
#include "platform/ui/instance.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"

namespace labels_test {

using labels::fmAttFormat;
using labels::fmLabels;
using labels::fmParamIns;
using Names = std::vector<std::string>;

inline const std::string kFixtures = QUILL_SOURCE_DIR "/tests/labels/fixtures";
inline const std::string kFrench = QUILL_SOURCE_DIR "/data/01-Francais.LNG";

// The leader rule's warning, as the transcript writes it.
inline const std::string kLeaderWarning =
    "message \"Tarnwickstole : Erreur\" exclamation OK \"L'option 'ligne de repérage à partir "
    "du point de sélection'\\r\\nn 'est pas valable avec plus d'une valeur Auto ni avec\\r\\n"
    "avec des valeurs Auto polyclic.\\r\\nTarnwickstole a corrigé le choix.\"";

class LabelsTest : public ::testing::Test {
 protected:
  LabelsTest() {
    acad::globals().AppName = "Tarnwickstole";
    acad::globals().AppTitle = "Tarnwickstole 1.0";
    lang::state().CurrentLanguage = {"Français", kFrench};
    Load("labels.dxf");
    Script("");
  }
  ~LabelsTest() override { user::setCurrent(nullptr); }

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
    labels::RunLabelsCommand();
  }

  static fmLabels& Dialog() { return ui::instance<fmLabels>(); }
  static fmAttFormat& Format() { return ui::instance<fmAttFormat>(); }
  static fmParamIns& Params() { return ui::instance<fmParamIns>(); }

  // Row `row` (from 1) of the attribute list: text, tag, value, mode.
  static Names Row(int row) {
    const ui::ListItem& item = Dialog().ListView1.row(row);
    return {item.text(), item.subItem(1), item.subItem(2), item.subItem(3)};
  }

  // AttData column c as texts, rows 0 to 5 ("<empty>" for an empty cell).
  static Names Column(int c) {
    Names out;
    for (int r = 0; r < labels::att::kRows; ++r) {
      const base::Value& v = labels::AttData().at(r, c);
      out.push_back(v.isEmpty() ? "<empty>" : v.toText());
    }
    return out;
  }

  static void SetDefaults(int mode, Names cells) {
    for (std::size_t i = 0; i < cells.size(); ++i)
      lang::ParamTable()[static_cast<std::size_t>(mode)][i] = cells[i];
  }

  // The references of a block in model space (the probes are deleted again).
  std::vector<cad::EntityPtr> References(std::string_view blockName) {
    auto set = drawing_->SelectionSets().Add("count");
    set->Select(5, acad::BlockFilter(blockName));
    std::vector<cad::EntityPtr> found;
    for (int i = 0; i < set->Count(); ++i) found.push_back(set->Item(i));
    set->Delete();
    return found;
  }

  // The lines of model space.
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

  std::vector<std::string> TranscriptLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // The transcript's prompt lines, in order.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> p;
    for (const auto& l : TranscriptLines())
      if (l.rfind("prompt ", 0) == 0) p.push_back(l);
    return p;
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
};

}  // namespace labels_test
