// The help viewer: opens a help file at a help context (0: its default topic).
#pragma once

#include <string_view>

namespace os {

// Writes `help "file" CONTEXT` to the transcript, with ` missing` after it when
// the file does not exist: the viewer reports that, not the caller.
void showHelp(std::string_view file, long context);

}  // namespace os
