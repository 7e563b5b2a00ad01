#include "platform/user/line_user.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "base/compare.h"

namespace user {

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Whether `rest`, which starts with '#', is the N of `choose C #N`: the third
// word of a choose line, digits up to a blank, a comment or the end of the line.
bool entryIndexAt(const std::vector<Word>& words, std::string_view rest) {
  if (words.size() != 2 || words[0].quoted || words[0].text != "choose") return false;
  std::size_t k = 1;
  while (k < rest.size() && std::isdigit(static_cast<unsigned char>(rest[k]))) ++k;
  return k > 1 && (k == rest.size() || blank(rest[k]) || rest[k] == '#');
}
}  // namespace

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
      const bool index = line[i] == '#';
      while (i < n && !blank(line[i])) {
        if (line[i] == '"') throw SyntaxError("a quote inside a word");
        if (line[i] == '#' && !(index && w.text.empty())) {
          if (commentAt) *commentAt = i;
          words.push_back(std::move(w));
          return words;
        }
        w.text += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return words;
}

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
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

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

// The wait each action word belongs to, for "does not fit" messages.
std::optional<Wait> waitOfVerb(std::string_view verb) {
  static constexpr std::pair<std::string_view, Wait> kVerbs[] = {
      {"click", Wait::Dialog},  {"check", Wait::Dialog},   {"uncheck", Wait::Dialog},
      {"choose", Wait::Dialog}, {"type", Wait::Dialog},    {"paste", Wait::Dialog},
      {"clear", Wait::Dialog},  {"row", Wait::Dialog},     {"edit", Wait::Dialog},
      {"key", Wait::Dialog},    {"close", Wait::Dialog},   {"resize", Wait::Dialog},
      {"move", Wait::Dialog},   {"look", Wait::Dialog},    {"point", Wait::Point},
      {"enter", Wait::Point},   {"pick", Wait::Entity},    {"angle", Wait::Angle},
      {"select", Wait::Selection}, {"window", Wait::Selection}, {"answer", Wait::Message},
      {"file", Wait::File},     {"exec", Wait::TopLevel},  {"release", Wait::TopLevel},
      {"list", Wait::Point},
  };
  for (const auto& [word, wait] : kVerbs)
    if (word == verb) return wait;
  return std::nullopt;
}

[[noreturn]] void misfit(const Word& verb, Wait wait) {
  if (verb.quoted || !waitOfVerb(verb.text))
    throw SyntaxError("unknown action '" + verb.text + "'");
  throw SyntaxError("the program waits for " + std::string(waitName(wait)) + ", not for '" +
                    verb.text + "'");
}

void arity(const std::vector<Word>& words, std::size_t n, std::string_view form) {
  if (words.size() != n) throw SyntaxError("expected '" + std::string(form) + "'");
}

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
  auto p = parsePoint(w.text);
  if (!p || std::count(w.text.begin(), w.text.end(), ',') != 1)
    throw SyntaxError("expected a point X,Y with '.' numbers, not '" + w.text + "'");
  return *p;
}

bool isHandle(std::string_view s) {
  if (s.empty() || s.size() > 16) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string handleWord(const Word& w) {
  if (!isHandle(w.text)) throw SyntaxError("'" + w.text + "' is no entity handle (hexadecimal)");
  return base::toUpper(w.text);
}

bool is(const std::vector<Word>& words, std::string_view verb) {
  return !words[0].quoted && words[0].text == verb;
}

}  // namespace

DialogAction parseDialogAction(const std::vector<Word>& words) {
  using K = DialogAction::Kind;
  DialogAction a;
  const Word& verb = words[0];
  const std::string& v = verb.text;
  if (verb.quoted) misfit(verb, Wait::Dialog);
  if (v == "click" || v == "check" || v == "uncheck" || v == "clear") {
    arity(words, 2, v + " CONTROL");
    a.kind = v == "click" ? K::Click : v == "check" ? K::Check : v == "uncheck" ? K::Uncheck : K::Clear;
    a.control = words[1].text;
  } else if (v == "choose") {
    arity(words, 3, "choose CONTROL TEXT|#N");
    a.kind = K::Choose;
    a.control = words[1].text;
    const Word& what = words[2];
    if (!what.quoted && what.text.size() > 1 && what.text[0] == '#') {
      a.byIndex = true;
      a.index = wholeNumber(Word{what.text.substr(1), false}, "an entry index");
      if (a.index < 0) throw SyntaxError("an entry index counts from 0");
    } else {
      a.text = what.text;
    }
  } else if (v == "type" || v == "paste") {
    arity(words, 3, v + " CONTROL TEXT");
    a.kind = v == "type" ? K::Type : K::Paste;
    a.control = words[1].text;
    a.text = words[2].text;
  } else if (v == "row" || v == "edit") {
    arity(words, 3, v + " CONTROL N");
    a.kind = v == "row" ? K::Row : K::Edit;
    a.control = words[1].text;
    a.index = wholeNumber(words[2], "a row number");
    if (a.index < 1) throw SyntaxError("rows count from 1");
  } else if (v == "key") {
    arity(words, 3, "key CONTROL NAME");
    a.kind = K::Key;
    a.control = words[1].text;
    a.text = words[2].text;
  } else if (v == "close") {
    arity(words, 1, "close");
    a.kind = K::Close;
  } else if (v == "resize" || v == "move") {
    arity(words, 3, v == "resize" ? "resize W H" : "move L T");
    a.kind = v == "resize" ? K::Resize : K::Move;
    a.width = numberWord(words[1], v == "resize" ? "the width" : "the left");
    a.height = numberWord(words[2], v == "resize" ? "the height" : "the top");
  } else {
    misfit(verb, Wait::Dialog);
  }
  return a;
}

