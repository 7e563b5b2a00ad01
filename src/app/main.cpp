// quillarven: plays the CAD host's start-up routine on a DXF drawing. It loads
// the drawing, gives it a Visual LISP world whose QVL101 holds the command code,
// creates the public object and calls Exec, runs the script's further exec and
// release lines, releases the object and saves the drawing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "base/error.h"
#include "base/locale.h"
#include "base/thread_state.h"
#include "host/CallerCheck.h"
#include "host/ProductInfo.h"
#include "host/TWObj0100.h"
#include "platform/cad/drawing.h"
#include "platform/lisp/visual_lisp.h"
#include "platform/os/filesystem.h"
#include "platform/os/registry.h"
#include "platform/os/shell.h"
#include "platform/ui/services.h"
#include "platform/user/script.h"
#include "platform/user/terminal.h"
#include "platform/user/transcript.h"
#include "platform/user/user.h"
#include "exchange/mExchange.h"
#include "labels/mLabels.h"
#include "replace/mReplace.h"

namespace app {
namespace {

constexpr const char* kProgram = "quillarven";

// A failure that ends the run with a message and status 1.
struct RunFailure {
  std::string message;
};

// Every command subsystem wires its entry and dialogs into the host's dispatch.
void registerCommands() {
  replace::Register();
  labels::Register();
  exchange::Register();
}

std::string registryFile(const Options& o) {
  if (o.registry) return *o.registry;
  if (const char* env = std::getenv("TARNWICKSTOLE_REGISTRY"); env && *env) return env;
  return os::moduleFolder() + "/../etc/tarnwickstole/registry.reg";
}

void warnUnknownCommand(const std::string& command) {
  std::cerr << kProgram << ": warning: '" << command
            << "' is no command code or name; it is passed on as the code and runs nothing\n";
}

// The start-up reads its data folder from the registry; when it cannot, it shows
// an error box about a file that it then misses. This says why, naming the file.
// (The key is the one the start-up reads: the maker's, the product's, its version.)
void reportDataFolder(const std::string& registry) {
  std::error_code ec;
  if (!std::filesystem::exists(registry, ec)) {
    std::cerr << kProgram << ": the registry file " << registry
              << " does not exist, so the data folder is unknown (see --registry)\n";
    return;
  }
  const std::string key = "HKEY_LOCAL_MACHINE\\Software\\" + std::string(host::kCompanyName) + "\\" +
                          std::string(host::kProductName) + "\\" + std::to_string(host::kVersionMajor) +
                          "." + std::to_string(host::kVersionMinor);
  const os::RegValue* value = os::registry().value(key, "InstallPath");
  if (!value) {
    std::cerr << kProgram << ": the registry file " << registry
              << " names no data folder (no value \"InstallPath\" under [" << key << "])\n";
    return;
  }
  std::string folder(value->data.begin(), value->data.end());
  while (!folder.empty() && folder.back() == '\0') folder.pop_back();
  if (!std::filesystem::is_directory(os::nativePath(folder), ec))
    std::cerr << kProgram << ": the data folder " << folder << " that the registry file " << registry
              << " names does not exist\n";
}

// The engine's message names the file and line; a bare classic error gets the path.
std::string describe(const base::Error& e, const std::string& path) {
  std::string d = e.description();
  if (d.empty()) d = "error " + std::to_string(e.number());
  if (d.find(path) == std::string::npos) d = path + ": " + d;
  return d;
}

// Runs the command and ends the program; raises what ends it otherwise.
[[noreturn]] void run(const Options& o) {
  std::ofstream transcriptFile;
  if (o.transcript) {
    transcriptFile.open(*o.transcript, std::ios::binary | std::ios::trunc);
    if (!transcriptFile) throw RunFailure{"cannot write the transcript " + *o.transcript};
  }
  // At the terminal the person sees everything in the view: the transcript goes
  // only where --transcript says.
  user::Transcript transcript =
      o.transcript ? user::Transcript(transcriptFile)
      : o.script   ? user::Transcript(std::cout)
                   : user::Transcript::forTerminal(std::cout);

  // The user and the LISP world outlive the thread state, which refers to both.
  std::unique_ptr<user::LineUser> person;
  if (o.script) {
    person = user::ScriptUser::fromFile(*o.script, transcript);
  } else {
    person = std::make_unique<user::TerminalUser>(std::cin, std::cout, transcript);
  }
  // A top-level `exec` takes the command names as the command line does.
  person->setCodeOf([](const std::string& word) {
    bool known = false;
    std::string code = commandCode(word, &known);
    if (!known) warnUnknownCommand(word);
    return code;
  });
  auto lisp = std::make_shared<lisp::VisualLisp>(lisp::splitInterfaceNames(o.vlInterfaces));

  base::ThreadScope scope;
  try {
    base::thread().locale =
        o.locale ? base::Locale::fromOption(*o.locale) : base::Locale::fromEnvironment();
  } catch (const base::Error&) {
    throw UsageError("--locale: '" + o.locale.value_or("") + "' is no decimal separator or locale");
  }
  user::setCurrent(person.get());

  const std::string registry = registryFile(o);
  bool readable = true;
  try {
    os::setRegistryFile(registry);
  } catch (const base::Error& e) {
    if (e.number() == base::err::kInvalidFileFormat) throw RunFailure{describe(e, registry)};
    // Unreadable: the start-up then finds no data folder and shows its error box.
    std::cerr << kProgram << ": the registry file " << registry << " cannot be read ("
              << e.description() << "), so the data folder is unknown\n";
    os::setRegistryFile("");
    readable = false;
  }
  if (readable) reportDataFolder(registry);
  if (o.snapshots) ui::setSnapshotFolder(*o.snapshots);
  if (o.opener) os::setOpener(*o.opener);

  cad::DrawingPtr drawing;
  try {
    drawing = cad::Drawing::load(o.drawing);
  } catch (const base::Error& e) {
    throw RunFailure{"cannot read the drawing: " + describe(e, o.drawing)};
  }
  for (const std::string& w : drawing->warnings()) std::cerr << kProgram << ": warning: " << w << "\n";
  if (o.aperture) drawing->setAperture(*o.aperture);
  drawing->setInterfaceProvider([lisp](std::string_view id) -> base::ObjectPtr {
    base::ObjectPtr found;
    base::attempt([&] { found = lisp->interfaceObject(id); });
    return found;
  });

  registerCommands();

  cad::DocumentPtr document = drawing;
  std::optional<host::TWObj0100> object;
  auto exec = [&](const std::string& code) {
    lisp->setSymbol("QVL101", base::Value(code));
    if (!object) object.emplace();
    double check = host::kCallerCheck;
    object->Exec(document, check);
  };

  exec(o.code);
  for (;;) {
    const user::TopLevelAction next = person->topLevel();
    if (next.kind == user::TopLevelAction::Kind::End) break;
    if (next.kind == user::TopLevelAction::Kind::Exec) {
      exec(next.code);
    } else {
      object.reset();
    }
  }
  object.reset();

  // In place, a drawing that the run left as it was is not rewritten.
  if (o.output || drawing->modified()) {
    const std::string target = o.output.value_or(o.drawing);
    try {
      drawing->save(target);
    } catch (const base::Error& e) {
      throw RunFailure{"cannot save the drawing: " + describe(e, target)};
    }
  }
  // Saved and released: what is left is memory, which the system takes back whole
  // and faster than freeing the drawing's records one by one.
  if (transcriptFile.is_open()) transcriptFile.close();
  std::exit(0);
}

}  // namespace
}  // namespace app

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const app::Options options = app::parseOptions(args);
    if (options.help) {
      std::cout << app::usage();
      return 0;
    }
    if (!options.knownCommand) app::warnUnknownCommand(options.command);
    app::run(options);
  } catch (const app::UsageError& e) {
    std::cerr << app::kProgram << ": " << e.what() << "\nTry 'quillarven --help'.\n";
    return 2;
  } catch (const app::RunFailure& e) {
    std::cerr << app::kProgram << ": " << e.message << "\n";
    return 1;
  } catch (const user::ScriptError& e) {
    std::cerr << app::kProgram << ": " << e.what() << "\n";
    return 1;
  } catch (const base::Error& e) {
    std::cerr << app::kProgram << ": error " << e.number() << ": " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << app::kProgram << ": internal error: " << e.what() << "\n";
    return 1;
  }
}
