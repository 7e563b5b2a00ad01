/*
 * Checks that os::shellOpen records its target in the current user's transcript and, when an
 * opener program is set, starts it with the target as argument. The middle test uses a small
 * script as opener that writes down what it received.
 */
#include "platform/os/shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "base/thread_state.h"
#include "platform/user/script.h"

namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    user::setCurrent(&user_);
    // The process id in the name keeps test runs going on at the same time apart.
    dir_ = fs::temp_directory_path() / ("quill-shell-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~ShellTest() override {
    // Cleared before the members are destroyed, as the pointer refers to user_.
    user::setCurrent(nullptr);
    fs::remove_all(dir_);
  }
  base::ThreadScope scope_;
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  // Refers to transcript_, which in turn refers to out_, so these three members must stay in this
  // order.
  user::ScriptUser user_{"", "t.script", ".", transcript_};
  fs::path dir_;
};

TEST_F(ShellTest, WithoutAnOpenerTheTargetIsOnlyRecorded) {
  os::shellOpen("https://example.org/query.php?app=03&lng=Français");
  EXPECT_EQ(out_.str(), "open \"https://example.org/query.php?app=03&lng=Français\"\n");
}

TEST_F(ShellTest, TheOpenerGetsTheTargetAsOneArgumentNeverThroughAShell) {
  const fs::path opener = dir_ / "opener";
  const fs::path seen = dir_ / "seen";
  {
    // The inner block closes the script before it is started, so its text is complete on disk.
    std::ofstream s(opener);
    s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << "'\n";
  }
  fs::permissions(opener, fs::perms::owner_all);
  os::setOpener(opener.string());
  // The spaces, quotes, semicolon and $(id) would split the text or run commands in a shell. The
  // script must report one argument, equal to the whole target.
  const std::string target = "http://x/?a=1&b=2; touch '" + (dir_ / "pwned").string() + "' $(id)";
  os::shellOpen(target);
  // Reading at once relies on shellOpen returning only after the opener has finished.
  std::ifstream in(seen);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1|" + target);
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(ShellTest, AnOpenerThatCannotRunReportsNothing) {
  os::setOpener((dir_ / "missing-program").string());
  EXPECT_NO_THROW(os::shellOpen("https://example.org"));
  EXPECT_EQ(out_.str(), "open \"https://example.org\"\n");
}

}  // namespace
