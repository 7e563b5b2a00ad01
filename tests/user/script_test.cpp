/*
 * Checks how a user script is read, from single words and numbers up to the answers a scripted
 * user gives to a waiting program. A line is split into words, read against the kind of answer the
 * program is waiting for, and turned into an action or an error that names the script and line.
 * The fixture holds one scripted user at a time and the transcript it writes to. Tests call the
 * waits in the order of the script lines, then compare answers, error text or transcript.
 */
#include "platform/user/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/thread_state.h"

namespace {

using user::Word;

// A word carries its text and whether it was quoted; the flag matters later, as an action word in
// quotes is not recognised. Inside quotes a backslash escapes a quote or another backslash and
// otherwise stands for itself, so a quoted path such as C:\temp\x y.dwg comes through unchanged.
TEST(ScriptGrammar, SplitLineHandlesQuotesEscapesAndComments) {
  struct Case {
    std::string line;
    std::vector<Word> words;
  };
  const Case cases[] = {
      {"", {}},
      {"   # a comment", {}},
      {"#glued comment at the start", {}},
      {"#", {}},
      {"click BtnReplace", {{"click", false}, {"BtnReplace", false}}},
      {"  type   Text1\t2,5  ", {{"type", false}, {"Text1", false}, {"2,5", false}}},
      {"type Text1 \"a \\\"b\\\" \\\\ c\"", {{"type", false}, {"Text1", false}, {"a \"b\" \\ c", true}}},
      {"choose Combo1 #2 # trailing comment", {{"choose", false}, {"Combo1", false}, {"#2", false}}},
      {"choose Combo1 #2#glued", {{"choose", false}, {"Combo1", false}, {"#2", false}}},
      // Only the N of `choose C #N` keeps its '#': anywhere else a comment starts.
      {"choose Combo1 #2x", {{"choose", false}, {"Combo1", false}}},
      {"type Text1 #2", {{"type", false}, {"Text1", false}}},
      {"click BtnOK #glued comment", {{"click", false}, {"BtnOK", false}}},
      {"type Text1 a#b c", {{"type", false}, {"Text1", false}, {"a", false}}},
      {"type Text1 \"a#b\"# c", {{"type", false}, {"Text1", false}, {"a#b", true}}},
      {"choose Combo1 \"#2\"", {{"choose", false}, {"Combo1", false}, {"#2", true}}},
      {"file C:\\temp\\x.dwg", {{"file", false}, {"C:\\temp\\x.dwg", false}}},
      {"file \"C:\\temp\\x y.dwg\"", {{"file", false}, {"C:\\temp\\x y.dwg", true}}},
      {"paste Text1 \"\"", {{"paste", false}, {"Text1", false}, {"", true}}},
  };
  for (const auto& c : cases) EXPECT_EQ(user::splitLine(c.line), c.words) << c.line;
  // A quote left open, text straight after a closing quote, and a quote that starts inside a bare
  // word.
  for (const char* bad : {"type T \"open", "type T \"a\"b", "type T a\"b\""})
    EXPECT_THROW(user::splitLine(bad), user::SyntaxError) << bad;
}

TEST(ScriptGrammar, NumbersAndPointsUseAPointAndZDefaultsToZero) {
  base::ThreadScope scope;
  // A locale with a decimal comma is in force, to show that script numbers do not follow it:
  // "1.5,2" is still x 1.5 and y 2.
  scope.state().locale = base::Locale(',', "fr_FR");
  EXPECT_EQ(user::parsePoint("1.5,2"), (base::Point{1.5, 2, 0}));
  EXPECT_EQ(user::parsePoint("-1,+2,3e1"), (base::Point{-1, 2, 30}));
  // A failed parse gives an empty result and throws nothing. Missing or extra parts, blanks
  // inside, and the words inf and nan are refused.
  for (const char* bad : {"1", "1,2,3,4", "1;2", "1,,2", "a,b", "1,2,", "inf,1", "nan,0", "1 ,2"})
    EXPECT_FALSE(user::parsePoint(bad)) << bad;
  EXPECT_EQ(user::parseNumber("2.5"), 2.5);
  EXPECT_FALSE(user::parseNumber("2,5"));
  EXPECT_FALSE(user::parseNumber("++1"));
}

class ScriptTest : public ::testing::Test {
 protected:
  // A second call destroys the previous user, so a reference from an earlier call must not be used
  // after it. The transcript is shared and goes on growing from one call to the next.
  user::ScriptUser& script(std::string_view text, std::string folder = "/work/scripts") {
    user_ = std::make_unique<user::ScriptUser>(text, "replace.script", std::move(folder),
                                               transcript_);
    return *user_;
  }
  // Catches script errors alone, so another kind of exception still fails the test. A wait that
  // succeeds gives "no error", which shows up as a plain mismatch.
  std::string errorOf(const std::function<void()>& wait) {
    try {
      wait();
    } catch (const user::ScriptError& e) {
      return e.what();
    }
    return "no error";
  }

