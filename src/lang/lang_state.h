// The module state of the language files and the settings file, one set per
// user-interface thread: the settings file's path, the language files found and
// the language in use.
#pragma once

#include <string>
#include <vector>

#include "base/thread_state.h"

namespace lang {

// A language file: its display name (its ":Language" value) and its full path.
struct LanguageInfo {
  std::string Name;
  std::string Path;
};

struct LangState {
  std::string SettingsFile;             // DataFolder + "\" + AppName + ".ini"
  LanguageInfo CurrentLanguage;         // the default file of every language lookup
  std::vector<LanguageInfo> Languages;  // in the order of the folder listing
  std::string LanguageFolder;           // DataFolder, or the program's "Languages" folder
};

// The state of the current thread.
inline LangState& state() { return base::thread().slot<LangState>(); }

}  // namespace lang
