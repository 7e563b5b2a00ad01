// The person at the terminal: before each read the active dialog, prompt or
// message box is shown as text; actions are typed in the script grammar.
#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "platform/user/user.h"

namespace user {

class TerminalUser : public User {
 public:
  // Shows on `out`, reads from `in`; relative `file` paths from the current folder.
  TerminalUser(std::istream& in, std::ostream& out, Transcript& transcript);
  ~TerminalUser() override;

  Transcript& transcript() override;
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
  void reject(std::string_view why) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace user
