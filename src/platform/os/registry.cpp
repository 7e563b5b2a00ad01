/*
 * Keeps a hive of keys and typed values for each thread, loads it from .reg text and answers
 * handle-based queries on it. setRegistryFile reads the bytes, decodeFile turns them into UTF-8,
 * and Parser fills a new RegistryHive that replaces the thread's hive only once the whole text is
 * accepted. The query calls turn a handle into a key path through pathOf and look it up afresh, so
 * a handle stands for a name, not for a pointer into the hive. Paths go through normalise and
 * value names through base::toUpper both when stored and when looked up, which makes matching
 * ignore case.
 */
#include "platform/os/registry.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/compare.h"
#include "base/cp1252.h"
#include "base/error.h"
#include "base/thread_state.h"
#include "platform/os/filesystem.h"

namespace os {
namespace {

struct Root {
  const char* name;
  const char* shortName;
  RegHandle handle;
};

constexpr std::array<Root, 5> kRoots = {{
    {"HKEY_CLASSES_ROOT", "HKCR", kHKeyClassesRoot},
    {"HKEY_CURRENT_USER", "HKCU", kHKeyCurrentUser},
    {"HKEY_LOCAL_MACHINE", "HKLM", kHKeyLocalMachine},
    {"HKEY_USERS", "HKU", kHKeyUsers},
    {"HKEY_CURRENT_CONFIG", "HKCC", kHKeyCurrentConfig},
}};

// Compares exactly, so the caller must pass the name in upper case already.
const Root* rootByName(std::string_view upperName) {
  for (const auto& r : kRoots)
    if (upperName == r.name || upperName == r.shortName) return &r;
  return nullptr;
}

const Root* rootByHandle(RegHandle h) {
  for (const auto& r : kRoots)
    if (r.handle == h) return &r;
  return nullptr;
}

// The views point into `path`, which must outlive them. Empty pieces are dropped: "\A\\B\" gives
// "A" and "B".
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further separator, find gives npos and min turns it into the end of the path;
    // `start` then becomes size + 1 and ends the loop.
    const std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Upper case, empty components dropped, the root's long name.
std::string normalise(std::string_view path) {
  std::string out;
  for (std::string_view part : components(path)) {
    std::string upper = base::toUpper(part);
    // Only the first component can be a root, so "hklm\Software" becomes
    // "HKEY_LOCAL_MACHINE\SOFTWARE" while a deeper key called "HKLM" keeps its name.
    if (out.empty())
      if (const Root* r = rootByName(upper)) upper = r->name;
    if (!out.empty()) out += '\\';
    out += upper;
  }
  return out;
}

struct RegistryState {
  RegistryHive hive;
  std::map<RegHandle, std::string> open;  // handle -> normalised key path
  // Starts above 0, which regOpenKey gives back on failure, and far below the root handles. It is
  // not reset when a new file is set, so a handle from the earlier hive is not handed out again at
  // once.
  RegHandle next = 0x100;
};

RegistryState& state() { return base::thread().slot<RegistryState>(); }

// The normalised path of an open key or a root; nothing for an invalid handle.
std::optional<std::string> pathOf(RegHandle h) {
  // Roots need no entry in `open`, so they are valid without being opened, even on an empty hive.
  if (const Root* r = rootByHandle(h)) return std::string(r->name);
  const auto& open = state().open;
  if (auto it = open.find(h); it != open.end()) return it->second;
  return std::nullopt;
}

// ---- .reg text ----

class Parser {
 public:
  // `lines_` holds views into `text_`, so a Parser must not be copied or moved once built. `file_`
  // is a view too: the caller's name has to outlive the parser.
  Parser(std::string_view fileName, std::string text) : file_(fileName), text_(std::move(text)) {
    std::size_t start = 0;
    // With <=, a text that ends in a line feed yields one last empty line, which run() skips.
    while (start <= text_.size()) {
      std::size_t end = text_.find('\n', start);
      if (end == std::string::npos) end = text_.size();
      std::string_view line(text_.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
  }

  RegistryHive run() {
    bool header = false;
    // `index_` is shared with hexBytes, which advances it over continuation lines; the loop then
    // resumes after them.
    for (index_ = 0; index_ < lines_.size(); ++index_) {
      const std::string_view line = trim(lines_[index_]);
      if (line.empty() || line.front() == ';') continue;
      // The first line that is neither blank nor a comment must be the header, spelled exactly. It
      // decides how textBytes reads string data given as hex.
      if (!header) {
        if (line == "REGEDIT4") {
          unicode_ = false;
        } else if (line == "Windows Registry Editor Version 5.00") {
          unicode_ = true;
        } else {
          fail("registry file header expected (REGEDIT4 or Windows Registry Editor Version 5.00)");
        }
        header = true;
      } else if (line.front() == '[') {
        keyLine(line);
      } else if (line.front() == '"' || line.front() == '@') {
        valueLine(line);
      } else {
        fail("key line [...], value line or comment expected");
      }
    }
    if (!header) {
      index_ = 0;
      fail("registry file header expected (REGEDIT4 or Windows Registry Editor Version 5.00)");
    }
    // The hive is moved out, so a Parser can run only once.
    return std::move(hive_);
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t'; }
  static std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
  }

  [[noreturn]] void fail(std::string_view what) const {
    base::raise(base::err::kInvalidFileFormat,
                std::string(file_) + ":" + std::to_string(index_ + 1) + ": " + std::string(what));
  }

  void keyLine(std::string_view line) {
    // The last bracket closes the key, so a name may contain one itself: "[HKCU\a]b]" names
    // "HKCU\a]b".
    const std::size_t close = line.rfind(']');
    if (close == std::string_view::npos || !trim(line.substr(close + 1)).empty())
      fail("']' expected at the end of the key line");
    std::string_view path = line.substr(1, close - 1);
    const bool remove = !path.empty() && path.front() == '-';
    if (remove) path.remove_prefix(1);
    const auto parts = components(path);
    if (parts.empty()) fail("key name expected between '[' and ']'");
    if (!rootByName(base::toUpper(parts.front())))
      fail("unknown root key '" + std::string(parts.front()) + "'");
    if (remove) {
      hive_.removeKey(path);
      // With no current key, value lines that follow a removal are rejected; `keyRemoved_` only
      // selects the message for that case.
      key_.reset();
      keyRemoved_ = true;
    } else {
      hive_.addKey(path);
      key_ = std::string(path);
    }
  }

  // A quoted text from `pos` (at the opening quote); `pos` ends after the closing one.
  std::string quoted(std::string_view line, std::size_t& pos) const {
    std::string out;
    for (std::size_t i = pos + 1; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        pos = i + 1;
        return out;
      }
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
        out += line[++i];
      } else {
        out += c;
      }
    }
    fail("closing '\"' missing");
  }

