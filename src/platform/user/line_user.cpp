/*
 * Turns lines of text into the answers a waiting program needs, one kind of answer for each kind
 * of wait. Each wait builds a Question with the table of actions it takes, and a shared loop reads
 * a line, splits it into words and looks the first word up in that table. The row found checks the
 * number of words, and its reader builds the answer. Help, look and list are served inside the
 * loop and leave the question open. Wrong input travels as a SyntaxError from any depth back to
 * the loop, which reports it. Prompts, message boxes and file questions go to the transcript
 * before the first line is read.
 */
#include "platform/user/line_user.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <span>

#include "base/compare.h"

namespace user {

namespace {
// The set is fixed, unlike isspace, whose result depends on the locale, so bytes outside ASCII
// always stay part of a word.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Whether `rest`, which starts with '#', is the N of `choose C #N`: the third
// word of a choose line, digits up to a blank, a comment or the end of the line.
bool entryIndexAt(const std::vector<Word>& words, std::string_view rest) {
  // The first word must be an unquoted choose and the control must already be read; in any other
  // position '#' opens a comment.
  if (words.size() != 2 || words[0].quoted || words[0].text != "choose") return false;
  std::size_t k = 1;
  while (k < rest.size() && std::isdigit(static_cast<unsigned char>(rest[k]))) ++k;
  // At least one digit is needed. In `choose C #2` the rest is "#2" and counts as an index, while
  // "#" or "#2x" is a comment, which leaves the line with two words.
  return k > 1 && (k == rest.size() || blank(rest[k]) || rest[k] == '#');
}
}  // namespace

// Quoting is kept with each word because later steps depend on it: a quoted first word is never an
// action, and a quoted "#2" is an entry's text rather than an index. When asked for, commentAt
// gets the offset of the '#' that starts the comment, or npos if there is none. An empty or
// comment-only line gives no words.
std::vector<Word> splitLine(std::string_view line, std::size_t* commentAt) {
  if (commentAt) *commentAt = std::string_view::npos;
  std::vector<Word> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    // '#' starts a comment wherever it stands outside quotes, but for the
    // entry index of `choose C #N`, which the grammar itself writes with it.
    if (line[i] == '#' && !entryIndexAt(words, line.substr(i))) {
      if (commentAt) *commentAt = i;
      break;
    }
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i];
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.text += line[i + 1];
          i += 2;
        } else if (c == '"') {
          ++i;
          closed = true;
          break;
        } else {
          w.text += c;
          ++i;
        }
      }
      if (!closed) throw SyntaxError("a quoted text is not closed");
      if (i < n && !blank(line[i]) && line[i] != '#')
        throw SyntaxError("a blank must follow a quoted text");
    } else {
      // True only for a word that entryIndexAt let through. Its leading '#' then belongs to the
      // word, while a second one still opens a comment: `choose C #2#note` gives the word "#2".
      const bool index = line[i] == '#';
      while (i < n && !blank(line[i])) {
        if (line[i] == '"') throw SyntaxError("a quote inside a word");
        // A comment may follow a word without a blank: `close#now` gives the word "close" and a
        // commentAt of 5. The word has to be stored here because this path leaves the function
        // before the common push_back.
        if (line[i] == '#' && !(index && w.text.empty())) {
          if (commentAt) *commentAt = i;
          words.push_back(std::move(w));
          return words;
        }
        w.text += line[i++];
      }
    }
    // A quoted text is stored even when empty, so `type C ""` has three words and passes the count
    // check of its action.
    words.push_back(std::move(w));
  }
  return words;
}

// The whole text must be one finite number, or the result is nullopt. A leading '+' is removed
// first because from_chars does not accept it; a second one is refused.
std::optional<double> parseNumber(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return std::nullopt;
  // Digits, one point, an exponent: nothing from_chars would take beyond that.
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != 'e' &&
        c != 'E' && c != '+')
      return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Requiring end to reach the last character refuses leftovers such as the second point in
  // "1.2.3". A value too large for a double, such as "1e999", comes back with an error code.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Splits at commas and needs two or three numbers: "1,2" gives Z = 0, "1,2,3" sets Z. An empty
