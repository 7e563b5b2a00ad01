/*
 * Offers help in two ways and hides the dialog with either: local help goes out as an F1 key sent
 * to the form, the web page as an address handed to acad::ShellOpen. Activation itself takes the
 * F1 way, with the same two steps as the local help button.
 */
#include "host/fmHelp.h"

#include "host/FormKeys.h"
#include "host/WebAddresses.h"
#include "host/fmAbout.h"
#include "acad/mFunc.h"
#include "lang/mLanguage.h"
#include "platform/ui/instance.h"
#include "platform/ui/services.h"

namespace host {

fmHelp::fmHelp()
    : ui::Form(DialogDesign("fmHelp", "Aide ")
                   .fixed()
                   .closes(ui::CloseBox::Hide)
                   .client(4320, 1200)
                   .centre()),
      BtnHelp(*this, "BtnHelp", {120, 360, 1275, 375}, "Aide local"),
      Command1(*this, "Command1", {1515, 360, 1275, 375}, "Site Web"),
      cmdOK(*this, "cmdOK", {2910, 360, 1275, 375}, "Annuler") {
  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  BtnHelp.onClick = [this] { BtnHelp_Click(); };
  Command1.onClick = [this] { Command1_Click(); };
  cmdOK.onClick = [this] { cmdOK_Click(); };
}

// Not translated: only the icon and message 101 after the built-in caption.
void fmHelp::Form_Load() {
  setIcon(ui::instance<fmAbout>().icon());
  // The message is added to the caption the form already has, so a second run on the same instance
  // would add it twice.
  setCaption(caption() + lang::GetLngString(101));
}

void fmHelp::Form_Activate() {
  ui::sendKeys(*this, "{F1}");
  hide();
}

void fmHelp::BtnHelp_Click() {
  ui::sendKeys(*this, "{F1}");
  hide();
}

void fmHelp::Command1_Click() {
  hide();
  acad::ShellOpen(HelpPageAddress());
}

void fmHelp::cmdOK_Click() { hide(); }

}  // namespace host
