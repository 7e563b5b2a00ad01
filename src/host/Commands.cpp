/*
 * Shows the host's own dialogs modally over the owner form, and reads LISP symbols through a
 * bridge that lives for one call.
 */
#include "host/Commands.h"

#include "host/VlaxObj.h"
#include "host/fmAbout.h"
#include "host/fmHelpHidden.h"
#include "host/fmOwner.h"
#include "platform/ui/instance.h"

namespace host {

std::string GetLispVariable(std::string_view symbolName) {
  VlaxObj vl;
  return vl.GetLispSymbol(symbolName).toText();
}

void RunHelpCommand() { ui::instance<fmHelpHidden>().showModal(&Owner()); }

void RunAboutCommand() { ui::instance<fmAbout>().showModal(&Owner()); }

}  // namespace host