  // Only blanks or a comment may follow the data.
  void endOfData(std::string_view rest) const {
    rest = trim(rest);
    if (!rest.empty() && rest.front() != ';')
      fail("unexpected text after the value: '" + std::string(rest) + "'");
  }

  // `prefix` must be given in upper case, because only `s` is converted.
  static bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && base::toUpper(s.substr(0, prefix.size())) == prefix;
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // 1 to `maxDigits` hexadecimal digits, the whole of `s`.
  std::uint32_t hexNumber(std::string_view s, std::size_t maxDigits, std::string_view what) const {
    if (s.empty() || s.size() > maxDigits) fail(std::string(what) + " expected, found '" + std::string(s) + "'");
    std::uint32_t v = 0;
    for (const char c : s) {
      const int d = hexDigit(c);
      if (d < 0) fail(std::string(what) + " expected, found '" + std::string(s) + "'");
      // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 16 + 15 = 31. The
      // limit of at most 8 digits asked for by the callers keeps the result within 32 bits.
      v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
  }

  void valueLine(std::string_view line) {
    if (!key_) fail(keyRemoved_ ? "value line under a removed key" : "value line before any key");
    RegValue value;
    // Position 1 is just behind "@", which leaves the name empty and so means the default value; a
    // quoted name starts over at 0.
    std::size_t pos = 1;
    if (line.front() == '"') {
      pos = 0;
      value.name = quoted(line, pos);
    }
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] != '=') fail("'=' expected after the value name");
    std::string_view data = trim(line.substr(pos + 1));

