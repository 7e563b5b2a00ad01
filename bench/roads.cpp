// The three commands' whole roads from the drawing on disk, on drawings written
// by ezdxf (N references of A with two attributes each, N lines, 200 other
// blocks): the replacement (load, block lists, select all, replace with the
// attribute copy, save), the extraction (load, pick, select all, write the block
// data file) and the re-insertion of an N-row data file (load, block list, read
// the file, insert, save).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "acad/mGlobals.h"
#include "exchange/fmExtract.h"
#include "exchange/mExchange.h"
#include "platform/ui/instance.h"
#include "replace/fmReplace.h"
#include "replace/mReplace.h"
#include "road.h"

namespace {

namespace fs = std::filesystem;

fs::path outFolder() {
  fs::path dir = fs::temp_directory_path() / "quill-bench-roads";
  fs::create_directories(dir);
  return dir;
}

void BM_Replace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path in = road::drawing("refs", n);
  if (in.empty()) return state.SkipWithError("no drawing");
  const fs::path out = outFolder() / "replaced.dxf";
  road::measure(state, in, [&](road::Leftovers& left) {
    left.keep(std::make_shared<road::Session>(
        "choose lstDestination A\nchoose CboBlocReplacer B\n"
        "check ChkAttSet\nclick BtnAttSet\n"
        "row ListView1 1\nchoose Combo2 REF\nrow ListView1 2\nchoose Combo2 NUM\nclick OKButton\n"
        "click BtnReplace\nanswer OK\nclick BtnClose\n",
        outFolder()));
    auto drawing = left.keep(cad::Drawing::load(in.string()));
    acad::globals().AcadDoc = drawing;
    replace::RunReplaceCommand();
    drawing->save(out.string());
    return ui::instance<replace::fmReplace>().LblNbrSelected.caption() == std::to_string(n);
  });
  fs::remove(out);
}

void BM_Extract(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path in = road::drawing("refs", n);
  if (in.empty()) return state.SkipWithError("no drawing");
  const std::string first = road::fileText(fs::path(in).replace_extension(".handle"));
  const fs::path out = outFolder() / "extracted.txt";
  road::measure(state, in, [&](road::Leftovers& left) {
    left.keep(std::make_shared<road::Session>("click BtnNew\npick " + first + "click OKButton\n" +
                                                  "window -100,-100 1000,100000\n"
                                                  "click BtnSave\nfile extracted.txt\nclick BtnClose\n",
                                              outFolder()));
    fs::remove(out);
    auto drawing = left.keep(cad::Drawing::load(in.string()));
    acad::globals().AcadDoc = drawing;
    ui::instance<exchange::fmExtract>().showModal(nullptr);
    return fs::exists(out);
  });
  fs::remove(out);
}

void BM_ReInsert(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path in = road::drawing("refs", n);
  if (in.empty()) return state.SkipWithError("no drawing");
  const fs::path data = fs::path(in).replace_extension(".txt");
  const fs::path out = outFolder() / "reinserted.dxf";
  road::measure(state, in, [&](road::Leftovers& left) {
    auto session = left.keep(std::make_shared<road::Session>(
        "choose Combo1 B\nclick BtnData\nfile \"" + data.string() +
            "\"\nclick BtnInsert\nanswer OK\nclick BtnClose\n",
        outFolder()));
    auto drawing = left.keep(cad::Drawing::load(in.string()));
    acad::globals().AcadDoc = drawing;
    exchange::RunReInsertCommand();
    drawing->save(out.string());
    return session->transcript().find("Reinsertion de blocs effectu") != std::string::npos;
  });
  fs::remove(out);
}

// On a machine shared with others the best of a few runs is the steady figure.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
  b->Repetitions(3)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
}
BENCHMARK(BM_Replace)->Apply(Sizes);
BENCHMARK(BM_Extract)->Apply(Sizes);
BENCHMARK(BM_ReInsert)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
