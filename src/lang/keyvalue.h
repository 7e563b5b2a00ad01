// The settings file and the language files: lines of a key, "=" and a value,
// in Windows-1252, read and written one key at a time. Every call opens, scans
// and closes the file; a file is rewritten or extended, never created.
#pragma once

#include <string>
#include <string_view>

namespace lang {

// The value of `key` in `file` (empty: SettingsFile). Blanks around the key are
// ignored and letter case is not: a line matches when its first length(key) + 1
// characters, upper-cased, are the key upper-cased and "=". Reading returns the
// value of the first matching line whose value is not empty, or "". Writing
// (writeFlag) replaces every matching line by the trimmed key as given, "=" and
// `value`, or appends such a line when none matches, and returns `value`. An
// empty key returns "" without opening the file. A file that cannot be opened
// raises the open's error (53 when missing); the 32,768th line raises 6.
std::string IniKeyValue(std::string_view key, std::string_view file, bool writeFlag,
                        std::string_view value);

// The same on a language file (empty: the path of CurrentLanguage), except that
// writing fills only the matching lines whose value is empty; lines that have a
// value stay as they are.
std::string LngKeyValue(std::string_view key, std::string_view file, bool writeFlag,
                        std::string_view value);

}  // namespace lang