LineUser::LineUser(Transcript& transcript, std::string folder)
    : transcript_(&transcript), folder_(std::move(folder)) {}

std::vector<Word> LineUser::next(const Shown& shown, const EntityLister* lister,
                                 const DialogView* view) {
  for (;;) {
    std::optional<std::string> line = readLine(shown);
    if (!line) {
      if (shown.wait == Wait::TopLevel) return {};
      ended(shown.wait);
    }
    std::vector<Word> words;
    try {
      words = splitLine(*line);
    } catch (const SyntaxError& e) {
      bad(e.what());
      continue;
    }
    if (words.empty()) continue;
    if (interactive() && is(words, "help")) {
      echo(actionsHelp(shown.wait));
      continue;
    }
    if (view && is(words, "look")) {
      if (words.size() != 1) {
        bad("expected 'look'");
        continue;
      }
      std::vector<std::string> lines = (*view)();
      transcript_->lines(lines);
      view->looked();
      echo(lines);
      continue;
    }
    if (lister && is(words, "list")) {
      try {
        std::optional<base::Point> at;
        double radius = 10;
        if (words.size() > 3) throw SyntaxError("expected 'list [X,Y [R]]'");
        if (words.size() >= 2) at = planePointWord(words[1]);
        if (words.size() == 3) radius = numberWord(words[2], "the radius");
        std::vector<std::string> lines = (*lister)(at, radius);
        transcript_->lines(lines);
        echo(lines);
      } catch (const SyntaxError& e) {
        bad(e.what());
      }
      continue;
    }
    return words;
  }
}

