// Texts read from the registry. Nothing is raised: every failure gives "".
#pragma once

#include <string>
#include <string_view>

#include "platform/os/registry.h"

namespace host {

// Opens subKey under the root, reads the value with RegQueryStringValue and
// closes the key. A key that does not exist makes the read fail: "".
std::string RegGetString(os::RegHandle hKeyRoot, std::string_view subKey,
                         std::string_view valueName);

// A string value up to its first NUL; a binary value as the decimal text of a
// signed 16-bit integer made of at most its first two bytes, low byte first;
// "" for every other type (expandable strings and numbers too) and failures.
std::string RegQueryStringValue(os::RegHandle hKey, std::string_view valueName);

}  // namespace host
