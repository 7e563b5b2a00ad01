// The script reader on arbitrary input: every wait in turn, until the script
// ends or stops with its error. Nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "base/thread_state.h"
#include "platform/user/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  base::ThreadScope scope;
  std::ostringstream out;
  user::Transcript transcript(out);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  user::ScriptUser s(text, "fuzz.script", "/tmp", transcript);
  // The lister ignores its point and distance and offers the same single line each time, so the
  // outcome depends on the input bytes alone.
  const user::EntityLister lister = [](std::optional<base::Point>, double) {
    return std::vector<std::string>{"entity 1 AcDbLine - 0 0,0,0"};
  };
  const user::DialogView view = [] { return std::vector<std::string>{"look f \"\""}; };
  // Only ScriptError is caught; another exception leaves the function and the fuzzer reports it.
  try {
    // The bound ends the run even if the script neither stops nor fails.
    for (int round = 0; round < 100000; ++round) {
      switch (round % 8) {
        case 0: s.dialogAction(view); break;
        case 1: s.point("p", base::Point{}, lister); break;
        case 2: s.entity("e", lister); break;
        case 3: s.angle("a", base::Point{}, lister); break;
        case 4: s.selection(lister); break;
        case 5: s.message("t", user::Icon::None, user::Buttons::YesNoCancel, "m"); break;
        // The first argument alternates between calls: true in rounds 6 and 22, false in rounds 14
        // and 30.
        case 6: s.file(round % 16 == 6, "f", "*.*", ""); break;
        case 7:
          // The normal end is seen only here, in one round of eight.
          if (s.topLevel().kind == user::TopLevelAction::Kind::End) return 0;
          break;
      }
    }
  } catch (const user::ScriptError&) {
  }
  return 0;
}