    if (!data.empty() && data.front() == '"') {
      std::size_t p = 0;
      const std::string text = quoted(data, p);
      endOfData(data.substr(p));
      value.type = kRegSz;
      value.data.assign(text.begin(), text.end());
      // The terminating NUL counts as data: "abc" is stored as 4 bytes.
      value.data.push_back(0);
    } else if (!data.empty() && data.front() == '-') {
      endOfData(data.substr(1));
      // Returns without reaching setValue below. Removing a value that does not exist is no error.
      hive_.removeValue(*key_, value.name);
      return;
    } else if (startsWithNoCase(data, "DWORD:")) {
      std::string_view digits = data.substr(6);
      // The number ends at the first blank, tab or semicolon, so "dword:0a ; note" gives 10 and
      // the remainder must be a comment.
      const std::size_t end = digits.find_first_of(" \t;");
      if (end != std::string_view::npos) {
        endOfData(digits.substr(end));
        digits = digits.substr(0, end);
      }
      const std::uint32_t v = hexNumber(digits, 8, "dword value of 1 to 8 hexadecimal digits");
      value.type = kRegDword;
      // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
      value.data = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    } else if (startsWithNoCase(data, "HEX")) {
      std::string_view rest = data.substr(3);
      value.type = kRegBinary;
      if (!rest.empty() && rest.front() == '(') {
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos) fail("')' expected after the type of hex(...)");
        // The type number is itself hexadecimal: hex(b) is type 11, kRegQword. Plain hex keeps
        // kRegBinary.
        value.type = hexNumber(rest.substr(1, close - 1), 8, "value type in hexadecimal");
        rest.remove_prefix(close + 1);
      }
      if (rest.empty() || rest.front() != ':') fail("':' expected after hex");
      value.data = hexBytes(rest.substr(1));
      // String types are recoded, so the size a query reports counts UTF-8 bytes; all other types
      // keep the listed bytes.
      if (value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegMultiSz)
        value.data = textBytes(value.data);
    } else {
      fail("value data expected: \"text\", -, dword:, hex: or hex(N):");
    }
    hive_.setValue(*key_, std::move(value));
  }

