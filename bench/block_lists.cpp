// The block lists against the number of block definitions: drawings of 2,000 to
// 32,000 blocks (written by ezdxf) with 10 references, loaded from disk, each
// dialog that lists the block names opened and closed.
#include <filesystem>
#include <memory>
#include <string>

#include "acad/mGlobals.h"
#include "exchange/mExchange.h"
#include "labels/mLabels.h"
#include "platform/ui/instance.h"
#include "replace/fmReplace.h"
#include "replace/mReplace.h"
#include "road.h"

namespace {

namespace fs = std::filesystem;

template <typename Command>
void openAndClose(benchmark::State& state, const char* script, Command command) {
  const fs::path in = road::drawing("blocks", static_cast<int>(state.range(0)));
  if (in.empty()) return state.SkipWithError("no drawing");
  road::measure(state, in, [&](road::Leftovers& left) {
    left.keep(std::make_shared<road::Session>(script, fs::temp_directory_path()));
    auto drawing = left.keep(cad::Drawing::load(in.string()));
    acad::globals().AcadDoc = drawing;
    command();
    return true;
  });
  state.counters["blocks"] = static_cast<double>(state.range(0));
}

void BM_ReplaceLists(benchmark::State& state) {
  openAndClose(state, "click BtnClose\n", [] { replace::RunReplaceCommand(); });
}
void BM_ReInsertList(benchmark::State& state) {
  openAndClose(state, "click BtnClose\n", [] { exchange::RunReInsertCommand(); });
}
void BM_LabelsList(benchmark::State& state) {
  openAndClose(state, "click OKButton\n", [] { labels::RunLabelsCommand(); });
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n = 2000; n <= 32000; n *= 2) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ReplaceLists)->Apply(Sizes);
BENCHMARK(BM_ReInsertList)->Apply(Sizes);
BENCHMARK(BM_LabelsList)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
