// The replacement dialog's list of inserted blocks (one selection of every
// block's references per definition) on a drawing already loaded: against the
// number of definitions (blocks-N: N blocks, 10 references) and the number of
// references (refs-N: N references of one block, N lines, 202 blocks).
#include <filesystem>
#include <string>

#include "acad/mFunc.h"
#include "acad/mGlobals.h"
#include "road.h"

namespace {

namespace fs = std::filesystem;

void insertedNames(benchmark::State& state, const char* kind) {
  const fs::path in = road::drawing(kind, static_cast<int>(state.range(0)));
  if (in.empty()) return state.SkipWithError("no drawing");
  road::Session session("", fs::temp_directory_path());
  auto drawing = cad::Drawing::load(in.string());
  acad::globals().AcadDoc = drawing;
  const int blocks = drawing->Blocks().Count();
  std::size_t found = 0;
  for ([[maybe_unused]] auto _ : state) {
    const acad::NameList names = acad::GetInsertedBlockNames();
    found = names ? names->size() : 0;
    benchmark::DoNotOptimize(found);
  }
  acad::globals().AcadDoc = nullptr;
  state.counters["blocks"] = blocks;
  state.counters["inserted"] = static_cast<double>(found);
  state.counters["us_per_block"] =
      benchmark::Counter(static_cast<double>(blocks) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

void BM_InsertedNamesByBlocks(benchmark::State& state) { insertedNames(state, "blocks"); }
void BM_InsertedNamesByReferences(benchmark::State& state) { insertedNames(state, "refs"); }

void Blocks(benchmark::internal::Benchmark* b) {
  for (int n = 2000; n <= 32000; n *= 2) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_InsertedNamesByBlocks)->Apply(Blocks);
BENCHMARK(BM_InsertedNamesByReferences)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
