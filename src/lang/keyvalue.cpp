/*
 * Reads or writes one key in a text file of key lines, with a single routine behind both public
 * functions. It converts the file to UTF-8, scans it line by line, and for a write either rebuilds
 * the whole file or appends one line. The rule passed in decides which matching lines a write may
 * change and which file stands in for an empty path.
 */
#include "lang/keyvalue.h"

#include <cstdint>
#include <vector>

#include "base/compare.h"
#include "base/cp1252.h"
#include "base/error.h"
#include "lang/lang_state.h"
#include "platform/os/filesystem.h"

namespace lang {
namespace {

enum class WriteRule { ReplaceAll, FillEmpty };

// Strips spaces only; a tab stays part of the key.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Lines end at CR LF or at a lone CR; a lone LF is part of the line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool next(std::string_view& line) {
    // A line end that closes the text does not produce a further empty line, so "a\r\nb\r\n" gives
    // two lines.
    if (pos_ >= text_.size()) return false;
    const std::size_t cr = text_.find('\r', pos_);
    const std::size_t end = cr == std::string_view::npos ? text_.size() : cr;
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size()) {  // at the CR
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::string keyValue(WriteRule rule, std::string_view key, std::string_view file, bool writeFlag,
                     std::string_view value) {
  const std::string path(file.empty() ? (rule == WriteRule::ReplaceAll ? state().SettingsFile
                                                                       : state().CurrentLanguage.Path)
                                      : file);
  const std::string_view trimmed = trimBlanks(key);
  if (trimmed.empty()) return {};
  const std::string wanted = base::toUpper(trimmed) + "=";
  // Counts characters, not bytes, with one more for "=". The key " Lng " becomes "LNG=" and 4
  // characters are compared.
  const std::size_t keyChars = base::charCount(trimmed) + 1;

  // The whole file is read at once and closed; the scan below then behaves as a
  // line-by-line reading would, stopping where that would stop.
  const std::string bytes = os::readFileBytes(path);
  const std::string text = base::cp1252ToUtf8(bytes);

  std::string result;
  bool found = false;
  // These are views into text, which must stay alive and unchanged until the output is built.
  std::vector<std::string_view> lines;
  std::vector<std::string> replaced;  // the texts of rewritten slots
  std::vector<std::size_t> replacedAt;
  std::int16_t counter = 0;
  LineReader reader(text);
  std::string_view line;
  // A read stops at the first value that is not empty. A write goes on to the end, because a
  // rewrite needs every line.
  while ((result.empty() || writeFlag) && reader.next(line)) {
    // Checked before the increment, so the 16-bit counter cannot overflow.
    if (counter == INT16_MAX)
      base::raise(base::err::kOverflow, base::standardDescription(base::err::kOverflow) + ": " +
                                            path + ":32768: more than 32,767 lines");
    ++counter;
    lines.push_back(line);
    const std::string_view head = base::utf8Left(line, keyChars);
    if (base::toUpper(head) != wanted) continue;
    found = true;
    // Uses the byte length of the head, which can exceed keyChars when the key has accented
    // letters.
    const std::string_view lineValue = line.substr(head.size());
    if (writeFlag && (rule == WriteRule::ReplaceAll || lineValue.empty())) {
      replaced.push_back(std::string(trimmed) + "=" + std::string(value));
      // Slots are recorded in ascending order, which lets the rebuild below merge them with one
      // cursor.
      replacedAt.push_back(lines.size() - 1);
    }
    result.assign(lineValue);
  }

  if (!writeFlag) return result;

  // Under FillEmpty, a key whose lines all have values also counts as found, so no second line is
  // appended.
  if (found) {
    std::string out;
    out.reserve(text.size() + value.size() + 2 * lines.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (next < replacedAt.size() && replacedAt[next] == i) {
        out += replaced[next++];
      } else {
        out += lines[i];
      }
      // Every line gets CR LF, including one that ended in a lone CR or had no line end.
      out += "\r\n";
    }
    os::writeFileBytes(path, base::utf8ToCp1252(out));
  } else {
    // A last line without its line end would otherwise run into the new one.
    const bool open = !bytes.empty() && bytes.back() != '\r' &&
                      !(bytes.back() == '\n' && bytes.size() >= 2 && bytes[bytes.size() - 2] == '\r');
    std::string out = open ? "\r\n" : "";
    out += trimmed;
    out += '=';
    out += value;
    out += "\r\n";
    os::appendFileBytes(path, base::utf8ToCp1252(out));
  }
  // Returns the text passed in, even when FillEmpty kept a value already in the file.
  return std::string(value);
}

}  // namespace

std::string IniKeyValue(std::string_view key, std::string_view file, bool writeFlag,
                        std::string_view value) {
  return keyValue(WriteRule::ReplaceAll, key, file, writeFlag, value);
}

std::string LngKeyValue(std::string_view key, std::string_view file, bool writeFlag,
                        std::string_view value) {
  return keyValue(WriteRule::FillEmpty, key, file, writeFlag, value);
}

}  // namespace lang
