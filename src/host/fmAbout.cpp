#include "host/fmAbout.h"

#include <string>

#include "acad/mFunc.h"
#include "acad/mGlobals.h"
#include "base/error.h"
#include "host/FormKeys.h"
#include "host/ProductInfo.h"
#include "host/SetupForm.h"
#include "host/WebAddresses.h"
#include "lang/lang_state.h"
#include "lang/mLanguage.h"

namespace host {
namespace {

// A drop-down combo whose text the user can also type.
ui::Design EditableCombo() {
  ui::Design d;
  d.style = ui::ComboStyle::Editable;
  return d;
}

// A message for the about box's own texts. When the language file cannot be
// read at all the text stays empty, so the box still opens.
std::string MessageOrEmpty(int id) {
  std::string text;
  base::attempt([&] { text = lang::GetLngString(id); });
  return text;
}

}  // namespace

std::string LegalNoticeLine() {
  std::string line(kLegalNoticePrefix);
  line.append(kLegalCopyright).append(" ").append(kCompanyName);
  return line;
}

fmAbout::fmAbout()
    : ui::Form(DialogDesign("fmAbout", "A propos de ")
                   .fixed()
                   .closes(ui::CloseBox::Hide)
                   .client(6000, 4200)
                   .centre()
                   .withIcon("Tarnwickstole.ico")),
      Combo1(*this, "Combo1", {240, 3540, 2415, 315}, {}, EditableCombo()),
      Label6(*this, "Label6", {240, 3240, 2415, 255}, "Choisir la langue"),
      Label1(*this, "Label1", {240, 240, 5520, 375}, "Tarnwickstole"),
      Label2(*this, "Label2", {240, 690, 5520, 255}),
      Label3(*this, "Label3", {240, 1005, 5520, 255}),
      Text1(*this, "Text1", {240, 1365, 5520, 1575}, std::string(kAgreementText)),
      BtnWeb(*this, "BtnWeb", {2880, 3510, 1335, 375}, "Site Web"),
      OKButton(*this, "OKButton", {4425, 3510, 1335, 375}, "OK"),
      Line2(*this, "Line2", 240, 3075, 5760, 3075) {
  onLoad = [this] { Form_Load(); };
  Combo1.onClick = [this] { Combo1_Click(); };
  Combo1.onChange = [this] { Combo1_Change(); };
  BtnWeb.onClick = [this] { BtnWeb_Click(); };
  OKButton.onClick = [this] { OKButton_Click(); };
}

void fmAbout::Form_Load() {
  SetupForm(*this);
  Combo1.clear();
  for (const auto& language : lang::state().Languages) Combo1.addItem(language.Name);
  RefreshTexts();
}

void fmAbout::RefreshTexts() {
  const auto& g = acad::globals();
  Combo1.setText(lang::state().CurrentLanguage.Name);
  Label1.setCaption(g.AppTitle);
  Label2.setCaption(LegalNoticeLine());
  Label3.setCaption(MakerSiteAddress());
  setCaption(MessageOrEmpty(54) + g.AppTitle);
  Label6.setCaption(MessageOrEmpty(128));
}

void fmAbout::ChooseLanguage() {
  lang::SetLanguage(Combo1.text());
  lang::TranslateForm(*this, tag(), false, "");
  RefreshTexts();
}

void fmAbout::Combo1_Click() { ChooseLanguage(); }

void fmAbout::Combo1_Change() { ChooseLanguage(); }

void fmAbout::BtnWeb_Click() {
  hide();
  // The display name goes into the address as it stands: the opener gets the
  // address as one argument, never through a shell command line.
  acad::ShellOpen(ProductPageAddress() + lang::state().CurrentLanguage.Name);
}

void fmAbout::OKButton_Click() { hide(); }

}  // namespace host
