#include "platform/user/terminal.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/thread_state.h"

namespace {

class TerminalTest : public ::testing::Test {
 protected:
  user::TerminalUser& terminal(const std::string& input) {
    in_.str(input);
    user_ = std::make_unique<user::TerminalUser>(in_, shown_, transcript_);
    return *user_;
  }
  base::ThreadScope scope_;
  std::istringstream in_;
  std::ostringstream shown_;
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  std::unique_ptr<user::TerminalUser> user_;
};

TEST_F(TerminalTest, ShowsTheDialogBeforeEachReadAndAsksAgainAfterABadLine) {
  auto& t = terminal("clik X\nhelp\nclick BtnOK\n");
  auto action = t.dialogAction([] { return std::vector<std::string>{"look fmX \"X\" at 0 0 1 1"}; });
  EXPECT_EQ(action.control, "BtnOK");
  const std::string shown = shown_.str();
  EXPECT_NE(shown.find("look fmX \"X\" at 0 0 1 1\nwaiting for a dialog action"), std::string::npos);
  EXPECT_NE(shown.find("error: unknown action 'clik'"), std::string::npos);
  EXPECT_NE(shown.find("choose C #N"), std::string::npos);  // help lists the actions
  EXPECT_EQ(out_.str(), "");  // nothing the program showed beside the dialog itself
}

TEST_F(TerminalTest, APersonSeesOnlyTheVisibleControls) {
  auto& t = terminal("close\n");
  t.dialogAction([] {
    return std::vector<std::string>{"look fmX \"X\" at 0 0 1 1 focus none pointer default",
                                    "  Check1 checkbox hidden enabled at 0 0 1 1 \"C\" value 0",
                                    "  List1 listview hidden enabled at 0 0 1 1 \"\"",
                                    "column \"T\" 100",
                                    "selected 0",
                                    "  BtnOK button visible enabled at 0 0 1 1 \"OK\"",
                                    "  List2 listview visible enabled at 0 0 1 1 \"\"",
                                    "column \"U\" 200",
                                    "row 1 \"a\"",
                                    "selected 1"};
  });
  const std::string shown = shown_.str();
  EXPECT_EQ(shown.find("Check1"), std::string::npos);
  EXPECT_EQ(shown.find("column \"T\""), std::string::npos);
  EXPECT_EQ(shown.find("selected 0"), std::string::npos);
  EXPECT_NE(shown.find("  BtnOK button visible"), std::string::npos);
  EXPECT_NE(shown.find("\ncolumn \"U\" 200\nrow 1 \"a\"\nselected 1\n"), std::string::npos);
}

TEST_F(TerminalTest, ARejectedActionIsReportedAndTheCallerAsksAgain) {
  auto& t = terminal("");
  t.reject("BtnReplace is disabled");
  EXPECT_EQ(shown_.str(), "error: BtnReplace is disabled\n");
}

TEST_F(TerminalTest, MessageBoxesShowTheirButtonsAndTakeOnlyThose) {
  auto& t = terminal("answer OK\nanswer no\nanswer No\n");
  EXPECT_EQ(t.message("Quillarven 1.0", user::Icon::Question, user::Buttons::YesNo, "Sure?"),
            user::Answer::No);
  EXPECT_NE(shown_.str().find("message \"Quillarven 1.0\" question YesNo\n  Sure?\n"),
            std::string::npos);
  EXPECT_NE(shown_.str().find("error: the box has no button OK"), std::string::npos);
  EXPECT_NE(shown_.str().find("error: the box has no button no (it has Yes, No)"), std::string::npos);
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(TerminalTest, EachThingIsShownOnceAndAMessageWithItsLineBreaks) {
  const std::string look = "look fmX \"X\" at 0 0 1 1 focus none pointer default";
  auto& t = terminal("clik\nclose\nanswer Yes\nanswer OK\n");
  t.dialogAction([&] { return std::vector<std::string>{look}; });
  EXPECT_EQ(t.message("T", user::Icon::Information, user::Buttons::OK, "One\r\ntwo\nthree"),
            user::Answer::OK);
  const std::string shown = shown_.str();
  EXPECT_EQ(count(shown, look), 1u) << shown;  // not again after the bad line
  EXPECT_EQ(count(shown, "message \"T\" information OK\n  One\n  two\n  three\n"), 1u) << shown;
  EXPECT_EQ(count(shown, "waiting for a message box answer"), 2u) << shown;
  EXPECT_EQ(out_.str(), "message \"T\" information OK \"One\\r\\ntwo\\nthree\"\n");  // escaped there
}

TEST_F(TerminalTest, ALookShowsTheDialogOnceAndTheTranscriptOnlyWhereItIsTold) {
  const std::string look = "look fmX \"X\" at 0 0 1 1 focus none pointer default";
  std::ostringstream file;
  user::Transcript terminalOnly = user::Transcript::forTerminal(file);
  in_.str("look\nclose\n");
  user::TerminalUser t(in_, shown_, terminalOnly);
  t.dialogAction([&] { return std::vector<std::string>{look}; });
  EXPECT_EQ(count(shown_.str(), look), 2u) << shown_.str();  // the view, then the look asked for
  terminalOnly.help("aide.chm", 3, false);
  terminalOnly.open("https://example.org");
  terminalOnly.show("fmX", "X");
  EXPECT_EQ(file.str(), "help \"aide.chm\" 3\nopen \"https://example.org\"\n");  // what no view shows
}

TEST_F(TerminalTest, TheEndOfInputStopsAWaitButEndsTheTopLevelQuietly) {
  auto& t = terminal("quit\n");
  EXPECT_EQ(t.topLevel().kind, user::TopLevelAction::Kind::End);
  EXPECT_EQ(t.topLevel().kind, user::TopLevelAction::Kind::End);
  EXPECT_THROW(t.point("Point :", std::nullopt, {}), user::ScriptError);
}

}  // namespace
