// Texts assembled at run time from character codes, so that they do not stand
// whole in the program.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

namespace host {

// The characters of the codes (Windows-1252, 0 to 255), lowest index first, as
// UTF-8. A code outside 0 .. 255 raises 5.
std::string CharCodesToString(std::span<const int> codes);
inline std::string CharCodesToString(std::initializer_list<int> codes) {
  return CharCodesToString(std::span<const int>(codes.begin(), codes.size()));
}

}  // namespace host