  // Comma-separated bytes; a line ending in "\" goes on on the next line.
  std::vector<std::uint8_t> hexBytes(std::string_view first) {
    std::string list(trim(first));
    // Joins the pieces before splitting them: "01,02,\" followed by "  03" becomes "01,02,03". The
    // backslash is removed first, so the joined line can show whether yet another one follows.
    while (!list.empty() && list.back() == '\\') {
      list.pop_back();
      if (index_ + 1 >= lines_.size()) fail("continuation line missing after '\\'");
      ++index_;
      list += trim(lines_[index_]);
    }
    std::vector<std::uint8_t> out;
    std::string_view rest = trim(list);
    if (!rest.empty() && rest.back() == ',') rest.remove_suffix(1);  // before a continuation
    // An empty list is valid and gives a value without data.
    if (trim(rest).empty()) return out;
    for (;;) {
      const std::size_t comma = rest.find(',');
      // For the last item `comma` is npos and substr takes all that remains. An empty item between
      // two commas is rejected by hexNumber.
      const std::string_view item = trim(rest.substr(0, comma));
      out.push_back(static_cast<std::uint8_t>(hexNumber(item, 2, "byte of 1 or 2 hexadecimal digits")));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return out;
  }

  // The bytes of a string type as UTF-8: UTF-16LE in version 5 files, the 8-bit
  // code page in REGEDIT4 files. NUL characters are kept, so the data keeps its
  // terminator, or its lack of one.
  std::vector<std::uint8_t> textBytes(const std::vector<std::uint8_t>& raw) const {
    std::string text;
    if (unicode_) {
      // Reads two bytes per unit, low byte first; a single byte left at the end is ignored.
      for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        char32_t unit = raw[i] | (char32_t(raw[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < raw.size()) {
          const char32_t low = raw[i + 2] | (char32_t(raw[i + 3]) << 8);
          if (low >= 0xDC00 && low <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of 2 skips the low half; a high half without its partner is passed on
            // as it is.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
          }
        }
        base::appendUtf8(text, unit);
      }
    } else {
      text = base::cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }

  std::string_view file_;
  std::string text_;
  std::vector<std::string_view> lines_;
  std::size_t index_ = 0;
  bool unicode_ = true;
  // The path of the key that value lines belong to, as the file spells it; empty before the first
  // key line and after a removal.
  std::optional<std::string> key_;
  bool keyRemoved_ = false;
  RegistryHive hive_;
};

bool isValidUtf8(std::string_view s) {
  std::size_t len = 0;
  // A replacement character decoded from a single byte marks a bad sequence. One really present in
  // the text takes three bytes, so it is accepted.
  for (std::size_t i = 0; i < s.size(); i += len)
    if (base::decodeUtf8(s, i, len) == 0xFFFD && len == 1) return false;
  return true;
}

// The file's text as UTF-8, from its byte-order mark or, without one, as UTF-8
// when it is valid UTF-8 and as Windows-1252 otherwise.
std::string decodeFile(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    std::string out;
    // Starts behind the byte-order mark; surrogate pairs are joined as in textBytes.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      char32_t unit = static_cast<unsigned char>(bytes[i]) |
                      (char32_t(static_cast<unsigned char>(bytes[i + 1])) << 8);
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
        const char32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                             (char32_t(static_cast<unsigned char>(bytes[i + 3])) << 8);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          i += 2;
        }
      }
      base::appendUtf8(out, unit);
    }
    return out;
  }
  // Tested before isValidUtf8, because the mark is valid UTF-8 itself and would stay in front of
  // the header line, which then would not match.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (isValidUtf8(bytes)) return std::string(bytes);
  return base::cp1252ToUtf8(bytes);
}

}  // namespace

// ---- RegistryHive ----

bool RegistryHive::hasKey(std::string_view path) const { return keys_.count(normalise(path)) != 0; }

// The pointer leads into the hive and stays good only until that value or its key is removed or
// the hive is replaced.
const RegValue* RegistryHive::value(std::string_view keyPath, std::string_view name) const {
  const auto key = keys_.find(normalise(keyPath));
  if (key == keys_.end()) return nullptr;
  const auto v = key->second.values.find(base::toUpper(name));
  return v == key->second.values.end() ? nullptr : &v->second;
}

void RegistryHive::addKey(std::string_view path) {
  std::string prefix;
  const std::string full = normalise(path);
  for (std::string_view part : components(full)) {
    if (!prefix.empty()) prefix += '\\';
    prefix += part;
    // try_emplace leaves an existing key and its values alone. Adding "HKCU\A\B" makes sure of
    // three entries: the root, the root with A, and the full path.
    keys_.try_emplace(prefix);
  }
}

void RegistryHive::removeKey(std::string_view path) {
  const std::string key = normalise(path);
  if (key.empty()) return;
  // The separator tells subkeys from siblings: "K\A\X" lies below "K\A", but "K\A2" does not.
  const std::string below = key + '\\';
  // All paths that begin with `key` are adjacent in the map, but siblings can come between the key
  // and its subkeys: "K\A", "K\A2", "K\A\X", since "2" sorts before the backslash. The first path
  // without the prefix ends the search.
  for (auto it = keys_.lower_bound(key); it != keys_.end();) {
    if (it->first == key || it->first.compare(0, below.size(), below) == 0) {
      it = keys_.erase(it);
    } else if (it->first.compare(0, key.size(), key) == 0) {
      ++it;  // a sibling that shares the prefix ("KEY2"); the subkeys may follow it
    } else {
      break;
    }
  }
}

