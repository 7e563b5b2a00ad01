/*
 * Finds the language files, selects one of them and applies its texts to dialogs. Loading rebuilds
 * the list and then selects by name, which sets the path that later message and caption lookups
 * use by default. Selection and translation run in guarded steps, so one failure does not stop the
 * next step.
 */
#include "lang/mLanguage.h"

#include <string>

#include "base/compare.h"
#include "base/cp1252.h"
#include "base/error.h"
#include "lang/keyvalue.h"
#include "lang/lang_state.h"
#include "platform/os/filesystem.h"
#include "platform/ui/control.h"

namespace lang {
namespace {

// The "LNG" rule: the last three characters of the full path, upper-cased. A
// name ending in "lng" without a dot counts too; "x.lng.bak" does not.
bool IsLanguageFile(std::string_view path) {
  // Works in characters so that the cut never falls inside a multi-byte letter.
  const std::size_t count = base::charCount(path);
  if (count < 3) return false;
  return base::toUpper(path.substr(base::utf8Offset(path, count - 3))) == "LNG";
}

}  // namespace

void LoadLanguages() {
  auto& s = state();
  // The folder found is stored, so later calls reuse it.
  if (s.LanguageFolder.empty()) s.LanguageFolder = os::moduleFolder() + "\\Languages";
  std::size_t n = 0;
  for (const std::string& path : os::listFiles(s.LanguageFolder)) {
    if (!IsLanguageFile(path)) continue;
    // The first counted file drops the list of an earlier call.
    s.Languages.resize(n + 1);
    s.Languages[n].Path = path;
    s.Languages[n].Name = LngKeyValue(":Language", path, false, "");
    ++n;
  }
  // Selects by name because the rebuilt list may hold the same language at another position or
  // path.
  SetLanguage(s.CurrentLanguage.Name);
}

void SetLanguage(std::string_view name) {
  auto& s = state();
  base::ResumeNext on;
  for (const auto& language : s.Languages) {
    if (!base::equalsExact(language.Name, name)) continue;
    on([&] { s.CurrentLanguage = language; });
    on([&] { IniKeyValue("Lng", "", true, s.CurrentLanguage.Name); });
    // The first exact match wins, even if one of its guarded steps failed.
    return;
  }
  const auto first = [&]() -> const LanguageInfo& {
    // With no languages, this error is caught by both steps below, so the current language and the
    // stored name stay unchanged.
    if (s.Languages.empty()) base::raise(base::err::kSubscript);
    return s.Languages.front();
  };
  on([&] { s.CurrentLanguage = first(); });
  on([&] { IniKeyValue("Lng", "", true, first().Name); });
}

std::string GetLngString(std::int32_t id) {
  return LngKeyValue("msg_" + std::to_string(id), "", false, "");
}

void TranslateForm(ui::Form& frm, std::string_view formKey, bool writeFlag,
                   std::string_view designLanguage) {
  base::ResumeNext on;
  const std::string key(formKey.empty() ? std::string_view(frm.name()) : formKey);
  on([&] { frm.setCaption(LngKeyValue(key + "_me", "", writeFlag, frm.caption())); });
  const auto& controls = frm.controls();
  // The index also counts controls without a caption, so adding, removing or moving any control
  // shifts the keys of those after it.
  for (std::size_t n = 0; n < controls.size(); ++n) {
    ui::Control& control = *controls[n];
    if (!control.hasCaption()) continue;
    on([&] {
      const bool designed = base::equalsIgnoreCase(state().CurrentLanguage.Name, designLanguage);
      // The recorded text matters only when writing. Outside the design language it is empty,
      // which leaves a key with no value, ready to be filled later.
      const std::string recorded = designed ? control.caption() : std::string();
      control.setCaption(LngKeyValue(key + "_" + std::to_string(n), "", writeFlag, recorded));
    });
  }
}

}  // namespace lang
