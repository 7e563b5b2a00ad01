// The block replacement from load to save: a drawing of N references of A (two
// attributes each) replaced by B through the dialog, with the attribute mapping
// on, then saved. Reports the references per second and the process's peak
// resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "acad/acad.h"
#include "acad/mGlobals.h"
#include "base/thread_state.h"
#include "lang/lang_state.h"
#include "platform/cad/drawing.h"
#include "platform/ui/instance.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"
#include "replace/fmReplace.h"
#include "replace/mReplace.h"

namespace {

const std::filesystem::path kSource = std::filesystem::path(__FILE__).parent_path().parent_path();

// A (NUM, TYPE) and B (REF, NUM) are defined in the fixture; N references of A
// with distinct values are added through the engine.
std::string MakeDrawing(int n) {
  auto d = cad::Drawing::load((kSource / "tests/replace/fixtures/blocks.dxf").string());
  for (int i = 0; i < n; ++i) {
    auto ref = d->ModelSpace().InsertBlock({double(i % 200) * 3, double(i / 200) * 3, 0}, "A",
                                           1 + (i % 3), 1, 1, 0.01 * (i % 100));
    auto atts = acad::GetAttributes(ref);
    acad::SetTextString(atts[0], base::Value("N" + std::to_string(i)));
    acad::SetTextString(atts[1], base::Value("T" + std::to_string(i % 7)));
  }
  return d->text();
}

constexpr const char* kScript =
    "choose lstDestination A\n"
    "choose CboBlocReplacer B\n"
    "check ChkAttSet\nclick BtnAttSet\n"
    "row ListView1 1\nchoose Combo2 REF\nrow ListView1 2\nchoose Combo2 NUM\nclick OKButton\n"
    "click BtnReplace\nanswer OK\nclick BtnClose\n";

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_ReplaceLoadToSave(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dxf = MakeDrawing(n);
  const std::string out =
      (std::filesystem::temp_directory_path() / ("quill-bench-replace-" + std::to_string(n) + ".dxf"))
          .string();
  for (auto _ : state) {
    base::ThreadScope scope;
    acad::globals().AppName = "Tarnwickstole";
    acad::globals().AppTitle = "Tarnwickstole 1.0";
    lang::state().CurrentLanguage = {"Français", (kSource / "data/01-Francais.LNG").string()};
    std::ostringstream sink;
    user::Transcript transcript(sink);
    user::ScriptUser script(kScript, "bench.script", kSource.string(), transcript);
    user::setCurrent(&script);

    auto drawing = cad::Drawing::fromText(dxf, "bench.dxf");
    acad::globals().AcadDoc = drawing;
    replace::RunReplaceCommand();
    drawing->save(out);
    user::setCurrent(nullptr);
    if (ui::instance<replace::fmReplace>().LblNbrSelected.caption() != std::to_string(n))
      state.SkipWithError("not every reference was selected");
  }
  std::filesystem::remove(out);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["dxf_MB"] = static_cast<double>(dxf.size()) / (1024.0 * 1024.0);
  state.counters["peak_rss_MB"] = PeakMegabytes();
}

BENCHMARK(BM_ReplaceLoadToSave)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
