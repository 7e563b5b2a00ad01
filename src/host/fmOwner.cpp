/*
 * Runs one command when the form is activated, chosen by the global command code, after the form
 * has hidden itself. Codes 4 and 5 call the help and about commands directly; the others are
 * looked up among the registered commands, and a code without an entry there does nothing.
 */
#include "host/fmOwner.h"

#include <array>
#include <string_view>

#include "acad/mGlobals.h"
#include "base/compare.h"
#include "host/Commands.h"
#include "host/Registration.h"
#include "platform/ui/instance.h"

namespace host {

fmOwner::fmOwner()
    : ui::Form(ui::FormDesign("fmOwner", "Boîte de dialogue")
                   .borderless()
                   .closes(ui::CloseBox::None)
                   .outer(1, 1)) {
  onActivate = [this] { Form_Activate(); };
}

void fmOwner::Form_Activate() {
  hide();
  constexpr std::array<std::string_view, 6> kCodes = {"0", "1", "2", "3", "4", "5"};
  const std::string& code = acad::globals().CommandCode;
  for (const std::string_view c : kCodes) {
    if (!base::equalsExact(code, c)) continue;
    if (c == "4") {
      RunHelpCommand();
    } else if (c == "5") {
      RunAboutCommand();
    } else if (const auto* run = registeredCommand(c)) {
      (*run)();
    }
    return;
  }
}

fmOwner& Owner() { return ui::instance<fmOwner>(); }

}  // namespace host
