// What the replacement tests share beyond the common set-up: the replacement
// fixtures, the command's run and its messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/instance.h"
#include "replace/fmAttSet.h"
#include "replace/fmReplace.h"
#include "replace/mReplace.h"
#include "support/system_test.h"

namespace replace_test {

using replace::fmAttSet;
using replace::fmReplace;
using system_test::Message;
using system_test::Names;
using system_test::Ref;

inline const std::string kFixtures = QUILL_SOURCE_DIR "/tests/replace/fixtures";

inline const std::string kDone =
    Message("Quillarven 1.0", "information", "Remplacement de blocs effectué avec succès.");
inline std::string NotReplaced(int n) {
  return Message("Quillarven 1.0", "exclamation",
                 "Références de bloc non remplacées : " + std::to_string(n));
}
inline const std::string kNotNumeric =
    Message("Tarnwickstole", "exclamation", "Cette valeur doit être numérique");

class ReplaceTest : public system_test::SystemTest {
 protected:
  ReplaceTest() : SystemTest(kFixtures, "blocks.dxf") {}

  // Runs the command with these script lines; the last one should close it.
  void Run(std::string_view script) {
    Script(script);
    replace::RunReplaceCommand();
  }

  fmReplace& Dialog() { return ui::instance<replace::fmReplace>(); }
};

inline std::vector<std::string> Entries(const ui::ListControl& list) { return list.entries(); }

}  // namespace replace_test