// part fails in parseNumber, so "1,,2" and "1,2," are refused, and "1,2,3,4" fails on the count.
std::optional<base::Point> parsePoint(std::string_view text) {
  std::vector<double> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    auto v = parseNumber(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!v) return std::nullopt;
    parts.push_back(*v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  return base::Point{parts[0], parts[1], parts.size() == 3 ? parts[2] : 0.0};
}

// The names carry their article because misfit puts them into a sentence: "the program waits for a
// point, not for 'click'". The return after the switch serves only a value outside the
// enumerators.
std::string_view waitName(Wait wait) {
  switch (wait) {
    case Wait::Dialog: return "a dialog action";
    case Wait::Point: return "a point";
    case Wait::Entity: return "an entity";
    case Wait::Angle: return "an angle";
    case Wait::Selection: return "an on-screen selection";
    case Wait::Message: return "a message box answer";
    case Wait::File: return "a file dialog answer";
    case Wait::TopLevel: return "a command (exec or release)";
  }
  return "an action";
}

// These texts are written by hand apart from the action tables below, so a changed action has to
// be changed in both places. Look and list appear here but not in the tables, because the answer
// loop handles them itself.
std::vector<std::string> actionsHelp(Wait wait) {
  switch (wait) {
    case Wait::Dialog:
      return {"click C            click button, check box (toggles) or option button C",
              "check C / uncheck C  set check box C",
              "choose C TEXT      choose the entry of list or combo C with that text",
              "choose C #N        ... at index N (from 0)",
              "type C TEXT        select all of C's text, then type TEXT key by key",
              "paste C TEXT       replace C's text by TEXT in one change",
              "clear C            empty the text of C",
              "row C N            click row N (from 1) of list view C",
              "edit C N           start editing row N of list view C",
              "key C NAME         press key NAME (Down, Up, Home, End, F1, ...) on C",
              "close              the close box of the dialog",
              "resize W H         set the dialog's outer size in twips (sizable frames)",
              "move L T           set the dialog's position in twips",
              "look               write the dialog's state into the transcript"};
    case Wait::Point:
      return {"point X,Y[,Z]      a point", "enter              Enter", "cancel             Esc",
              "list [X,Y [R]]     list the entities (all, or within R of the point)"};
    case Wait::Entity:
      return {"pick HANDLE [X,Y[,Z]]  the entity with that handle",
              "pick X,Y[,Z]       the entity nearest that point", "cancel             Esc",
              "list [X,Y [R]]     list the entities"};
    case Wait::Angle:
      return {"angle DEGREES      an angle typed", "point X,Y          the direction from the base point",
              "cancel             Esc"};
    case Wait::Selection:
      return {"select HANDLE ...  those entities",
              "window X1,Y1 X2,Y2 the model-space entities wholly inside the window",
              "cancel             Esc", "list [X,Y [R]]     list the entities"};
    case Wait::Message:
      return {"answer BUTTON      the button pressed (OK, Cancel, Yes, No, Retry, Abort, Ignore)"};
    case Wait::File:
      return {"file PATH          the chosen file", "cancel             Cancel"};
    case Wait::TopLevel:
      return {"exec CODE|NAME     run command CODE (0 to 5) or NAME (labels, replace, extract,",
              "                   reinsert, help, about) on the same object, a new one after release",
              "release            end the object's life (its settings are saved)",
              "quit               end the run"};
  }
  return {};
}

// The word goes both into the transcript and into the line shown for the box, so changing one
// changes recorded output.
std::string_view iconWord(Icon icon) {
  switch (icon) {
    case Icon::None: return "none";
    case Icon::Information: return "information";
    case Icon::Exclamation: return "exclamation";
    case Icon::Question: return "question";
    case Icon::Critical: return "critical";
  }
  return "none";
}

std::string_view buttonsWord(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK: return "OK";
    case Buttons::OKCancel: return "OKCancel";
    case Buttons::YesNo: return "YesNo";
    case Buttons::YesNoCancel: return "YesNoCancel";
    case Buttons::RetryCancel: return "RetryCancel";
    case Buttons::AbortRetryIgnore: return "AbortRetryIgnore";
  }
  return "OK";
}

