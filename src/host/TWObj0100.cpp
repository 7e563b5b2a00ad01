/*
 * Carries a command from the public object to the owner form. The first object on a thread runs
 * Main once; Exec checks the caller's number, fills the thread's global and language state, reads
 * the command code from LISP and shows the owner form modally. Later steps build on earlier ones:
 * the names give the registry key, the key gives the data folder, and the folder gives the
 * settings and help paths. Destroying the object saves the settings table and releases dialogs.
 */
#include "host/TWObj0100.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "acad/mGlobals.h"
#include "base/error.h"
#include "base/thread_state.h"
#include "host/CallerCheck.h"
#include "host/CharCodes.h"
#include "host/Commands.h"
#include "host/ErrorBox.h"
#include "host/ProductInfo.h"
#include "host/Registration.h"
#include "host/RegistryText.h"
#include "host/fmHelp.h"
#include "host/fmOwner.h"
#include "lang/ParamTable.h"
#include "lang/keyvalue.h"
#include "lang/lang_state.h"
#include "lang/mLanguage.h"
#include "platform/os/registry.h"
#include "platform/ui/instance.h"
#include "platform/ui/services.h"

namespace host {
namespace {

// Held in the thread's slot rather than in the object, so later objects on the same thread find
// mainRan already set.
struct StartupState {
  bool mainRan = false;
};

void StartUp(cad::DocumentPtr& xDoc) {
  auto& g = acad::globals();
  auto& l = lang::state();
  const std::string version = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);

  // Set before the command code is read below, because the LISP bridge connects through this
  // document's application.
  g.AcadDoc = xDoc;
  g.AppName = std::string(kProductName);
  g.AppTitle = g.AppName + " " + version;
  ui::setAppTitle(g.AppName);

  // "Software\Orvelle\"
  g.RegistryKeyPrefix =
      CharCodesToString({83, 111, 102, 116, 119, 97, 114, 101, 92, 79, 114, 118, 101, 108, 108, 101, 92});
  // "InstallPath"
  const std::string installPath = CharCodesToString({73, 110, 115, 116, 97, 108, 108, 80, 97, 116, 104});
  // The key is the prefix, the product name, a backslash and the version, which is "1.0" for major
  // 1 and minor 0. A failed read leaves the folder empty.
  g.DataFolder =
      RegGetString(os::kHKeyLocalMachine, g.RegistryKeyPrefix + g.AppName + "\\" + version, installPath);

  const std::string ini = std::string(1, '.') + 'i' + 'n' + 'i';
  const std::string chm = std::string(1, '.') + 'c' + 'h' + 'm';
  l.SettingsFile = g.DataFolder + "\\" + g.AppName + ini;
  ui::setHelpFile(g.DataFolder + "\\" + g.AppName + chm);
  l.LanguageFolder = g.DataFolder;

  l.CurrentLanguage.Name = lang::IniKeyValue("Lng", "", false, "");
  lang::LoadLanguages();

  // "QVL" + "101"
  g.CommandCode = GetLispVariable(CharCodesToString({81, 86, 76}) + "101");

  lang::LoadParamTable();

  // Blocks until the owner form is hidden, so Exec returns only after the command is over.
  Owner().showModal(nullptr);
}

}  // namespace

void Main() {
  // Clears the pending error state and sets errors to be ignored: nothing to
  // keep here, since errors are exceptions.
}

TWObj0100::TWObj0100() {
  auto& s = base::thread().slot<StartupState>();
  if (!s.mainRan) {
    // Set before the call, so Main is not started a second time even if it fails.
    s.mainRan = true;
    Main();
  }
}

TWObj0100::~TWObj0100() {
  base::ResumeNext on;
  on([] { lang::SaveParamTable(); });
  // fmAbout, fmAttSet and fmHelpHidden live as long as the thread.
  constexpr std::array<std::string_view, 9> kReleased = {
      "fmAttFormat", "fmLabels",   "fmParamIns", "fmReplace", "fmExtract",
      "fmReInsert",  "fmBMessage", "fmHelp",     "fmOwner"};
  // Each release is its own guarded step, so one failure does not keep the remaining dialogs from
  // being released. The host's own two are released directly, the others through the registration
  // table.
  for (const std::string_view dialog : kReleased) {
    on([&] {
      if (dialog == "fmHelp") {
        ui::release<fmHelp>();
      } else if (dialog == "fmOwner") {
        ui::release<fmOwner>();
      } else if (const auto* release = registeredDialogRelease(dialog)) {
        (*release)();
      }
    });
  }
}

void TWObj0100::Exec(cad::DocumentPtr& xDoc, double& Value) {
  if (!PassesCallerCheck(Value)) return;
  try {
    StartUp(xDoc);
  } catch (const base::Error& e) {
    ShowErrorMessage(e);
  }
}

}  // namespace host
