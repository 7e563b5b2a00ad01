#include "host/SetupForm.h"

#include "acad/mGlobals.h"
#include "base/compare.h"
#include "base/cp1252.h"
#include "base/error.h"
#include "host/fmAbout.h"
#include "lang/mLanguage.h"
#include "platform/ui/instance.h"

namespace host {

void SetupForm(ui::Form& frm) {
  base::ResumeNext on;
  // The toolkit needs no initialisation of its common controls and keeps what
  // is drawn on a form by itself, so the first two steps have nothing to do.
  on([&] { frm.setIcon(ui::instance<fmAbout>().icon()); });
  on([&] { lang::TranslateForm(frm, frm.tag(), false, ""); });
  on([&] {
    const auto& g = acad::globals();
    const std::string_view head = base::utf8Left(frm.caption(), base::charCount(g.AppName));
    if (!base::equalsExact(head, g.AppName)) frm.setCaption(g.AppTitle + " : " + frm.caption());
  });
  on([&] {
    for (ui::Control* control : frm.controls())
      if (control->hasHelpContext()) control->setHelpContextID(frm.helpContextID());
  });
}

}  // namespace host
