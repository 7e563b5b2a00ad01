/*
 * Calls os::showHelp with a scripted user in place and checks the transcript line left by each
 * call: the path as it was given, the context number, and the word missing when no such file
 * exists.
 */
#include "platform/os/help.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/thread_state.h"
#include "platform/user/script.h"

namespace {

TEST(HelpViewer, RecordsTheFileAndContextAndReportsAMissingFile) {
  base::ThreadScope scope;
  std::ostringstream out;
  user::Transcript transcript(out);
  user::ScriptUser user("", "t.script", ".", transcript);
  // showHelp writes to the current user's transcript, so this comes before the calls.
  user::setCurrent(&user);
  const std::string present = QUILL_SOURCE_DIR "/CMakeLists.txt";
  std::string backslashed = present;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  os::showHelp(present, 101200);
  os::showHelp(backslashed, 0);  // the system's own separators
  os::showHelp(QUILL_SOURCE_DIR "/no/Tarnwickstole.chm", 100900);
  os::showHelp("", 0);
  EXPECT_EQ(out.str(), "help \"" + present + "\" 101200\n" + "help " + user::quote(backslashed) +
                           " 0\n" + "help \"" QUILL_SOURCE_DIR "/no/Tarnwickstole.chm\" 100900 missing\n" +
                           "help \"\" 0 missing\n");
  // user is a local variable, so the global pointer must be cleared before it goes away.
  user::setCurrent(nullptr);
}

}  // namespace
