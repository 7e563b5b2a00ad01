#include "platform/user/terminal.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/thread_state.h"

namespace {

class TerminalTest : public ::testing::Test {
 protected:
  // str() swaps the text but leaves the stream's state flags as they are, so call this once per
  // test, before the input has run out.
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
  // The view must come directly before the waiting line. The single call then takes all three
  // inputs: `clik` gives an error, `help` prints the actions, and `click BtnOK` is returned.
  EXPECT_NE(shown.find("look fmX \"X\" at 0 0 1 1\nwaiting for a dialog action"), std::string::npos);
  EXPECT_NE(shown.find("error: unknown action 'clik'"), std::string::npos);
  EXPECT_NE(shown.find("choose C #N"), std::string::npos);  // help lists the actions
  EXPECT_EQ(out_.str(), "");  // nothing the program showed beside the dialog itself
}

TEST_F(TerminalTest, APersonSeesOnlyTheVisibleControls) {
  auto& t = terminal("close\n");
  // Lines without indentation belong to the control above them. Dropping the hidden List1 must
  // therefore drop its column and selected lines too, while those of List2 stay. The two lists use
  // different values (T and U, 0 and 1) so that the searches can tell them apart.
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
  // Here reject prints the reason and returns, where the script user's throws, so the caller can
  // simply wait again.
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

TEST_F(TerminalTest, EveryWaitShowsItselfOnceAndAsksAgainAfterABadLineOrHelp) {
  const user::EntityLister lister = [](std::optional<base::Point>, double) {
    return std::vector<std::string>{"entity 1A AcDbLine 0 0 0,0,0"};
  };
  struct Case {
    std::function<void(user::TerminalUser&)> wait;
    std::string answer;  // a line the wait takes
    std::string view;    // what it shows before the first read
    std::string waitsFor;
    std::string help;    // a line of its `help`
  };
  const Case cases[] = {
      {[](user::TerminalUser& t) { t.dialogAction([] { return std::vector<std::string>{"look f"}; }); },
       "close", "look f\n", "a dialog action", "look               write the dialog's state"},
      {[&](user::TerminalUser& t) { t.point("P :", base::Point{1, 2, 0}, lister); }, "enter",
       "prompt point \"P :\" base 1,2,0\n", "a point", "enter              Enter"},
      {[&](user::TerminalUser& t) { t.entity("E :", lister); }, "pick 1A",
       "prompt entity \"E :\"\n", "an entity", "pick X,Y[,Z]       the entity nearest"},
      {[&](user::TerminalUser& t) { t.angle("A :", {0, 0, 0}, lister); }, "angle 5",
       "prompt angle \"A :\" base 0,0,0\n", "an angle", "angle DEGREES      an angle typed"},
      {[&](user::TerminalUser& t) { t.selection(lister); }, "select 1A",
       "prompt selection \"Select objects:\"\n", "an on-screen selection",
       "window X1,Y1 X2,Y2 the model-space"},
      {[](user::TerminalUser& t) { t.message("T", user::Icon::None, user::Buttons::OK, "x"); },
       "answer OK", "message \"T\" none OK\n  x\n", "a message box answer",
       "answer BUTTON      the button pressed"},
      {[](user::TerminalUser& t) { t.file(true, "F", "*.dxf", "a.dxf"); }, "cancel",
       "file save \"F\" \"*.dxf\" \"a.dxf\"\n", "a file dialog answer",
       "file PATH          the chosen file"},
      {[](user::TerminalUser& t) { t.topLevel(); }, "release", "no command runs\n",
       "a command (exec or release)", "quit               end the run"},
  };
  for (const auto& c : cases) {
    shown_.str("");
    auto& t = terminal("clik\nhelp\n" + c.answer + "\n");
    c.wait(t);
    const std::string shown = shown_.str();
    EXPECT_EQ(shown.find(c.view + "waiting for " + c.waitsFor + " ('help' lists the actions)> "
                         "error: unknown action 'clik'\n"),
              0u)
        << shown;
    EXPECT_NE(shown.find(c.help), std::string::npos) << shown;
    EXPECT_EQ(count(shown, c.view), 1u) << shown;
    EXPECT_EQ(count(shown, "waiting for " + c.waitsFor), 3u) << shown;
  }
}

TEST_F(TerminalTest, OnlyTheTopLevelTakesQuit) {
  auto& t = terminal("quit x\nquit\nquit\n");
  EXPECT_EQ(t.topLevel().kind, user::TopLevelAction::Kind::End);
  EXPECT_NE(shown_.str().find("error: expected 'quit'\n"), std::string::npos);
  EXPECT_THROW(t.point("P :", std::nullopt, {}), user::ScriptError);  // ends after the bad line
  EXPECT_NE(shown_.str().find("error: unknown action 'quit'\n"), std::string::npos);
}

TEST_F(TerminalTest, TheEndOfInputStopsAWaitButEndsTheTopLevelQuietly) {
  auto& t = terminal("quit\n");
  EXPECT_EQ(t.topLevel().kind, user::TopLevelAction::Kind::End);
  // Nothing is left to read after `quit`, yet the top level again answers End. A prompt in the
  // same state throws, since it has no answer to give.
  EXPECT_EQ(t.topLevel().kind, user::TopLevelAction::Kind::End);
  EXPECT_THROW(t.point("Point :", std::nullopt, {}), user::ScriptError);
}

}  // namespace
