// What the labelling tests share beyond the common set-up: the labelling
// fixtures, the three dialogs, the attribute rows and the default formats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/fmAttFormat.h"
#include "labels/fmLabels.h"
#include "labels/fmParamIns.h"
#include "labels/mLabels.h"
#include "lang/ParamTable.h"
#include "platform/ui/instance.h"
#include "support/system_test.h"

namespace labels_test {

using labels::fmAttFormat;
using labels::fmLabels;
using labels::fmParamIns;
using system_test::Names;

inline const std::string kFixtures = QUILL_SOURCE_DIR "/tests/labels/fixtures";

// The leader rule's warning, as the transcript writes it.
inline const std::string kLeaderWarning =
    "message \"Tarnwickstole : Erreur\" exclamation OK \"L'option 'ligne de repérage à partir "
    "du point de sélection'\\r\\nn 'est pas valable avec plus d'une valeur Auto ni avec\\r\\n"
    "avec des valeurs Auto polyclic.\\r\\nTarnwickstole a corrigé le choix.\"";

class LabelsTest : public system_test::SystemTest {
 protected:
  LabelsTest() : SystemTest(kFixtures, "labels.dxf") {}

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

  // The transcript's prompt lines, in order.
  std::vector<std::string> Prompts() const {
    std::vector<std::string> p;
    for (const auto& l : TranscriptLines())
      if (l.rfind("prompt ", 0) == 0) p.push_back(l);
    return p;
  }
};

}  // namespace labels_test