// The order here is the order in which the error for a wrong button lists the choices.
std::vector<Answer> answersOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
  }
  return {Answer::OK};
}

// These spellings are also the input vocabulary: `button` compares the typed word with them
// exactly, so "ok" does not match "OK".
std::string_view answerWord(Answer answer) {
  switch (answer) {
    case Answer::OK: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Retry: return "Retry";
    case Answer::Abort: return "Abort";
    case Answer::Ignore: return "Ignore";
  }
  return "OK";
}

namespace {

using Words = std::vector<Word>;

// The words a "does not fit" message names as actions of another wait; any
// other word is an unknown action.
bool isActionWord(std::string_view word) {
  // Includes look and list, which stand in no action table, so that `list` during an angle wait is
  // answered with what the program waits for instead of being called unknown.
  static constexpr std::string_view kWords[] = {
      "click",  "check",  "uncheck", "choose", "type",   "paste",   "clear", "row",
      "edit",   "key",    "close",   "resize", "move",   "look",    "point", "enter",
      "pick",   "angle",  "select",  "window", "answer", "file",    "exec",  "release",
      "list",
  };
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// Reached when no row of the table fits. A quoted verb is called unknown even if its text is an
// action word.
[[noreturn]] void misfit(const Word& verb, Wait wait) {
  if (verb.quoted || !isActionWord(verb.text))
    throw SyntaxError("unknown action '" + verb.text + "'");
  throw SyntaxError("the program waits for " + std::string(waitName(wait)) + ", not for '" +
                    verb.text + "'");
}

// The number must fill the word and fit an int, so "3x", "2.5" and "99999999999" are all refused.
// Unlike parseNumber, it does not take a leading '+'.
int wholeNumber(const Word& w, std::string_view what) {
  int v = 0;
  auto [end, ec] = std::from_chars(w.text.data(), w.text.data() + w.text.size(), v);
  if (ec != std::errc() || end != w.text.data() + w.text.size())
    throw SyntaxError(std::string(what) + " must be a whole number, not '" + w.text + "'");
  return v;
}

double numberWord(const Word& w, std::string_view what) {
  auto v = parseNumber(w.text);
  if (!v) throw SyntaxError(std::string(what) + " must be a number with '.', not '" + w.text + "'");
  return *v;
}

base::Point pointWord(const Word& w) {
  auto p = parsePoint(w.text);
  if (!p) throw SyntaxError("expected a point X,Y[,Z] with '.' numbers, not '" + w.text + "'");
  return *p;
}

// Where the grammar writes X,Y (a direction, a window corner, the centre of a
// list): no Z.
base::Point planePointWord(const Word& w) {
  // One comma together with a successful parse means exactly two numbers, so Z is 0 in the result.
  auto p = parsePoint(w.text);
  if (!p || std::count(w.text.begin(), w.text.end(), ',') != 1)
    throw SyntaxError("expected a point X,Y with '.' numbers, not '" + w.text + "'");
  return *p;
}

// Up to 16 hexadecimal digits, the width of a 64-bit value. The cast matters because isxdigit is
// undefined for a negative char.
bool isHandle(std::string_view s) {
  if (s.empty() || s.size() > 16) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Upper case gives each handle one spelling, so "2af" and "2AF" yield the same text. Leading zeros
// are kept.
std::string handleWord(const Word& w) {
  if (!isHandle(w.text)) throw SyntaxError("'" + w.text + "' is no entity handle (hexadecimal)");
  return base::toUpper(w.text);
}

// The words must not be empty; the answer loop skips blank lines before it calls this.
bool is(const Words& words, std::string_view verb) {
  return !words[0].quoted && words[0].text == verb;
}

// As an upper limit it can never be exceeded, so a row that uses it has only a least count.
constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

// One action a wait takes: its word, how many words its line has (the action
// word included), its forms as the error for another count quotes them, the
// answer it reads from the words (raising SyntaxError), and whether only the
// terminal takes it.
template <class A>
struct Action {
  std::string_view word;
  std::size_t least;
  std::size_t most;
  std::string_view forms;
  std::function<A(const Words&)> read;
  bool interactiveOnly = false;
};

// The answer of the action that the line's first word names.
template <class A>
A take(std::span<const Action<A>> actions, const Words& words, Wait wait, bool interactive) {
  // A row meant only for the terminal is passed over elsewhere, so `quit` from another source ends
  // in misfit as an unknown action.
  for (const Action<A>& action : actions) {
    if (!is(words, action.word) || (action.interactiveOnly && !interactive)) continue;
    // The count includes the action word: `click` alone has 1 where 2 are needed and raises
    // "expected 'click CONTROL'". Readers index w[1] and w[2] without a check of their own and
    // rely on this one.
    if (words.size() < action.least || words.size() > action.most)
      throw SyntaxError("expected " + std::string(action.forms));
    return action.read(words);
  }
  misfit(words[0], wait);
}

// The readers of the tables below. Braced initialisers read the words from
// left to right, so the first bad word is the one named.

// An answer that is its action word alone.
template <class A, typename A::Kind kind>
A only(const Words&) {
  return A{kind};
}

using DialogKind = DialogAction::Kind;

// An action on the control the second word names, with the third as its text.
template <DialogKind kind>
DialogAction onControl(const Words& w) {
  return {.kind = kind, .control = w[1].text, .text = w.size() > 2 ? w[2].text : ""};
}

// The index stays counted from 1 in the answer, unlike the entry index of choose, which counts
// from 0.
template <DialogKind kind>
DialogAction onRow(const Words& w) {
  DialogAction a{.kind = kind, .control = w[1].text, .index = wholeNumber(w[2], "a row number")};
  if (a.index < 1) throw SyntaxError("rows count from 1");
  return a;
}

DialogAction choose(const Words& w) {
  const Word& what = w[2];
  // Anything but an unquoted '#' word is the entry's text, so `choose C "#2"` looks for an entry
  // called #2 while `choose C #2` sets index 2.
  if (what.quoted || what.text.size() < 2 || what.text[0] != '#')
    return onControl<DialogKind::Choose>(w);
  DialogAction a{.kind = DialogKind::Choose,
                 .control = w[1].text,
                 .index = wholeNumber(Word{what.text.substr(1), false}, "an entry index"),
                 .byIndex = true};
  if (a.index < 0) throw SyntaxError("an entry index counts from 0");
  return a;
}

DialogAction resize(const Words& w) {
  return {.kind = DialogKind::Resize,
          .width = numberWord(w[1], "the width"),
          .height = numberWord(w[2], "the height")};
}

// The position travels in the size fields: width holds the left and height the top. Whoever
// handles a Move must read them that way.
DialogAction move(const Words& w) {
  return {.kind = DialogKind::Move,
          .width = numberWord(w[1], "the left"),
          .height = numberWord(w[2], "the top")};
}

// A wait borrows this table as a span. Each row's limits must cover every word its reader indexes.
const Action<DialogAction> kDialogActions[] = {
    {"click", 2, 2, "'click CONTROL'", onControl<DialogKind::Click>},
    {"check", 2, 2, "'check CONTROL'", onControl<DialogKind::Check>},
    {"uncheck", 2, 2, "'uncheck CONTROL'", onControl<DialogKind::Uncheck>},
    {"clear", 2, 2, "'clear CONTROL'", onControl<DialogKind::Clear>},
    {"choose", 3, 3, "'choose CONTROL TEXT|#N'", choose},
    {"type", 3, 3, "'type CONTROL TEXT'", onControl<DialogKind::Type>},
    {"paste", 3, 3, "'paste CONTROL TEXT'", onControl<DialogKind::Paste>},
    {"row", 3, 3, "'row CONTROL N'", onRow<DialogKind::Row>},
    {"edit", 3, 3, "'edit CONTROL N'", onRow<DialogKind::Edit>},
    {"key", 3, 3, "'key CONTROL NAME'", onControl<DialogKind::Key>},
    {"close", 1, 1, "'close'", only<DialogAction, DialogKind::Close>},
    {"resize", 3, 3, "'resize W H'", resize},
    {"move", 3, 3, "'move L T'", move},
};

using PointKind = PointAnswer::Kind;
const Action<PointAnswer> kPointActions[] = {
    {"point", 2, 2, "'point X,Y[,Z]'",
     [](const Words& w) { return PointAnswer{PointKind::Point, pointWord(w[1])}; }},
    {"enter", 1, 1, "'enter'", only<PointAnswer, PointKind::Enter>},
    {"cancel", 1, 1, "'cancel'", only<PointAnswer, PointKind::Cancel>},
};

using EntityKind = EntityAnswer::Kind;
EntityAnswer pick(const Words& w) {
  // The comma alone tells the two forms apart, so `pick 10` is the handle 10 and `pick 10,5` a
  // point. A handle may be followed by a point, but `pick 1,2 3,4` is refused, though the table
  // allows three words.
  if (w[1].text.find(',') == std::string::npos)
    return {EntityKind::Handle, handleWord(w[1]),
            w.size() == 3 ? std::optional(pointWord(w[2])) : std::nullopt};
  if (w.size() != 2) throw SyntaxError("expected 'pick X,Y[,Z]'");
  return {.kind = EntityKind::At, .point = pointWord(w[1])};
}

const Action<EntityAnswer> kEntityActions[] = {
    {"pick", 2, 3, "'pick HANDLE [X,Y[,Z]]' or 'pick X,Y[,Z]'", pick},
    {"cancel", 1, 1, "'cancel'", only<EntityAnswer, EntityKind::Cancel>},
};

using AngleKind = AngleAnswer::Kind;
const Action<AngleAnswer> kAngleActions[] = {
    {"angle", 2, 2, "'angle DEGREES'",
     [](const Words& w) { return AngleAnswer{AngleKind::Degrees, numberWord(w[1], "the angle")}; }},
    {"point", 2, 2, "'point X,Y'",
     [](const Words& w) {
       // Only X,Y is taken here, so a point with a Z is an error in an angle wait.
       return AngleAnswer{.kind = AngleKind::Point, .point = planePointWord(w[1])};
     }},
    {"cancel", 1, 1, "'cancel'", only<AngleAnswer, AngleKind::Cancel>},
};

using SelectionKind = SelectionAnswer::Kind;
// The table guarantees at least one handle. They keep their typed order and any repeats, and one
// bad handle rejects the whole line because the throw comes before the return.
SelectionAnswer select(const Words& w) {
  SelectionAnswer a{SelectionKind::Handles};
  for (std::size_t i = 1; i < w.size(); ++i) a.handles.push_back(handleWord(w[i]));
  return a;
}

// The corners are kept as typed; nothing here sorts them into lower left and upper right.
SelectionAnswer window(const Words& w) {
  return {.kind = SelectionKind::Window,
          .corner1 = planePointWord(w[1]),
          .corner2 = planePointWord(w[2])};
}

const Action<SelectionAnswer> kSelectionActions[] = {
    {"select", 2, kAnyNumber, "'select HANDLE ...'", select},
    {"window", 3, 3, "'window X1,Y1 X2,Y2'", window},
    {"cancel", 1, 1, "'cancel'", only<SelectionAnswer, SelectionKind::Cancel>},
};

// The path as written: the wait makes it absolute.
const Action<FileAnswer> kFileActions[] = {
    {"file", 2, 2, "'file PATH'",
     [](const Words& w) {
       // Only a quoted "" gets here with no text. Left alone it would be joined to the folder and
       // name the folder itself.
       if (w[1].text.empty()) throw SyntaxError("the path is empty");
       return FileAnswer{false, w[1].text};
     }},
    {"cancel", 1, 1, "'cancel'", [](const Words&) { return FileAnswer{true}; }},
};

// The word after `exec` as written: the wait maps it to its code.
using TopLevelKind = TopLevelAction::Kind;
const Action<TopLevelAction> kTopLevelActions[] = {
    {"exec", 2, 2, "'exec CODE'",
     [](const Words& w) { return TopLevelAction{TopLevelKind::Exec, w[1].text}; }},
    {"release", 1, 1, "'release'", only<TopLevelAction, TopLevelKind::Release>},
    {"quit", 1, 1, "'quit'", only<TopLevelAction, TopLevelKind::End>, /*interactiveOnly=*/true},
};

// The button of the box that the word names, spelled as `answerWord` does.
Answer button(const std::vector<Answer>& buttons, const std::string& word) {
  // The list of names grows during the search, so it is complete by the time the search fails:
  // "the box has no button Yes (it has OK, Cancel)".
  std::string names;
  for (Answer a : buttons) {
    if (answerWord(a) == word) return a;
    names += (names.empty() ? "" : ", ") + std::string(answerWord(a));
  }
  throw SyntaxError("the box has no button " + word + " (it has " + names + ")");
}

}  // namespace

// What one wait asks and accepts. The span and the pointers own nothing, so what they refer to
// must live until answer returns. With lister or view left null, `list` or `look` goes on to the
// table and ends as a misfit.
template <class A>
struct LineUser::Question {
  Shown shown;
  std::span<const Action<A>> actions;
  const EntityLister* lister = nullptr;  // takes `list` when set
  const DialogView* view = nullptr;      // takes `look` when set
  std::optional<A> atEnd = {};           // the answer when the input ends, if it may
};

// Loops until a line yields an answer. Blank lines are skipped, and after help, look, list or a
// reported error the same question is put again with the next line.
template <class A>
A LineUser::answer(const Question<A>& question) {
  const Wait wait = question.shown.wait;
  for (;;) {
    std::optional<std::string> line = readLine(question.shown);
    if (!line) {
      if (question.atEnd) return *question.atEnd;
      // This call must not come back: the next step reads *line, which is empty here.
      ended(wait);
    }
    try {
      const Words words = splitLine(*line);
      if (words.empty()) continue;
      // These words are tested before the table because they do not end the wait. Help works only
      // at the terminal; elsewhere it reaches take and is an unknown action.
      if (interactive() && is(words, "help"))
        echo(actionsHelp(wait));
      else if (question.view && is(words, "look"))
        look(words, *question.view);
      else if (question.lister && is(words, "list"))
        list(words, *question.lister);
      else
        return take(question.actions, words, wait, interactive());
    } catch (const SyntaxError& e) {
      // Only SyntaxError is caught; any other exception, for instance from the view or the lister,
      // leaves the loop. If bad returns, the next line is read.
      bad(e.what());
    }
  }
}

// The lines are taken from the view once, so the transcript and the echo show the same state. The
// count is checked first, so a malformed look records nothing.
void LineUser::look(const Words& words, const DialogView& view) {
  if (words.size() != 1) throw SyntaxError("expected 'look'");
  std::vector<std::string> lines = view();
  transcript_->lines(lines);
  view.looked();
  echo(lines);
}

// Without a point, the lister gets an empty optional and the radius 10; `list 5,5` uses 10 around
// that point and `list 5,5 2` uses 2. Both words are parsed before the lister runs, so a bad line
// lists nothing.
void LineUser::list(const Words& words, const EntityLister& lister) {
  std::optional<base::Point> at;
  double radius = 10;
  if (words.size() > 3) throw SyntaxError("expected 'list [X,Y [R]]'");
  if (words.size() >= 2) at = planePointWord(words[1]);
  if (words.size() == 3) radius = numberWord(words[2], "the radius");
  std::vector<std::string> lines = lister(at, radius);
  transcript_->lines(lines);
  echo(lines);
}

// The transcript is kept by address and must outlive this object. The folder is the base for
// relative paths in file answers.
LineUser::LineUser(Transcript& transcript, std::string folder)
    : transcript_(&transcript), folder_(std::move(folder)) {}

// The view is passed twice: once with what readLine is shown, and once so that the loop accepts
// `look`.
DialogAction LineUser::dialogAction(const DialogView& view) {
  return answer<DialogAction>(
      {.shown = {Wait::Dialog, {}, &view},
       .actions = kDialogActions,
       .view = &view});
}

// The free function that formats a point has to be called as user::point, because this member's
// name hides it inside the class.
PointAnswer LineUser::point(std::string_view prompt, std::optional<base::Point> base,
                            const EntityLister& lister) {
  transcript_->prompt("point", prompt, base);
  return answer<PointAnswer>(
      {.shown = {Wait::Point,
                 {"prompt point " + quote(prompt) + (base ? " base " + user::point(*base) : "")}},
       .actions = kPointActions,
       .lister = &lister});
}

EntityAnswer LineUser::entity(std::string_view prompt, const EntityLister& lister) {
  transcript_->prompt("entity", prompt, std::nullopt);
  return answer<EntityAnswer>({.shown = {Wait::Entity, {"prompt entity " + quote(prompt)}},
                               .actions = kEntityActions,
                               .lister = &lister});
}

AngleAnswer LineUser::angle(std::string_view prompt, base::Point base,
                            const EntityLister& /*lister*/) {
  transcript_->prompt("angle", prompt, base);
  // `list` answers a point, an entity or a selection, not an angle.
  return answer<AngleAnswer>(
      {.shown = {Wait::Angle, {"prompt angle " + quote(prompt) + " base " + user::point(base)}},
       .actions = kAngleActions});
}

SelectionAnswer LineUser::selection(const EntityLister& lister) {
  static constexpr std::string_view kPrompt = "Select objects:";
  transcript_->prompt("selection", kPrompt, std::nullopt);
  return answer<SelectionAnswer>(
      {.shown = {Wait::Selection, {"prompt selection " + quote(kPrompt)}},
       .actions = kSelectionActions,
       .lister = &lister});
}

// Neither a cancel action nor an answer for the end of input is offered, so only one of the box's
// own buttons completes this wait.
Answer LineUser::message(std::string_view title, Icon icon, Buttons buttons,
                         std::string_view text) {
  transcript_->message(title, iconWord(icon), buttonsWord(buttons), text);
  // The view shows the text as the box does, its line breaks as such.
  Shown shown{Wait::Message,
              {"message " + quote(title) + " " + std::string(iconWord(icon)) + " " +
               std::string(buttonsWord(buttons))}};
  for (std::string_view rest = text;;) {
    // Each break gives one new line, with "\r\n" counted as a single break: "a\r\nb" becomes "a"
    // and "b". A break at the end leaves a last line holding only the indent.
    const std::size_t end = rest.find_first_of("\r\n");
    shown.fixed.push_back("  " + std::string(rest.substr(0, end)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  const std::vector<Answer> pressable = answersOf(buttons);
  // The table is local because the valid buttons differ per box. Its reader refers to pressable,
  // and both live until answer has returned.
  const Action<Answer> actions[] = {
      {"answer", 2, 2, "'answer BUTTON'",
       [&](const Words& w) { return button(pressable, w[1].text); }},
  };
  return answer<Answer>({.shown = std::move(shown), .actions = actions});
}

// A relative path is joined to the folder first, and absolute then uses the current directory only
// if the folder is relative too. Normalising works on the text alone, so "a/../b" becomes "b"
// without looking at the disk.
std::string LineUser::absolute(std::string_view path) const {
  std::filesystem::path p{std::string(path)};
  if (p.is_relative()) p = std::filesystem::path(folder_) / p;
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(p, ec);
  if (ec) abs = p;
  return abs.lexically_normal().string();
}

FileAnswer LineUser::file(bool save, std::string_view title, std::string_view filter,
                          std::string_view proposed) {
  transcript_->file(save, title, filter, proposed);
  FileAnswer a = answer<FileAnswer>(
      {.shown = {Wait::File, {std::string("file ") + (save ? "save " : "open ") + quote(title) +
                              " " + quote(filter) + " " + quote(proposed)}},
       .actions = kFileActions});
  // A cancelled answer keeps its path untouched; resolving an empty one would turn it into the
  // folder.
  if (!a.cancelled) a.path = absolute(a.path);
  return a;
}

// The one wait with an answer for the end of input: a default TopLevelAction instead of the call
// to ended.
TopLevelAction LineUser::topLevel() {
  TopLevelAction a = answer<TopLevelAction>({.shown = {Wait::TopLevel, {"no command runs"}},
                                             .actions = kTopLevelActions,
                                             .atEnd = TopLevelAction{}});  // the run ends
  if (a.kind == TopLevelKind::Exec) {
    // The word is mapped before it is recorded, so the transcript holds the code rather than the
    // typed name. Without a mapping function the word stays as typed.
    if (codeOf_) a.code = codeOf_(a.code);
    transcript_->exec(a.code);
  } else if (a.kind == TopLevelKind::Release) {
    transcript_->release();
  }
  return a;
}

}  // namespace user
