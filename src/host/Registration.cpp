/*
 * Keeps two tables per thread, one from command code to action and one from dialog name to release
 * function. Subsystems fill them through the register functions, and the lookups hand back
 * pointers into them. Registering a key again replaces its earlier entry.
 */
#include "host/Registration.h"

#include <map>
#include <string>

#include "base/error.h"
#include "base/thread_state.h"

namespace host {
namespace {

struct Registrations {
  // The transparent comparator lets a string_view be looked up without building a string first.
  std::map<std::string, std::function<void()>, std::less<>> commands;
  std::map<std::string, std::function<void()>, std::less<>> dialogReleases;
};

Registrations& registrations() { return base::thread().slot<Registrations>(); }

const std::function<void()>* find(const std::map<std::string, std::function<void()>, std::less<>>& m,
                                  std::string_view key) {
  const auto it = m.find(key);
  // An empty function counts as not registered, so a non-null result can be called without a
  // further test.
  return it == m.end() || !it->second ? nullptr : &it->second;
}

}  // namespace

void registerCommand(std::string_view code, std::function<void()> run) {
  if (code != "0" && code != "1" && code != "2" && code != "3") base::raise(base::err::kInvalidCall);
  registrations().commands[std::string(code)] = std::move(run);
}

void registerDialogRelease(std::string_view dialog, std::function<void()> release) {
  registrations().dialogReleases[std::string(dialog)] = std::move(release);
}

const std::function<void()>* registeredCommand(std::string_view code) {
  return find(registrations().commands, code);
}

const std::function<void()>* registeredDialogRelease(std::string_view dialog) {
  return find(registrations().dialogReleases, dialog);
}

}  // namespace host
