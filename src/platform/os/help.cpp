/*
 * Records a help request in the current user's transcript, noting whether the file is missing;
 * without a current user nothing is recorded.
 */
#include "platform/os/help.h"

#include <filesystem>
#include <string>

#include "platform/os/filesystem.h"
#include "platform/user/user.h"

namespace os {

void showHelp(std::string_view file, long context) {
  std::error_code ec;
  const bool missing = file.empty() || !std::filesystem::is_regular_file(nativePath(file), ec);
  if (user::User* u = user::currentOrNull()) u->transcript().help(file, context, missing);
}

}  // namespace os
