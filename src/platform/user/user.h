// Everything that waits for a person: dialog actions, drawing prompts, message
// boxes and file dialogs. A script or the terminal answers; both write what the
// person was shown into the transcript.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/point.h"
#include "platform/user/transcript.h"

namespace user {

enum class Icon { None, Information, Exclamation, Question, Critical };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// What a wait answers. Every field has its default, so an answer names only
// what it sets.
struct DialogAction {
  enum class Kind { Click, Check, Uncheck, Choose, Type, Paste, Clear, Row, Edit, Key, Close, Resize, Move };
  Kind kind = Kind::Click;
  std::string control = {};  // empty for Close, Resize, Move
  std::string text = {};     // Choose by text, Type, Paste; the key name of Key
  int index = -1;            // Choose #N (from 0); Row and Edit N (from 1)
  bool byIndex = false;      // Choose #N
  double width = 0;          // Resize W H, Move L T (twips)
  double height = 0;
};

struct PointAnswer {
  enum class Kind { Point, Enter, Cancel };
  Kind kind = Kind::Cancel;
  base::Point point = {};
};

struct EntityAnswer {
  enum class Kind { Handle, At, Cancel };
  Kind kind = Kind::Cancel;
  std::string handle = {};                // Handle
  std::optional<base::Point> point = {};  // the pick point (Handle: optional; At: required)
};

struct AngleAnswer {
  enum class Kind { Degrees, Point, Cancel };
  Kind kind = Kind::Cancel;
  double degrees = 0;
  base::Point point = {};
};

struct SelectionAnswer {
  enum class Kind { Handles, Window, Cancel };
  Kind kind = Kind::Cancel;
  std::vector<std::string> handles = {};
  base::Point corner1 = {};
  base::Point corner2 = {};
};

struct FileAnswer {
  bool cancelled = true;
  std::string path = {};  // absolute
};

// What the program reads when no command runs.
struct TopLevelAction {
  enum class Kind { Exec, Release, End };
  Kind kind = Kind::End;
  std::string code = {};
};

// The text view of the active dialog, as `look` lines (the terminal shows it),
// and what the dialog does once a `look` has written them (its picture).
class DialogView {
 public:
  using Lines = std::function<std::vector<std::string>()>;
  DialogView() = default;
  template <class F>
    requires std::is_invocable_r_v<std::vector<std::string>, F&>
  DialogView(F lines, std::function<void()> looked = {})  // NOLINT: a view is its lines
      : lines_(std::move(lines)), looked_(std::move(looked)) {}

  explicit operator bool() const { return static_cast<bool>(lines_); }
  std::vector<std::string> operator()() const { return lines_(); }
  void looked() const {
    if (looked_) looked_();
  }

 private:
  Lines lines_;
  std::function<void()> looked_;
};
// Answers `list [X,Y [R]]` at a drawing prompt: one line per entity.
using EntityLister =
    std::function<std::vector<std::string>(std::optional<base::Point> at, double radius)>;

enum class PromptKind { Point, Entity, Angle, Selection };

class User {
 public:
  virtual ~User();

  virtual Transcript& transcript() = 0;

  // Each wait writes its own transcript line (message, prompt, file) first.
  virtual DialogAction dialogAction(const DialogView& view) = 0;
  virtual PointAnswer point(std::string_view prompt, std::optional<base::Point> base,
                            const EntityLister& lister) = 0;
  virtual EntityAnswer entity(std::string_view prompt, const EntityLister& lister) = 0;
  virtual AngleAnswer angle(std::string_view prompt, base::Point base,
                            const EntityLister& lister) = 0;
  virtual SelectionAnswer selection(const EntityLister& lister) = 0;  // "Select objects:"
  virtual Answer message(std::string_view title, Icon icon, Buttons buttons,
                         std::string_view text) = 0;
  virtual FileAnswer file(bool save, std::string_view title, std::string_view filter,
                          std::string_view proposed) = 0;
  virtual TopLevelAction topLevel() = 0;

  // The last action does not fit what the program waits for (an unknown,
  // disabled or hidden control, a button the box lacks). A script stops the run
  // (throws ScriptError naming its line); the terminal reports it and the caller
  // asks again.
  virtual void reject(std::string_view why) = 0;
};

// Not a base::Error: resume-next never swallows it, so it ends the run.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user of the current thread state (set by the program or a test).
User& current();
// Null when none is set (parts that only write the transcript then skip it).
User* currentOrNull();
void setCurrent(User* user);

}  // namespace user