DialogAction LineUser::dialogAction(const DialogView& view) {
  for (;;) {
    Shown shown{Wait::Dialog, view ? view() : std::vector<std::string>{}};
    std::vector<Word> words = next(shown, nullptr, &view);
    try {
      return parseDialogAction(words);
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

PointAnswer LineUser::point(std::string_view prompt, std::optional<base::Point> base,
                            const EntityLister& lister) {
  transcript_->prompt("point", prompt, base);
  Shown shown{Wait::Point, {"prompt point " + quote(prompt) + (base ? " base " + user::point(*base) : "")}};
  for (;;) {
    std::vector<Word> words = next(shown, &lister, nullptr);
    try {
      PointAnswer a;
      if (is(words, "point")) {
        arity(words, 2, "point X,Y[,Z]");
        a.kind = PointAnswer::Kind::Point;
        a.point = pointWord(words[1]);
      } else if (is(words, "enter")) {
        arity(words, 1, "enter");
        a.kind = PointAnswer::Kind::Enter;
      } else if (is(words, "cancel")) {
        arity(words, 1, "cancel");
        a.kind = PointAnswer::Kind::Cancel;
      } else {
        misfit(words[0], Wait::Point);
      }
      return a;
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

EntityAnswer LineUser::entity(std::string_view prompt, const EntityLister& lister) {
  transcript_->prompt("entity", prompt, std::nullopt);
  Shown shown{Wait::Entity, {"prompt entity " + quote(prompt)}};
  for (;;) {
    std::vector<Word> words = next(shown, &lister, nullptr);
    try {
      EntityAnswer a;
      if (is(words, "pick")) {
        if (words.size() < 2 || words.size() > 3)
          throw SyntaxError("expected 'pick HANDLE [X,Y[,Z]]' or 'pick X,Y[,Z]'");
        if (words[1].text.find(',') != std::string::npos) {
          arity(words, 2, "pick X,Y[,Z]");
          a.kind = EntityAnswer::Kind::At;
          a.point = pointWord(words[1]);
        } else {
          a.kind = EntityAnswer::Kind::Handle;
          a.handle = handleWord(words[1]);
          if (words.size() == 3) a.point = pointWord(words[2]);
        }
      } else if (is(words, "cancel")) {
        arity(words, 1, "cancel");
        a.kind = EntityAnswer::Kind::Cancel;
      } else {
        misfit(words[0], Wait::Entity);
      }
      return a;
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

AngleAnswer LineUser::angle(std::string_view prompt, base::Point base,
                            const EntityLister& /*lister*/) {
  transcript_->prompt("angle", prompt, base);
  Shown shown{Wait::Angle, {"prompt angle " + quote(prompt) + " base " + user::point(base)}};
  for (;;) {
    // `list` answers a point, an entity or a selection, not an angle.
    std::vector<Word> words = next(shown, nullptr, nullptr);
    try {
      AngleAnswer a;
      if (is(words, "angle")) {
        arity(words, 2, "angle DEGREES");
        a.kind = AngleAnswer::Kind::Degrees;
        a.degrees = numberWord(words[1], "the angle");
      } else if (is(words, "point")) {
        arity(words, 2, "point X,Y");
        a.kind = AngleAnswer::Kind::Point;
        a.point = planePointWord(words[1]);
      } else if (is(words, "cancel")) {
        arity(words, 1, "cancel");
        a.kind = AngleAnswer::Kind::Cancel;
      } else {
        misfit(words[0], Wait::Angle);
      }
      return a;
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

SelectionAnswer LineUser::selection(const EntityLister& lister) {
  static constexpr std::string_view kPrompt = "Select objects:";
  transcript_->prompt("selection", kPrompt, std::nullopt);
  Shown shown{Wait::Selection, {"prompt selection " + quote(kPrompt)}};
  for (;;) {
    std::vector<Word> words = next(shown, &lister, nullptr);
    try {
      SelectionAnswer a;
      if (is(words, "select")) {
        if (words.size() < 2) throw SyntaxError("expected 'select HANDLE ...'");
        a.kind = SelectionAnswer::Kind::Handles;
        for (std::size_t i = 1; i < words.size(); ++i) a.handles.push_back(handleWord(words[i]));
      } else if (is(words, "window")) {
        arity(words, 3, "window X1,Y1 X2,Y2");
        a.kind = SelectionAnswer::Kind::Window;
        a.corner1 = planePointWord(words[1]);
        a.corner2 = planePointWord(words[2]);
      } else if (is(words, "cancel")) {
        arity(words, 1, "cancel");
        a.kind = SelectionAnswer::Kind::Cancel;
      } else {
        misfit(words[0], Wait::Selection);
      }
      return a;
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

Answer LineUser::message(std::string_view title, Icon icon, Buttons buttons,
                         std::string_view text) {
  transcript_->message(title, iconWord(icon), buttonsWord(buttons), text);
  // The view shows the text as the box does, its line breaks as such.
  Shown shown{Wait::Message,
              {"message " + quote(title) + " " + std::string(iconWord(icon)) + " " +
               std::string(buttonsWord(buttons))}};
  for (std::string_view rest = text;;) {
    const std::size_t end = rest.find_first_of("\r\n");
    shown.lines.push_back("  " + std::string(rest.substr(0, end)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  const std::vector<Answer> allowed = answersOf(buttons);
  for (;;) {
    std::vector<Word> words = next(shown, nullptr, nullptr);
    try {
      if (!is(words, "answer")) misfit(words[0], Wait::Message);
      arity(words, 2, "answer BUTTON");
      std::string names;
      for (Answer a : allowed) {
        if (answerWord(a) == words[1].text) return a;
        names += (names.empty() ? "" : ", ") + std::string(answerWord(a));
      }
      throw SyntaxError("the box has no button " + words[1].text + " (it has " + names + ")");
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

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
  Shown shown{Wait::File, {std::string("file ") + (save ? "save " : "open ") + quote(title) + " " +
                           quote(filter) + " " + quote(proposed)}};
  for (;;) {
    std::vector<Word> words = next(shown, nullptr, nullptr);
    try {
      FileAnswer a;
      if (is(words, "file")) {
        arity(words, 2, "file PATH");
        if (words[1].text.empty()) throw SyntaxError("the path is empty");
        a.cancelled = false;
        a.path = absolute(words[1].text);
      } else if (is(words, "cancel")) {
        arity(words, 1, "cancel");
      } else {
        misfit(words[0], Wait::File);
      }
      return a;
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

TopLevelAction LineUser::topLevel() {
  Shown shown{Wait::TopLevel, {"no command runs"}};
  for (;;) {
    std::vector<Word> words = next(shown, nullptr, nullptr);
    if (words.empty()) return {};
    try {
      TopLevelAction a;
      if (is(words, "exec")) {
        arity(words, 2, "exec CODE");
        a.kind = TopLevelAction::Kind::Exec;
        a.code = codeOf_ ? codeOf_(words[1].text) : words[1].text;
        transcript_->exec(a.code);
      } else if (is(words, "release")) {
        arity(words, 1, "release");
        a.kind = TopLevelAction::Kind::Release;
        transcript_->release();
      } else if (interactive() && is(words, "quit")) {
        arity(words, 1, "quit");
        a.kind = TopLevelAction::Kind::End;
      } else {
        misfit(words[0], Wait::TopLevel);
      }
      return a;
    } catch (const SyntaxError& e) {
      bad(e.what());
    }
  }
}

}  // namespace user
