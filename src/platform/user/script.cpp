/*
 * Splits a script into lines once, in the constructor, and hands them out one at a time to the
 * waits that LineUser answers. Only readLine moves `next_`. After a read it points past the line
 * just given, so it equals that line's number counted from 1, and the error texts use it that way.
 * Errors leave as ScriptError, which ends the run.
 */
#include "platform/user/script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace user {

namespace {
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Blank lines are kept so that line numbers match the file, but a final newline adds none:
  // "a\n\nb\n" gives "a", "" and "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Editors that save UTF-8 with a byte-order mark put it before the first line.
std::string_view withoutBom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}
}  // namespace

ScriptUser::ScriptUser(std::string_view text, std::string name, std::string folder,
                       Transcript& transcript)
    : LineUser(transcript, std::move(folder)), name_(std::move(name)), lines_(splitLines(withoutBom(text))) {}

std::unique_ptr<ScriptUser> ScriptUser::fromFile(const std::string& path, Transcript& transcript) {
  // Binary mode leaves the line ends as they are on disk; splitLines drops the '\r' itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path + ": the script cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  return std::make_unique<ScriptUser>(text.str(), path, folder.string(), transcript);
}

std::string ScriptUser::where() const {
  return name_ + ":" + std::to_string(next_ == 0 ? 1 : next_);
}

std::optional<std::string> ScriptUser::readLine(const Shown&) {
  if (next_ >= lines_.size()) return std::nullopt;
  return lines_[next_++];
}

void ScriptUser::fail(std::string_view why) const {
  std::string_view text = next_ == 0 ? std::string_view() : std::string_view(lines_[next_ - 1]);
  // The action as written, without its comment.
  std::size_t comment = std::string_view::npos;
  // The line being reported may be the very one that cannot be split. Its SyntaxError is dropped
  // so that `why` is what gets reported.
  try {
    splitLine(text, &comment);
  } catch (const SyntaxError&) {
  }
  const std::string line = trimmed(text.substr(0, comment));
  throw ScriptError(where() + ": '" + line + "': " + std::string(why));
}

void ScriptUser::bad(std::string_view why) { fail(why); }
void ScriptUser::reject(std::string_view why) { fail(why); }

void ScriptUser::ended(Wait wait) {
  const std::size_t last = lines_.empty() ? 1 : lines_.size();
  throw ScriptError(name_ + ":" + std::to_string(last) +
                    ": the script ends while the program waits for " + std::string(waitName(wait)));
}

}  // namespace user
