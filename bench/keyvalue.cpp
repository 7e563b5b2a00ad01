// The key-value scan: a read that has to go to the last line of the largest file
// the scan accepts, and the settings-table save at the end of the public object's
// life (155 writes, each reading and rewriting the settings file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/thread_state.h"
#include "lang/ParamTable.h"
#include "lang/keyvalue.h"
#include "lang/lang_state.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const char* name) {
  const fs::path dir = fs::temp_directory_path() / "quill_bench";
  fs::create_directories(dir);
  return dir / name;
}

void BM_ReadLastKeyOf32767Lines(benchmark::State& state) {
  const fs::path file = scratch("long.lng");
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 1; i < 32767; ++i) out << "msg_" << i << "=Texte du message num\xE9ro " << i << "\r\n";
    out << "Last=found\r\n";
  }
  base::ThreadScope scope;
  for ([[maybe_unused]] auto _ : state) {
    benchmark::DoNotOptimize(lang::LngKeyValue("Last", file.string(), false, ""));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
  fs::remove(file);
}
BENCHMARK(BM_ReadLastKeyOf32767Lines)->Unit(benchmark::kMillisecond);

void BM_SaveParamTable(benchmark::State& state) {
  const fs::path file = scratch("Tarnwickstole.ini");
  base::ThreadScope scope;
  lang::state().SettingsFile = file.string();
  { std::ofstream(file, std::ios::binary) << "Lng=Fran\xE7" "ais\r\n"; }
  lang::LoadParamTable();
  for (int r = 0; r < lang::kParamTableRows; ++r)
    for (int c = 0; c < lang::kParamTableColumns; ++c) lang::ParamTable()[r][c] = std::to_string(r * c);
  lang::SaveParamTable();  // the first save appends the keys; later ones rewrite
  for ([[maybe_unused]] auto _ : state) lang::SaveParamTable();
  fs::remove(file);
}
BENCHMARK(BM_SaveParamTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
