// The hidden owner dialog: the owner window of every modal dialog, and the
// dispatcher of the command code when the start-up shows it.
#pragma once

#include "platform/ui/form.h"

namespace host {

class fmOwner : public ui::Form {
 public:
  fmOwner();

  // Hides itself, then runs the command of CommandCode: "0" to "5", compared
  // exactly; any other code runs nothing.
  void Form_Activate();
};

// The default instance, which owns every modal dialog.
fmOwner& Owner();

}  // namespace host
