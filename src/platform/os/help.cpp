#include "platform/os/help.h"

#include <filesystem>
#include <string>

#include "platform/user/user.h"

namespace os {

namespace {
// The system builds its paths with "\"; here both separators are accepted.
std::filesystem::path nativePath(std::string_view file) {
  std::string p(file);
  for (char& c : p)
    if (c == '\\') c = '/';
  return std::filesystem::path(p);
}
}  // namespace

void showHelp(std::string_view file, long context) {
  std::error_code ec;
  const bool missing = file.empty() || !std::filesystem::is_regular_file(nativePath(file), ec);
  if (user::User* u = user::currentOrNull()) u->transcript().help(file, context, missing);
}

}  // namespace os
