// The key-value scan on arbitrary file content and keys: reads and both write
// rules must end in a value or a base::Error, never a crash, and a write must
// leave a file that reads back the value just stored.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/thread_state.h"
#include "lang/keyvalue.h"

namespace {

// One file per process, removed at exit.
struct Scratch {
  std::string path =
      (std::filesystem::temp_directory_path() / ("quill_fuzz_kv_" + std::to_string(::getpid()))).string();
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

const std::string& scratchFile() {
  static const Scratch scratch;
  return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // First byte: the operation; then the key up to the first NUL, the rest the file.
  const unsigned op = static_cast<unsigned char>(input[0]) % 4;
  std::string_view rest = input.substr(1);
  const std::size_t nul = rest.find('\0');
  const std::string key(rest.substr(0, nul == std::string_view::npos ? 0 : nul));
  const std::string_view content = nul == std::string_view::npos ? rest : rest.substr(nul + 1);
  { std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc) << content; }

  base::ThreadScope scope;
  try {
    switch (op) {
      case 0: lang::IniKeyValue(key, scratchFile(), false, ""); break;
      case 1: lang::LngKeyValue(key, scratchFile(), false, ""); break;
      case 2: {
        lang::IniKeyValue(key, scratchFile(), true, "fuzz value");
        const std::string back = lang::IniKeyValue(key, scratchFile(), false, "");
        // A printable key that is not all blanks must read back what was stored
        // (others may hold a line end, or characters the 8-bit file lacks).
        bool printable = key.find_first_not_of(' ') != std::string::npos;
        for (const char c : key) printable = printable && c >= 0x20 && c <= 0x7E;
        if (printable && back != "fuzz value") std::abort();
        break;
      }
      case 3: lang::LngKeyValue(key, scratchFile(), true, "fuzz value"); break;
    }
  } catch (const base::Error&) {
  }
  return 0;
}