  base::ThreadScope scope_;
  // The order counts: transcript_ writes into out_, and user_ is given transcript_. The stream is
  // therefore built first and destroyed last of the three.
  std::ostringstream out_;
  user::Transcript transcript_{out_};
  std::unique_ptr<user::ScriptUser> user_;
  // Notes what was asked for and returns one fixed line. A list without a point is noted as "all";
  // "list 1,2 5" becomes "1,2,0 5".
  user::EntityLister lister_ = [this](std::optional<base::Point> at, double r) {
    listed_.push_back(at ? user::point(*at) + " " + user::number(r) : "all");
    return std::vector<std::string>{"entity 1A AcDbBlockReference BLOC 0 1,2,0"};
  };
  std::vector<std::string> listed_;
};

TEST_F(ScriptTest, DialogActionsParseToTheirKinds) {
  using K = user::DialogAction::Kind;
  auto& s = script(
      "click BtnReplace\ncheck chkXScale\nuncheck chkXScale\nchoose lstDestination \"Bloc A\"\n"
      "choose Combo1 #3\ntype Text1 \"2,5 m\"\npaste Text1 x\nclear Text1\nrow ListView1 2\n"
      "edit ListView1 1\nkey ListView1 Down\nclose\nresize 9625.5 7975\nmove -10 20\n");
  const std::vector<std::pair<K, std::string>> expected = {
      {K::Click, "BtnReplace"}, {K::Check, "chkXScale"}, {K::Uncheck, "chkXScale"},
      {K::Choose, "lstDestination"}, {K::Choose, "Combo1"}, {K::Type, "Text1"},
      {K::Paste, "Text1"}, {K::Clear, "Text1"}, {K::Row, "ListView1"}, {K::Edit, "ListView1"},
      {K::Key, "ListView1"}, {K::Close, ""}, {K::Resize, ""}, {K::Move, ""}};
  std::vector<user::DialogAction> got;
  for (const auto& [kind, control] : expected) {
    got.push_back(s.dialogAction({}));
    EXPECT_EQ(got.back().kind, kind) << control;
    EXPECT_EQ(got.back().control, control);
  }
  EXPECT_EQ(got[3].text, "Bloc A");
  EXPECT_FALSE(got[3].byIndex);
  // "#3" sets byIndex and gives the index without its '#', while a plain entry text leaves byIndex
  // false.
  EXPECT_TRUE(got[4].byIndex);
  EXPECT_EQ(got[4].index, 3);
  EXPECT_EQ(got[5].text, "2,5 m");
  EXPECT_EQ(got[8].index, 2);
  EXPECT_EQ(got[10].text, "Down");
  EXPECT_EQ(got[12].width, 9625.5);
  // A move has no fields of its own: its left and top arrive in width and height.
  EXPECT_EQ(got[13].width, -10);
  EXPECT_EQ(got[13].height, 20);
}

// A message gives the script name, the line number, the line as written and the reason. Each
// script is paired with the wait that reads it, because the same word can be right for one wait
// and wrong for another: "point" answers a point prompt but not a dialog.
TEST_F(ScriptTest, EveryScriptErrorNamesTheScriptAndItsLine) {
  struct Case {
    std::string text;
    std::function<void(user::ScriptUser&)> wait;
    std::string message;
  };
  auto dialog = [](user::ScriptUser& s) { s.dialogAction({}); };
  auto point = [this](user::ScriptUser& s) { s.point("Point :", std::nullopt, lister_); };
  auto angle = [this](user::ScriptUser& s) { s.angle("Angle :", {0, 0, 0}, lister_); };
  auto box = [](user::ScriptUser& s) {
    s.message("T", user::Icon::None, user::Buttons::YesNo, "?");
  };
  const Case cases[] = {
      {"# x\n\nclik BtnReplace\n", dialog, "replace.script:3: 'clik BtnReplace': unknown action 'clik'"},
      {"point 1,2\n", dialog,
       "replace.script:1: 'point 1,2': the program waits for a dialog action, not for 'point'"},
      {"click\n", dialog, "replace.script:1: 'click': expected 'click CONTROL'"},
      {"type Text1 \"open\n", dialog, "replace.script:1: 'type Text1 \"open': a quoted text is not closed"},
      {"row ListView1 x\n", dialog,
       "replace.script:1: 'row ListView1 x': a row number must be a whole number, not 'x'"},
      {"row ListView1 0\n", dialog, "replace.script:1: 'row ListView1 0': rows count from 1"},
      {"resize 10,5 3\n", dialog,
       "replace.script:1: 'resize 10,5 3': the width must be a number with '.', not '10,5'"},
      {"look x\n", dialog, "replace.script:1: 'look x': expected 'look'"},
      {"help\n", dialog, "replace.script:1: 'help': unknown action 'help'"},
      {"click A\n", point,
       "replace.script:1: 'click A': the program waits for a point, not for 'click'"},
      {"point 1;2\n", point,
       "replace.script:1: 'point 1;2': expected a point X,Y[,Z] with '.' numbers, not '1;2'"},
      {"list 1,2 x\n", point,
       "replace.script:1: 'list 1,2 x': the radius must be a number with '.', not 'x'"},
      {"list 1,2,3\n", point,
       "replace.script:1: 'list 1,2,3': expected a point X,Y with '.' numbers, not '1,2,3'"},
      {"list\n", angle,
       "replace.script:1: 'list': the program waits for an angle, not for 'list'"},
      {"point 1,2,3\n", angle,
       "replace.script:1: 'point 1,2,3': expected a point X,Y with '.' numbers, not '1,2,3'"},
      {"window 0,0 1,1,1\n", [](user::ScriptUser& s) { s.selection({}); },
       "replace.script:1: 'window 0,0 1,1,1': expected a point X,Y with '.' numbers, not '1,1,1'"},
      {"answer OK\n", box, "replace.script:1: 'answer OK': the box has no button OK (it has Yes, No)"},
      {"click A\n\n", [](user::ScriptUser& s) {
         s.dialogAction({});
         s.point("P", std::nullopt, {});
       },
       "replace.script:2: the script ends while the program waits for a point"},
      {"", box, "replace.script:1: the script ends while the program waits for a message box answer"},
  };
  for (const auto& c : cases) {
    auto& s = script(c.text);
    EXPECT_EQ(errorOf([&] { c.wait(s); }), c.message) << c.text;
  }
  auto& s = script("\n\nclick BtnReplace # go\n");
  // reject reports against the line read last, so an action has to be taken first. The error then
  // names that line although it was read without trouble.
  s.dialogAction({});
  EXPECT_EQ(errorOf([&] { s.reject("BtnReplace is disabled"); }),
            "replace.script:3: 'click BtnReplace': BtnReplace is disabled");  // without its comment
}

// Each case is a single line, so the number is 1 throughout. Where several words are wrong the
// first is reported: "resize w h" complains of the width, and "pick G 1,2;3" of the handle.
TEST_F(ScriptTest, EachWaitNamesWhatIsWrongWithItsLine) {
  using Wait = std::function<void(user::ScriptUser&)>;
  const Wait dialog = [](user::ScriptUser& s) { s.dialogAction({}); };
  const Wait point = [this](user::ScriptUser& s) { s.point("P", std::nullopt, lister_); };
  const Wait entity = [this](user::ScriptUser& s) { s.entity("E", lister_); };
  const Wait angle = [this](user::ScriptUser& s) { s.angle("A", {0, 0, 0}, lister_); };
  const Wait selection = [this](user::ScriptUser& s) { s.selection(lister_); };
  const Wait box = [](user::ScriptUser& s) {
    s.message("T", user::Icon::None, user::Buttons::YesNoCancel, "?");
  };
  const Wait file = [](user::ScriptUser& s) { s.file(false, "F", "*.*", ""); };
  const Wait top = [](user::ScriptUser& s) { s.topLevel(); };
  struct Case {
    const Wait* wait;
    std::string line;
    std::string why;
  };
  // Numbers can also fail by their size. The index 99999999999 does not fit in 32 bits and is
  // refused like a word that is no number, and the long handle has 17 hexadecimal digits, one more
  // than 64 bits can hold. A comma in the first word after pick makes it a place, so "pick 1,2
  // 3,4" has one word too many.
  const Case cases[] = {
      {&dialog, "check", "expected 'check CONTROL'"},
      {&dialog, "uncheck a b", "expected 'uncheck CONTROL'"},
      {&dialog, "clear", "expected 'clear CONTROL'"},
      {&dialog, "choose C", "expected 'choose CONTROL TEXT|#N'"},
      {&dialog, "choose C #99999999999",
       "an entry index must be a whole number, not '99999999999'"},
      {&dialog, "type T", "expected 'type CONTROL TEXT'"},
      {&dialog, "paste T a b", "expected 'paste CONTROL TEXT'"},
      {&dialog, "row L", "expected 'row CONTROL N'"},
      {&dialog, "edit L x", "a row number must be a whole number, not 'x'"},
      {&dialog, "edit L 0", "rows count from 1"},
      {&dialog, "key C", "expected 'key CONTROL NAME'"},
      {&dialog, "close x", "expected 'close'"},
      {&dialog, "resize 1", "expected 'resize W H'"},
      {&dialog, "resize 1 h", "the height must be a number with '.', not 'h'"},
      {&dialog, "resize w h", "the width must be a number with '.', not 'w'"},  // the first bad word
      {&dialog, "move 1", "expected 'move L T'"},
      {&dialog, "move x 1", "the left must be a number with '.', not 'x'"},
      {&dialog, "move 1 y", "the top must be a number with '.', not 'y'"},
      {&dialog, "\"click\" A", "unknown action 'click'"},
      {&dialog, "cancel", "unknown action 'cancel'"},
      {&dialog, "quit", "unknown action 'quit'"},
      {&dialog, "exec 1", "the program waits for a dialog action, not for 'exec'"},
      {&dialog, "list", "the program waits for a dialog action, not for 'list'"},
      {&dialog, "\"look\"", "unknown action 'look'"},
      {&point, "point", "expected 'point X,Y[,Z]'"},
      {&point, "enter x", "expected 'enter'"},
      {&point, "cancel x", "expected 'cancel'"},
      {&point, "list 1,2 3 4", "expected 'list [X,Y [R]]'"},
      {&point, "look", "the program waits for a point, not for 'look'"},
      {&point, "pick 1A", "the program waits for a point, not for 'pick'"},
      {&point, "\"point\" 1,2", "unknown action 'point'"},
      {&entity, "pick", "expected 'pick HANDLE [X,Y[,Z]]' or 'pick X,Y[,Z]'"},
      {&entity, "pick 1A 1,2 3", "expected 'pick HANDLE [X,Y[,Z]]' or 'pick X,Y[,Z]'"},
      {&entity, "pick 1,2 3,4", "expected 'pick X,Y[,Z]'"},
      {&entity, "pick 1,2;3", "expected a point X,Y[,Z] with '.' numbers, not '1,2;3'"},
      {&entity, "pick G", "'G' is no entity handle (hexadecimal)"},
      {&entity, "pick 11223344556677889", "'11223344556677889' is no entity handle (hexadecimal)"},
      {&entity, "pick 1A 3", "expected a point X,Y[,Z] with '.' numbers, not '3'"},
      {&entity, "enter", "the program waits for an entity, not for 'enter'"},
      {&entity, "list x", "expected a point X,Y with '.' numbers, not 'x'"},
      {&angle, "angle", "expected 'angle DEGREES'"},
      {&angle, "angle 4,5", "the angle must be a number with '.', not '4,5'"},
      {&angle, "point", "expected 'point X,Y'"},
      {&angle, "cancel x", "expected 'cancel'"},
      {&angle, "enter", "the program waits for an angle, not for 'enter'"},
      {&selection, "select", "expected 'select HANDLE ...'"},
      {&selection, "select 1A x", "'x' is no entity handle (hexadecimal)"},
      {&selection, "window 0,0", "expected 'window X1,Y1 X2,Y2'"},
      {&selection, "window 0,0,0 1,1,1", "expected a point X,Y with '.' numbers, not '0,0,0'"},
      {&selection, "select x y", "'x' is no entity handle (hexadecimal)"},
      {&entity, "pick G 1,2;3", "'G' is no entity handle (hexadecimal)"},
      {&selection, "cancel 1", "expected 'cancel'"},
      {&selection, "list 1,2 3 4", "expected 'list [X,Y [R]]'"},
      {&selection, "pick 1A", "the program waits for an on-screen selection, not for 'pick'"},
      {&box, "answer", "expected 'answer BUTTON'"},
      {&box, "answer Maybe", "the box has no button Maybe (it has Yes, No, Cancel)"},
      {&box, "\"answer\" Yes", "unknown action 'answer'"},
      {&box, "cancel", "unknown action 'cancel'"},
      {&box, "list", "the program waits for a message box answer, not for 'list'"},
      {&box, "click Yes", "the program waits for a message box answer, not for 'click'"},
      {&file, "file", "expected 'file PATH'"},
      {&file, "file \"\"", "the path is empty"},
      {&file, "cancel x", "expected 'cancel'"},
      {&file, "answer OK", "the program waits for a file dialog answer, not for 'answer'"},
      {&top, "exec", "expected 'exec CODE'"},
      {&top, "release x", "expected 'release'"},
      {&top, "quit", "unknown action 'quit'"},
      {&top, "help", "unknown action 'help'"},
      {&top, "list", "the program waits for a command (exec or release), not for 'list'"},
      {&top, "type T \"x", "a quoted text is not closed"},
  };
  for (const auto& c : cases) {
    auto& s = script(c.line + "\n");
    EXPECT_EQ(errorOf([&] { (*c.wait)(s); }), "replace.script:1: '" + c.line + "': " + c.why);
  }
}

TEST_F(ScriptTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  // The mark is the three bytes EF BB BF. The literal is split after them because the c of "click"
  // would otherwise be read as one more hex digit of the last escape.
  auto& s = script("\xEF\xBB\xBF" "click BtnOK\n");
  EXPECT_EQ(s.dialogAction({}).control, "BtnOK");
}

TEST_F(ScriptTest, TopLevelExecHandsOverTheCodeItsWordStandsFor) {
  auto& s = script("exec about\nexec 7\n");
  // "about" becomes "5" and other words pass unchanged. The transcript must then show the 5 and
  // not the word from the script.
  s.setCodeOf([](const std::string& word) { return word == "about" ? std::string("5") : word; });
  EXPECT_EQ(s.topLevel().code, "5");
  EXPECT_EQ(s.topLevel().code, "7");
  EXPECT_EQ(out_.str(), "exec \"5\"\nexec \"7\"\n");  // the code, as handed over
}

// The view has two parts: one returns the lines, the other is called once they are written. Both
// looks are served inside a single dialogAction call, which returns with the click, so the counter
// reaches 2.
TEST_F(ScriptTest, ALookTellsTheDialogOnceItsLinesAreWritten) {
  auto& s = script("look\nlook\nclick BtnOK\n");
  int pictures = 0;
  s.dialogAction(user::DialogView([] { return std::vector<std::string>{"look fmX \"X\""}; },
                                  [&] { ++pictures; }));
  EXPECT_EQ(pictures, 2);
}

// The first point call takes three script lines: two list requests, which the lister answers, and
// the point that ends the wait. From then on each call takes one line. Handles come back in upper
// case, so 1a gives "1A", and a z left out is 0.
TEST_F(ScriptTest, PromptsWriteTheirLineAndTakeTheirAnswers) {
  auto& s = script(
      "list\nlist 1,2 5\npoint 1.5,2\nenter\npick 1a\npick 2B 3,4\npick 5,6,7\ncancel\n"
      "angle 45.5\npoint 1,1\nselect 1A 2b\nwindow 0,0 10,10\ncancel\n");
  EXPECT_EQ(s.point("Point :", base::Point{0, 0, 0}, lister_).point, (base::Point{1.5, 2, 0}));
  EXPECT_EQ(listed_, (std::vector<std::string>{"all", "1,2,0 5"}));
  EXPECT_EQ(s.point("Point :", std::nullopt, lister_).kind, user::PointAnswer::Kind::Enter);
  auto e1 = s.entity("Objet :", lister_);
  EXPECT_EQ(e1.kind, user::EntityAnswer::Kind::Handle);
  EXPECT_EQ(e1.handle, "1A");
  EXPECT_FALSE(e1.point);
  auto e2 = s.entity("Objet :", lister_);
  EXPECT_EQ(e2.handle, "2B");
  EXPECT_EQ(e2.point, (base::Point{3, 4, 0}));
  auto e3 = s.entity("Objet :", lister_);
  EXPECT_EQ(e3.kind, user::EntityAnswer::Kind::At);
  EXPECT_EQ(e3.point, (base::Point{5, 6, 7}));
  EXPECT_EQ(s.entity("Objet :", lister_).kind, user::EntityAnswer::Kind::Cancel);
  EXPECT_EQ(s.angle("Angle :", {0, 0, 0}, lister_).degrees, 45.5);
  // An angle prompt can also be answered with a point. The kind of the answer tells the two apart.
  EXPECT_EQ(s.angle("Angle :", {0, 0, 0}, lister_).kind, user::AngleAnswer::Kind::Point);
  auto sel = s.selection(lister_);
  EXPECT_EQ(sel.handles, (std::vector<std::string>{"1A", "2B"}));
  EXPECT_EQ(s.selection(lister_).corner2, (base::Point{10, 10, 0}));
  EXPECT_EQ(s.selection(lister_).kind, user::SelectionAnswer::Kind::Cancel);
  // A prompt is written once for its wait, before the lines of a list, and the answers themselves
  // are not echoed. The point prompt that was given no base writes none.
  EXPECT_EQ(out_.str(),
            "prompt point \"Point :\" base 0,0,0\n"
            "entity 1A AcDbBlockReference BLOC 0 1,2,0\n"
            "entity 1A AcDbBlockReference BLOC 0 1,2,0\n"
            "prompt point \"Point :\"\n"
            "prompt entity \"Objet :\"\nprompt entity \"Objet :\"\nprompt entity \"Objet :\"\n"
            "prompt entity \"Objet :\"\n"
            "prompt angle \"Angle :\" base 0,0,0\nprompt angle \"Angle :\" base 0,0,0\n"
            "prompt selection \"Select objects:\"\nprompt selection \"Select objects:\"\n"
            "prompt selection \"Select objects:\"\n");
}

// The lines of the view go to the transcript as they are, indent included, and the same call then
// returns the click.
TEST_F(ScriptTest, LookWritesTheViewAndTheWaitReadsOn) {
  auto& s = script("look\nclick OKButton\n");
  auto action = s.dialogAction([] { return std::vector<std::string>{"look fmX \"X\"", "  a"}; });
  EXPECT_EQ(action.control, "OKButton");
  EXPECT_EQ(out_.str(), "look fmX \"X\"\n  a\n");
}

// A relative path starts at the script's folder and is normalised: data/../blocs/a.dwg under
// /work/scripts gives /work/scripts/blocs/a.dwg. An absolute path is kept.
TEST_F(ScriptTest, FilePathsAreTakenFromTheScriptsFolderAndReturnedAbsolute) {
  auto& s = script("file data/../blocs/a.dwg\nfile /abs/b.dwg\ncancel\n", "/work/scripts");
  auto a = s.file(false, "Ouvrir", "*.dwg", "");
  EXPECT_FALSE(a.cancelled);
  EXPECT_EQ(a.path, "/work/scripts/blocs/a.dwg");
  EXPECT_EQ(s.file(true, "Enregistrer", "", "x.txt").path, "/abs/b.dwg");
  EXPECT_TRUE(s.file(false, "", "", "").cancelled);
  // 31 characters are the whole first line with its line break and the f of the next, which proves
  // that the line ends after the third quoted text.
  EXPECT_EQ(out_.str().substr(0, 31), "file open \"Ouvrir\" \"*.dwg\" \"\"\nf");
}

// Button names are compared with exact case: Cancel is accepted and cancel refused, and the error
// lists the buttons the box has.
TEST_F(ScriptTest, MessageAnswersAreButtonsOfTheBoxSpelledAsWritten) {
  auto& s = script("answer Cancel\nanswer Retry\n");
  EXPECT_EQ(s.message("T", user::Icon::Critical, user::Buttons::OKCancel, "x"), user::Answer::Cancel);
  EXPECT_EQ(s.message("T", user::Icon::None, user::Buttons::AbortRetryIgnore, "y"),
            user::Answer::Retry);
  // Compared before the next script call, since a later message would be added to the same
  // transcript.
  EXPECT_EQ(out_.str(), "message \"T\" critical OKCancel \"x\"\nmessage \"T\" none AbortRetryIgnore \"y\"\n");
  auto& lower = script("answer cancel\n");
  EXPECT_EQ(errorOf([&] { lower.message("T", user::Icon::None, user::Buttons::OKCancel, "x"); }),
            "replace.script:1: 'answer cancel': the box has no button cancel (it has OK, Cancel)");
}

// Comments between commands are skipped. Running out of lines is an ordinary End here, not the
// error it is for a point or a message box, and it writes nothing to the transcript.
TEST_F(ScriptTest, TopLevelLinesAreHandedToTheProgramAndTheEndEndsTheRun) {
  auto& s = script("exec 1\n# next\nexec \"two words\"\nrelease\n");
  EXPECT_EQ(s.topLevel().code, "1");
  EXPECT_EQ(s.topLevel().code, "two words");
  EXPECT_EQ(s.topLevel().kind, user::TopLevelAction::Kind::Release);
  EXPECT_EQ(s.topLevel().kind, user::TopLevelAction::Kind::End);
  EXPECT_EQ(out_.str(), "exec \"1\"\nexec \"two words\"\nrelease\n");
  auto& bad = script("click X\n");
  EXPECT_EQ(errorOf([&] { bad.topLevel(); }),
            "replace.script:1: 'click X': the program waits for a command (exec or release), not "
            "for 'click'");
}

TEST_F(ScriptTest, AScriptFileThatCannotBeReadIsAScriptError) {
  EXPECT_THROW(user::ScriptUser::fromFile("/no/such/file.script", transcript_), user::ScriptError);
  const auto path = std::filesystem::temp_directory_path() / "quill-ui-script-test.script";
  { std::ofstream(path) << "file rel.dwg\n"; }
  // The stream above closes at the end of its block, so the text is on disk before it is read. The
  // folder of the script file then becomes the start for relative paths.
  auto s = user::ScriptUser::fromFile(path.string(), transcript_);
  EXPECT_EQ(s->file(false, "", "", "").path, (path.parent_path() / "rel.dwg").string());
  std::filesystem::remove(path);
}

}  // namespace
