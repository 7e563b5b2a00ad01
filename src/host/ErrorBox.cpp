/*
 * Turns a caught error into a message box, with the number on the first line and the description
 * below it.
 */
#include "host/ErrorBox.h"

#include <string>

#include "acad/mGlobals.h"
#include "platform/ui/services.h"

namespace host {

void ShowErrorMessage(const base::Error& error) {
  const std::string text = "Erreur " + std::to_string(error.number()) + "\r\n" + error.description();
  ui::msgBox(text, user::Buttons::OK, user::Icon::Exclamation, acad::globals().AppTitle);
}

}  // namespace host
