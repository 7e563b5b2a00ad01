// Languages, messages and dialog translation: the language files of the
// language folder, the current language (remembered in the settings file under
// "Lng"), numbered messages, and the captions of a dialog and its controls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

namespace lang {

// Rebuilds Languages from the files of LanguageFolder whose path ends in "LNG"
// (any case), in listing order, then SetLanguage(CurrentLanguage's name). An
// empty LanguageFolder becomes the program's folder + "\Languages". A folder
// that does not exist raises 76. When no file counts, Languages stays as it was.
void LoadLanguages();

// The first language of that display name (exact) becomes current, else the
// first language; its name is written under "Lng". Errors are ignored.
void SetLanguage(std::string_view name);

// The text of message id in the current language file ("" when it has none).
// A language file that cannot be opened raises.
std::string GetLngString(std::int32_t id);

// Gives the dialog and each control that has a caption the text of
// "<form key>_me" and "<form key>_<n>" (n its position among all controls) in
// the current language file; an empty form key means the dialog's name. With
// writeFlag set, records the dialog into the file instead: missing keys are
// appended and empty ones filled with the dialog's caption and, when the
// current language is designLanguage (ignoring case), the controls' captions,
// else empty texts. A step that fails leaves its caption as it was.
void TranslateForm(ui::Form& frm, std::string_view formKey, bool writeFlag,
                   std::string_view designLanguage);

}  // namespace lang