void RegistryHive::setValue(std::string_view keyPath, RegValue value) {
  addKey(keyPath);
  auto& values = keys_[normalise(keyPath)].values;
  // Only the map's key is upper-cased; value.name keeps the file's spelling. An existing value is
  // replaced whole, with its type and its name as now spelled.
  std::string upper = base::toUpper(value.name);
  values.insert_or_assign(std::move(upper), std::move(value));
}

void RegistryHive::removeValue(std::string_view keyPath, std::string_view name) {
  const auto key = keys_.find(normalise(keyPath));
  if (key != keys_.end()) key->second.values.erase(base::toUpper(name));
}

// ---- files and handles ----

RegistryHive parseRegistryText(std::string_view bytes, std::string_view fileName) {
  return Parser(fileName, decodeFile(bytes)).run();
}

void setRegistryFile(std::string_view path) {
  // Filled apart from the thread's state, so an exception while reading or parsing leaves the
  // current hive and its handles untouched.
  RegistryHive hive;
  if (!path.empty()) {
    std::optional<std::string> bytes;
    try {
      bytes = readFileBytes(path);
    } catch (const base::Error& e) {
      // No file: an installation that never wrote one, an empty hive.
      if (e.number() != base::err::kFileNotFound && e.number() != base::err::kPathNotFound) throw;
    }
    if (bytes) hive = parseRegistryText(*bytes, path);
  }
  auto& s = state();
  s.hive = std::move(hive);
  s.open.clear();
}

RegistryHive& registry() { return state().hive; }

long regOpenKey(RegHandle parent, std::string_view subKey, RegHandle& result) {
  // Set first, so that both failure returns leave 0.
  result = 0;
  const auto base = pathOf(parent);
  if (!base) return kRegInvalidHandle;
  // An empty `subKey` leaves only a trailing separator, which normalise drops, so the same key is
  // opened again under a new handle.
  const std::string path = normalise(*base + "\\" + std::string(subKey));
  auto& s = state();
  // A root opens even when the hive holds nothing under it; other keys must exist.
  if (!rootByName(path) && !s.hive.hasKey(path)) return kRegNotFound;
  result = s.next;
  s.next += 4;
  s.open.emplace(result, path);
  return kRegSuccess;
}

long regQueryValueInfo(RegHandle key, std::string_view valueName, std::uint32_t& type,
                       std::uint32_t& size) {
  const auto path = pathOf(key);
  if (!path) return kRegInvalidHandle;
  // A key that has left the hive since it was opened gives no value, so it reports kRegNotFound
  // and not an invalid handle. `type` and `size` are then unchanged.
  const RegValue* v = state().hive.value(*path, valueName);
  if (!v) return kRegNotFound;
  type = v->type;
  size = static_cast<std::uint32_t>(v->data.size());
  return kRegSuccess;
}

long regQueryValueData(RegHandle key, std::string_view valueName, std::span<std::uint8_t> buffer,
                       std::uint32_t& type, std::uint32_t& size) {
  const auto path = pathOf(key);
  if (!path) return kRegInvalidHandle;
  const RegValue* v = state().hive.value(*path, valueName);
  if (!v) return kRegNotFound;
  type = v->type;
  size = static_cast<std::uint32_t>(v->data.size());
  // Checked after `type` and `size` are set, so the caller learns the size to retry with. In a
  // larger buffer the bytes behind the data are not touched.
  if (buffer.size() < v->data.size()) return kRegMoreData;
  std::copy(v->data.begin(), v->data.end(), buffer.begin());
  return kRegSuccess;
}

long regCloseKey(RegHandle key) {
  if (rootByHandle(key)) return kRegSuccess;
  // erase returns how many entries went, so closing the same handle twice gives kRegInvalidHandle
  // the second time.
  return state().open.erase(key) ? kRegSuccess : kRegInvalidHandle;
}

}  // namespace os
