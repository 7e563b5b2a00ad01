// The scripted user: actions read from a script file, one a line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/user/user.h"

namespace user {

class ScriptUser : public User {
 public:
  // `name` is what errors call the script ("replace.script"); relative `file`
  // paths are taken from `folder`.
  ScriptUser(std::string text, std::string name, std::string folder, Transcript& transcript);
  // Reads the file (raises ScriptError when it cannot be read).
  static std::unique_ptr<ScriptUser> fromFile(const std::string& path, Transcript& transcript);
  ~ScriptUser() override;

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

  // "replace.script:7" for the line read last.
  std::string where() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace user
