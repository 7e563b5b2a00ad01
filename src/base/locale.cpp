// Provisional: replaced by the exact implementation.
#include "base/locale.h"

namespace base {
Locale Locale::fromOption(std::string_view option) {
  if (option == ",") return Locale(',', "");
  return Locale('.', std::string(option == "." ? "" : option));
}
Locale Locale::fromEnvironment() { return Locale(); }
}  // namespace base
