// The hidden dialog of the help command: shown, it opens the help file at its
// default topic through F1 and hides itself again.
#pragma once

#include "platform/ui/form.h"

namespace host {

class fmHelpHidden : public ui::Form {
 public:
  fmHelpHidden();

  void Form_Activate();
};

}  // namespace host
