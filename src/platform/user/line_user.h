// What the script reader and the terminal share: the grammar of an action
// line, and every wait answered from such lines.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user/user.h"

namespace user {

// A word of an action line; `quoted` when it was written in double quotes.
struct Word {
  std::string text;
  bool quoted = false;
  friend bool operator==(const Word&, const Word&) = default;
};

// A line that breaks the grammar (what is wrong with it).
class SyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Splits a line into words: blanks separate them, a word in double quotes may
// hold blanks, \" and \\ (any other backslash stands as it is). Outside quotes
// a `#` starts a comment wherever it stands, but for the N of `choose C #N`.
// Raises SyntaxError for an unterminated quote. `commentAt` gets where the
// comment starts (npos when the line has none).
std::vector<Word> splitLine(std::string_view line, std::size_t* commentAt = nullptr);

// A number as scripts give it: '.' as the decimal point whatever the locale.
std::optional<double> parseNumber(std::string_view text);
// X,Y or X,Y,Z (Z 0 when left out).
std::optional<base::Point> parsePoint(std::string_view text);

// What the program waits for.
enum class Wait { Dialog, Point, Entity, Angle, Selection, Message, File, TopLevel };
// "a dialog action", "a point", ...
std::string_view waitName(Wait wait);
// The actions a wait takes, one per line (the terminal's `help`).
std::vector<std::string> actionsHelp(Wait wait);

std::string_view iconWord(Icon icon);
std::string_view buttonsWord(Buttons buttons);
// The answers a box with these buttons takes.
std::vector<Answer> answersOf(Buttons buttons);
std::string_view answerWord(Answer answer);

// Answers every wait from lines; the front ends say where lines come from and
// what a bad line does.
class LineUser : public User {
 public:
  Transcript& transcript() override { return *transcript_; }
  DialogAction dialogAction(const DialogView& view) override;
  PointAnswer point(std::string_view prompt, std::optional<base::Point> base,
                    const EntityLister& lister) override;
  EntityAnswer entity(std::string_view prompt, const EntityLister& lister) override;
  AngleAnswer angle(std::string_view prompt, base::Point base,
                    const EntityLister& lister) override;
  SelectionAnswer selection(const EntityLister& lister) override;
  Answer message(std::string_view title, Icon icon, Buttons buttons,
                 std::string_view text) override;
  FileAnswer file(bool save, std::string_view title, std::string_view filter,
                  std::string_view proposed) override;
  TopLevelAction topLevel() override;

  // What the word of a top-level `exec` stands for: the code handed over and
  // recorded (the program maps its command names); as written when unset.
  using CodeOf = std::function<std::string(const std::string& word)>;
  void setCodeOf(CodeOf codeOf) { codeOf_ = std::move(codeOf); }

 protected:
  LineUser(Transcript& transcript, std::string folder);

  // What the person sees while the program waits. A dialog's lines are drawn
  // only when asked for: a script never looks at them.
  struct Shown {
    Wait wait;
    std::vector<std::string> fixed;
    const DialogView* view = nullptr;  // the dialog's lines, in place of `fixed`
    std::vector<std::string> lines() const { return view && *view ? (*view)() : fixed; }
  };
  // The next line, or none at the end of the input.
  virtual std::optional<std::string> readLine(const Shown& shown) = 0;
  // A line that does not fit the grammar or the wait: the script stops the
  // run (throws), the terminal reports it and the wait reads again.
  virtual void bad(std::string_view why) = 0;
  // The input ended while the program waits (not at the top level): throws.
  [[noreturn]] virtual void ended(Wait wait) = 0;
  // Lines the person asked for (`look`, `list`, `help`), beside the transcript.
  virtual void echo(const std::vector<std::string>& lines) { (void)lines; }
  // Whether `help` lists the actions (the terminal) or is an unknown action.
  virtual bool interactive() const { return false; }

 private:
  // A wait as a table: what it shows, the actions it takes and the asides it
  // allows (defined beside the loop).
  template <class A>
  struct Question;
  // Reads lines until one gives an answer to the question: a bad line is
  // reported, `help`, `look` and `list` are answered, and the wait reads on.
  template <class A>
  A answer(const Question<A>& question);
  void look(const std::vector<Word>& words, const DialogView& view);
  void list(const std::vector<Word>& words, const EntityLister& lister);
  std::string absolute(std::string_view path) const;

  Transcript* transcript_;
  std::string folder_;
  CodeOf codeOf_;
};

}  // namespace user
