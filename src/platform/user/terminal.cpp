#include "platform/user/terminal.h"

#include <filesystem>
#include <string>

namespace user {

namespace {
std::string currentFolder() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string(".") : p.string();
}
}  // namespace

TerminalUser::TerminalUser(std::istream& in, std::ostream& out, Transcript& transcript)
    : LineUser(transcript, currentFolder()), in_(&in), out_(&out) {}

std::optional<std::string> TerminalUser::readLine(const Shown& shown) {
  // Asked again after an error, a `list` or a `look`, what is on the screen
  // already is not shown again: each thing is seen once.
  std::vector<std::string> lines = shown.lines();
  if (!again_ || shown.wait != lastWait_ || lines != lastLines_) show(shown.wait, lines);
  again_ = false;
  lastWait_ = shown.wait;
  lastLines_ = std::move(lines);
  *out_ << "waiting for " << waitName(shown.wait) << " ('help' lists the actions)> "
        << std::flush;
  std::string line;
  if (!std::getline(*in_, line)) {
    *out_ << '\n';
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TerminalUser::show(Wait wait, const std::vector<std::string>& lines) {
  // A person sees the visible controls only: a control line marked hidden
  // goes, with the column, row and selected lines of a list view that follow
  // it (every line after the first that is no control line).
  bool skipping = false;
  for (const auto& line : lines) {
    if (line.rfind("  ", 0) == 0) {
      // "  NAME KIND hidden ...": names and kinds hold no blanks.
      const std::size_t kind = line.find(' ', 2);
      const std::size_t state = kind == std::string::npos ? kind : line.find(' ', kind + 1);
      skipping = wait == Wait::Dialog && state != std::string::npos &&
                 line.compare(state + 1, 7, "hidden ") == 0;
    }
    if (!skipping) *out_ << line << '\n';
  }
}

void TerminalUser::bad(std::string_view why) {
  *out_ << "error: " << why << '\n';
  again_ = true;
}

void TerminalUser::reject(std::string_view why) {
  *out_ << "error: " << why << '\n';
  again_ = true;
}

void TerminalUser::ended(Wait wait) {
  throw ScriptError("the input ends while the program waits for " + std::string(waitName(wait)));
}

void TerminalUser::echo(const std::vector<std::string>& lines) {
  for (const auto& line : lines) *out_ << line << '\n';
  again_ = true;
}

}  // namespace user
