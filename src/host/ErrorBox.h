// The error box of the start-up: what a failed Exec shows instead of telling
// its caller.
#pragma once

#include "base/error.h"

namespace host {

// "Erreur <number>" CR LF <description>; OK, exclamation, titled AppTitle.
void ShowErrorMessage(const base::Error& error);

}  // namespace host
