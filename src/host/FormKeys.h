// Each dialog's form key (the prefix of its texts in the language files) and
// its help context (the help topic F1 opens): 100000 + 100 x the form key for
// the dialogs that have a topic of their own, 0 for the others.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

namespace host {

struct FormIdentity {
  std::string_view name;
  std::string_view tag;
  long helpContextID;
};

inline constexpr FormIdentity kFormIdentities[] = {
    {"fmAbout", "001", 100100},      {"fmAttFormat", "002", 100200},
    {"fmAttSet", "003", 100300},     {"fmBMessage", "004", 100400},
    {"fmExtract", "006", 100600},    {"fmLabels", "009", 100900},
    {"fmParamIns", "010", 101000},   {"fmReInsert", "011", 101100},
    {"fmReplace", "012", 101200},    {"fmHelp", "007", 0},
    {"fmHelpHidden", "008", 0},      {"fmOwner", "", 0},
};

// The identity of the dialog of that name (exact), if it is one of the system's.
constexpr std::optional<FormIdentity> formIdentity(std::string_view dialog) {
  for (const auto& id : kFormIdentities)
    if (id.name == dialog) return id;
  return std::nullopt;
}

// The form key and help context of a dialog of the system; for the design of
// its form ("" and 0 for an unknown name).
constexpr std::string_view formKey(std::string_view dialog) {
  const auto id = formIdentity(dialog);
  return id ? id->tag : std::string_view{};
}
constexpr long helpContextOf(std::string_view dialog) {
  const auto id = formIdentity(dialog);
  return id ? id->helpContextID : 0;
}

// The start of a system dialog's design: its name and built-in caption, with
// the form key and help context of the table above.
inline ui::FormDesign DialogDesign(std::string_view dialog, std::string caption) {
  return ui::FormDesign(std::string(dialog), std::move(caption))
      .key(std::string(formKey(dialog)))
      .help(helpContextOf(dialog));
}

}  // namespace host
