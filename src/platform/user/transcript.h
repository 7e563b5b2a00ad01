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
  std::ostream* out_;
};

}  // namespace user
