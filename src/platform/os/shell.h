// The shell's "open" of a web address or document.
#pragma once

#include <string>
#include <string_view>

namespace os {

// The program that opens targets ("" = none, the default): run with the target
// as its one argument, never through a shell command line.
void setOpener(std::string program);
const std::string& opener();

// Writes `open "target"` to the transcript, then runs the opener when one is
// set. Never reports a failure.
void shellOpen(std::string_view target);

}  // namespace os
