// The transcript: one line per thing shown to the user.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/point.h"

namespace user {

// A text in double quotes with \" \\ \r \n \t and \xNN escaped.
std::string quote(std::string_view text);
// A number as scripts and the transcript give it: '.' whatever the locale.
std::string number(double value);
std::string point(const base::Point& p);  // X,Y,Z

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(&out) {}
  // The person at the terminal without a transcript file: the view shows the
  // dialogs, prompts and boxes, so only what no view shows (the help viewer
  // opening a file, the shell opening a target) reaches `out`.
  static Transcript forTerminal(std::ostream& out) {
    Transcript t(out);
    t.all_ = false;
    return t;
  }

  void show(std::string_view form, std::string_view caption);
  void hide(std::string_view form);
  void message(std::string_view title, std::string_view icon, std::string_view buttons,
               std::string_view text);
  void prompt(std::string_view kind, std::string_view text, std::optional<base::Point> base);
  void file(bool save, std::string_view title, std::string_view filter,
            std::string_view proposed);
  void help(std::string_view file, long context, bool missing);
  void open(std::string_view target);
  void exec(std::string_view code);
  void release();
  void lines(const std::vector<std::string>& lines);  // `look`, as given
  void line(std::string_view raw);

 private:
  void notice(std::string_view raw);  // written in either mode

  std::ostream* out_;
  bool all_ = true;
};

}  // namespace user
