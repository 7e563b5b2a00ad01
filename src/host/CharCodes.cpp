/*
 * Builds a UTF-8 text from character codes by collecting them as single bytes and converting the
 * whole string once.
 */
#include "host/CharCodes.h"

#include "base/cp1252.h"
#include "base/error.h"

namespace host {

std::string CharCodesToString(std::span<const int> codes) {
  std::string bytes;
  bytes.reserve(codes.size());
  for (const int code : codes) {
    // Checked before the cast, which would otherwise wrap 256 to 0.
    if (code < 0 || code > 255) base::raise(base::err::kInvalidCall);
    bytes.push_back(static_cast<char>(static_cast<unsigned char>(code)));
  }
  return base::cp1252ToUtf8(bytes);
}

}  // namespace host
