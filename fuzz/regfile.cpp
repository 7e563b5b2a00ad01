// The .reg reader on arbitrary bytes: a hive or a base::Error naming the line,
// never a crash or a hang.
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "base/thread_state.h"
#include "platform/os/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  base::ThreadScope scope;
  try {
    const os::RegistryHive hive =
        os::parseRegistryText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.reg");
    (void)hive.value("HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0", "InstallPath");
  } catch (const base::Error& e) {
    if (e.description().rfind("fuzz.reg:", 0) != 0) __builtin_trap();
  }
  return 0;
}
