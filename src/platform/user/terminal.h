// The person at the terminal: before each read the active dialog (its look
// lines), the prompt or the message box is shown as text; actions are typed
// in the script grammar. `help` lists the actions of the wait; a bad line is
// reported and asked again. The end of the input at a wait stops the run.
#pragma once

#include <istream>
#include <ostream>

#include "platform/user/line_user.h"

namespace user {

class TerminalUser : public LineUser {
 public:
  // Shows on `out`, reads from `in`; relative `file` paths from the current folder.
  TerminalUser(std::istream& in, std::ostream& out, Transcript& transcript);

  void reject(std::string_view why) override;

 protected:
  std::optional<std::string> readLine(const Shown& shown) override;
  void bad(std::string_view why) override;
  [[noreturn]] void ended(Wait wait) override;
  void echo(const std::vector<std::string>& lines) override;
  bool interactive() const override { return true; }

 private:
  void show(Wait wait, const std::vector<std::string>& lines);

  std::istream* in_;
  std::ostream* out_;
  bool again_ = false;  // the same wait asks again
  std::optional<Wait> lastWait_;
  std::vector<std::string> lastLines_;
};

}  // namespace user
