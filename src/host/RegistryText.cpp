/*
 * Reads registry values as text in two queries, the first for type and size, the second for the
 * data. Failures along the way end in an empty text.
 */
#include "host/RegistryText.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace host {

std::string RegGetString(os::RegHandle hKeyRoot, std::string_view subKey,
                         std::string_view valueName) {
  // Stays 0 if the open fails; its result is not tested, as the query on that handle then fails.
  os::RegHandle key = 0;
  os::regOpenKey(hKeyRoot, subKey, key);
  std::string text = RegQueryStringValue(key, valueName);
  os::regCloseKey(key);
  return text;
}

std::string RegQueryStringValue(os::RegHandle hKey, std::string_view valueName) {
  std::uint32_t type = os::kRegNone;
  std::uint32_t size = 0;
  if (os::regQueryValueInfo(hKey, valueName, type, size) != os::kRegSuccess) return {};
  if (type != os::kRegSz && type != os::kRegBinary) return {};

  std::vector<std::uint8_t> buffer(size);
  std::uint32_t dataType = type;
  std::uint32_t dataSize = size;
  if (os::regQueryValueData(hKey, valueName, buffer, dataType, dataSize) != os::kRegSuccess)
    return {};
  // Keeps no more than the second query reports, which may be less than the size first announced.
  buffer.resize(std::min<std::size_t>(buffer.size(), dataSize));

  if (type == os::kRegSz) {
    const auto nul = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
    return std::string(buffer.begin(), nul);
  }
  // Missing bytes count as 0. Bytes 34 12 (hex) give 0x1234, so "4660"; FF FF gives "-1"; an empty
  // value gives "0".
  const std::uint16_t low = buffer.size() > 0 ? buffer[0] : 0;
  const std::uint16_t high = buffer.size() > 1 ? buffer[1] : 0;
  return std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))));
}

}  // namespace host
