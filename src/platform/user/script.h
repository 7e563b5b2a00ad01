// The scripted user: actions read from a script, one a line. Every error
// names the script and the line: "replace.script:7: 'click BtnReplace':
// BtnReplace is disabled".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user/line_user.h"

namespace user {

class ScriptUser : public LineUser {
 public:
  // `name` is what errors call the script ("replace.script"); relative `file`
  // paths are taken from `folder`.
  ScriptUser(std::string_view text, std::string name, std::string folder,
             Transcript& transcript);
  // Reads the file; a file that cannot be read raises ScriptError. Errors name
  // the file as given.
  static std::unique_ptr<ScriptUser> fromFile(const std::string& path, Transcript& transcript);

  void reject(std::string_view why) override;

  // "replace.script:7" for the line read last.
  std::string where() const;

 protected:
  std::optional<std::string> readLine(const Shown& shown) override;
  void bad(std::string_view why) override;
  [[noreturn]] void ended(Wait wait) override;

 private:
  [[noreturn]] void fail(std::string_view why) const;

  std::string name_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;  // index of the next line to read
};

}  // namespace user
