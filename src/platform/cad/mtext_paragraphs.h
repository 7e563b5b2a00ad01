// The paragraphs of an MTEXT's contents as plain text, for single-line texts: the
// formatting codes go, their visible characters stay.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cad {

// Split at \P. \~ is a space; \\, \{ and \} are the character; braces are dropped;
// \A \C \c \F \f \H \p \Q \T \W go with their argument up to ';'; the toggles
// \L \l \O \o \K \k go alone; a stack \Sa^b; \Sa/b; \Sa#b; reads a/b. Anything else
// (\U+ escapes, %% codes) is kept as written. Works on the file's bytes: every code
// is ASCII.
std::vector<std::string> mtextParagraphs(std::string_view contents);

}  // namespace cad
