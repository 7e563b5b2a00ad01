// The registry: a hive read from a .reg text file, behind calls shaped like the
// host system's (open a key to a handle, query a value's type and size, then its
// data, close). Handles are 32-bit numbers; failures return a status, never raise.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace os {

using RegHandle = std::uint32_t;

// Root keys, with the host system's handle numbers.
inline constexpr RegHandle kHKeyClassesRoot = 0x80000000u;
inline constexpr RegHandle kHKeyCurrentUser = 0x80000001u;
inline constexpr RegHandle kHKeyLocalMachine = 0x80000002u;
inline constexpr RegHandle kHKeyUsers = 0x80000003u;
inline constexpr RegHandle kHKeyCurrentConfig = 0x80000005u;

// Value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegDwordBigEndian = 5;
inline constexpr std::uint32_t kRegLink = 6;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

// Status codes of the calls.
inline constexpr long kRegSuccess = 0;
inline constexpr long kRegNotFound = 2;       // no such key or value
inline constexpr long kRegInvalidHandle = 6;  // not an open key
inline constexpr long kRegMoreData = 234;     // the buffer is too small

// One value: its type and its data. String types (1, 2, 7) hold UTF-8 text with
// its terminating NUL (two for a multi-string), whatever the file's encoding.
struct RegValue {
  std::string name;  // as the file spells it; "" for the default value
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

// Keys by full path ("HKEY_LOCAL_MACHINE\Software\..."); key and value names
// are matched ignoring case.
class RegistryHive {
 public:
  bool hasKey(std::string_view path) const;
  // Null when the key or the value does not exist; "" names the default value.
  const RegValue* value(std::string_view keyPath, std::string_view name) const;

  // Creates the key and its parents.
  void addKey(std::string_view path);
  // Removes the key and everything below it.
  void removeKey(std::string_view path);
  // Creates the key when needed.
  void setValue(std::string_view keyPath, RegValue value);
  void removeValue(std::string_view keyPath, std::string_view name);

  bool empty() const noexcept { return keys_.empty(); }

 private:
  struct Key {
    std::map<std::string, RegValue> values;  // by upper-cased name
  };
  std::map<std::string, Key> keys_;  // by upper-cased, normalised path
};

// Reads the text of a .reg file: "REGEDIT4" (8-bit, Windows-1252) or "Windows
// Registry Editor Version 5.00" (UTF-16LE with its byte-order mark, or UTF-8).
// `fileName` only names the file in messages. Raises 321 "file:line: what" for
// anything malformed.
RegistryHive parseRegistryText(std::string_view bytes, std::string_view fileName);

// The hive of the current thread comes from this file. A missing file (or an
// empty path) gives an empty hive; an unreadable or malformed one raises, and the
// hive is then left as it was. Open handles are closed.
void setRegistryFile(std::string_view path);
// The current thread's hive (empty until a file is set).
RegistryHive& registry();

// Opens `subKey` under an open key or a root ("Software\Orvelle\..."; empty
// components are skipped). On failure `result` is 0.
long regOpenKey(RegHandle parent, std::string_view subKey, RegHandle& result);
// The first query: the value's type and the size of its data in bytes.
long regQueryValueInfo(RegHandle key, std::string_view valueName, std::uint32_t& type,
                       std::uint32_t& size);
// The second query: the data into `buffer`. `size` gets the data's size, also
// when the buffer is too small, in which case nothing is copied (kRegMoreData).
long regQueryValueData(RegHandle key, std::string_view valueName, std::span<std::uint8_t> buffer,
                       std::uint32_t& type, std::uint32_t& size);
// Closing a root key does nothing and succeeds.
long regCloseKey(RegHandle key);

}  // namespace os
