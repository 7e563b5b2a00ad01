// The host's own commands and the reading of the command code.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The value of a Visual LISP symbol as text, through a bridge made for this one
// read. A value that is no text nor number (an array) raises 13.
std::string GetLispVariable(std::string_view symbolName);

// Code "4": opens the help file at its default topic through fmHelpHidden.
void RunHelpCommand();
// Code "5": the about box, until the user closes it.
void RunAboutCommand();

}  // namespace host
