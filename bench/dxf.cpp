// The drawing engine on a large drawing: 30,000 references of ten blocks with two
// attributes each, and 30,000 lines. Load and save throughput, selection of one
// block name across the drawing, the block-name lists (walk the block table and
// select each name), and the peak memory of the process.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <string>

#include "base/thread_state.h"
#include "base/value.h"
#include "platform/cad/drawing.h"

namespace {

// Divided by kBlocks, this gives 3,000 references to each block, the figure the one-name
// selections count.
constexpr int kReferences = 30000;
constexpr int kLines = 30000;
constexpr int kBlocks = 10;

// An R2000 drawing that defines the blocks BLK0 .. BLK9 and holds nothing else.
std::string emptyDrawing() {
  std::string s;
  // Starts above the fixed handles 1, 2 and 10 written below, so no generated handle repeats one
  // of them.
  int handle = 0x100;
  // Appends one DXF group, the code on one line and its value on the next. Codes are padded to
  // three characters, so 0 becomes two spaces and a 0; the size test keeps the unsigned
  // subtraction from wrapping on longer codes.
  auto tag = [&](int code, const std::string& v) {
    std::string c = std::to_string(code);
    s += std::string(c.size() < 3 ? 3 - c.size() : 0, ' ') + c + "\n" + v + "\n";
  };
  // Gives the next handle in hexadecimal and moves on. The twelve records take 100 to 10B, and the
  // blocks' contents end at 141, below the FFFF seed in the header.
  auto h = [&] {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", handle++);
    return std::string(buf);
  };
  // The comma operator runs these calls from left to right, so the groups land in the text in the
  // order they are read here.
  tag(0, "SECTION"), tag(2, "HEADER"), tag(9, "$ACADVER"), tag(1, "AC1015"), tag(9, "$HANDSEED"), tag(5, "FFFF");
  tag(0, "ENDSEC");
  tag(0, "SECTION"), tag(2, "TABLES");
  tag(0, "TABLE"), tag(2, "LAYER"), tag(5, "2"), tag(100, "AcDbSymbolTable"), tag(70, "1");
  tag(0, "LAYER"), tag(5, "10"), tag(330, "2"), tag(100, "AcDbSymbolTableRecord"), tag(100, "AcDbLayerTableRecord");
  tag(2, "0"), tag(70, "0"), tag(62, "7"), tag(6, "Continuous"), tag(0, "ENDTAB");
  // The 12 is the two layouts plus the ten blocks, written out: it does not follow kBlocks.
  tag(0, "TABLE"), tag(2, "BLOCK_RECORD"), tag(5, "1"), tag(100, "AcDbSymbolTable"), tag(70, "12");
  std::vector<std::string> names{"*Model_Space", "*Paper_Space"};
  for (int b = 0; b < kBlocks; ++b) names.push_back("BLK" + std::to_string(b));
  // Record handles are kept by index, because each block and its contents name their record as
  // owner in group 330.
  std::vector<std::string> records;
  for (const auto& n : names) {
    records.push_back(h());
    tag(0, "BLOCK_RECORD"), tag(5, records.back()), tag(330, "1"), tag(100, "AcDbSymbolTableRecord");
    tag(100, "AcDbBlockTableRecord"), tag(2, n);
  }
  tag(0, "ENDTAB"), tag(0, "ENDSEC");
  tag(0, "SECTION"), tag(2, "BLOCKS");
  for (std::size_t i = 0; i < names.size(); ++i) {
    tag(0, "BLOCK"), tag(5, h()), tag(330, records[i]), tag(100, "AcDbEntity"), tag(8, "0");
    // Indexes 0 and 1 are the layouts. From 2 on, the flag 2 says that the block holds attribute
    // definitions, which are written below.
    tag(100, "AcDbBlockBegin"), tag(2, names[i]), tag(70, i >= 2 ? "2" : "0");
    tag(10, "0.0"), tag(20, "0.0"), tag(30, "0.0"), tag(3, names[i]), tag(1, "");
    if (i >= 2) {
      tag(0, "CIRCLE"), tag(5, h()), tag(330, records[i]), tag(100, "AcDbEntity"), tag(8, "0");
      tag(100, "AcDbCircle"), tag(10, "0.0"), tag(20, "0.0"), tag(30, "0.0"), tag(40, "1.0");
      for (const char* t : {"NUM", "TYPE"}) {
        tag(0, "ATTDEF"), tag(5, h()), tag(330, records[i]), tag(100, "AcDbEntity"), tag(8, "0");
        tag(100, "AcDbText"), tag(10, "1.0"), tag(20, "0.0"), tag(30, "0.0"), tag(40, "0.5"), tag(1, "default");
        tag(100, "AcDbAttributeDefinition"), tag(3, t), tag(2, t), tag(70, "0");
      }
    }
    tag(0, "ENDBLK"), tag(5, h()), tag(330, records[i]), tag(100, "AcDbEntity"), tag(8, "0");
    tag(100, "AcDbBlockEnd");
  }
  tag(0, "ENDSEC"), tag(0, "SECTION"), tag(2, "ENTITIES"), tag(0, "ENDSEC"), tag(0, "EOF");
  return s;
}

// The large drawing's DXF text, made once through the engine itself.
const std::string& largeDrawing() {
  // Built on the first call and kept until the process ends, so later callers share one text and
  // can hold a reference to it.
  static const std::string text = [] {
    // BM_Load asks for the text before opening a scope of its own, so the build opens one here.
    base::ThreadScope scope;
    auto d = cad::Drawing::fromText(emptyDrawing(), "large.dxf");
    auto& ms = d->ModelSpace();
    for (int i = 0; i < kReferences; ++i) {
      // Reference 201 falls in column 1, row 1, at (10, 10), and uses BLK1. As 200 is a multiple
      // of kBlocks, a column holds a single block name.
      const int column = i % 200, row = i / 200;  // a grid of 200 references a row
      auto ref = ms.InsertBlock({double(column) * 10, double(row) * 10, 0}, "BLK" + std::to_string(i % kBlocks),
                                1, 1, 1, 0);
      // Both attributes of a reference get the same value, V201 for reference 201, which no other
      // reference has.
      const base::Value atts = ref->call("GetAttributes", {});
      for (const auto& a : atts.toArray()) a.toObject()->set("TextString", base::Value("V" + std::to_string(i)));
    }
    for (int i = 0; i < kLines; ++i) ms.AddLine({double(i), 0, 0}, {double(i), 5, 0});
    return d->text();
  }();
  return text;
}

// The peak is the high mark of the whole process, given in kilobytes on Linux. It never falls, so
// it also covers building the text and any benchmark run earlier.
void reportMemory(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024;
  state.counters["drawing_MB"] = double(largeDrawing().size()) / (1024 * 1024);
}

void BM_Load(benchmark::State& state) {
  // Fetched before the loop, so that building the text is not timed.
  const std::string& text = largeDrawing();
  base::ThreadScope scope;
  double heap = 0;
  for ([[maybe_unused]] auto _ : state) {
    // Read while no drawing of this loop is alive: the previous one was freed at the end of its
    // iteration, and that freeing is timed too.
    const std::size_t before = mallinfo2().uordblks;
    auto d = cad::Drawing::fromText(text, "large.dxf");
    heap = double(mallinfo2().uordblks - before) / (1024 * 1024);
    benchmark::DoNotOptimize(d.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["loaded_heap_MB"] = heap;  // what one loaded drawing holds, its text included
  reportMemory(state);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_SaveUnchanged(benchmark::State& state) {
  base::ThreadScope scope;
  // Loading stays outside the loop; only turning the untouched drawing back into text is timed.
  auto d = cad::Drawing::fromText(largeDrawing(), "large.dxf");
  for ([[maybe_unused]] auto _ : state) {
    std::string out = d->text();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeDrawing().size()));
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);

// Every record rewritten from its groups: each reference is given a new rotation.
void BM_SaveAllChanged(benchmark::State& state) {
  base::ThreadScope scope;
  auto d = cad::Drawing::fromText(largeDrawing(), "large.dxf");
  // The edits are made once, before the timed loop, so each iteration writes the same changed
  // drawing.
  auto set = d->SelectionSets().Add("all");
  set->Select(5, {});
  for (int i = 0; i < set->Count(); ++i) set->Item(i)->set("Color", base::Value(std::int32_t(1)));
  for ([[maybe_unused]] auto _ : state) {
    std::string out = d->text();
    benchmark::DoNotOptimize(out.data());
  }
  // The rate counts the bytes of the text before the edits, not those of the output.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeDrawing().size()));
}
BENCHMARK(BM_SaveAllChanged)->Unit(benchmark::kMillisecond);

void BM_SelectOneName(benchmark::State& state) {
  base::ThreadScope scope;
  auto d = cad::Drawing::fromText(largeDrawing(), "large.dxf");
  auto set = d->SelectionSets().Add("SS1");
  // Codes and values pair by position: group 100 with AcDbEntity, group 2 with the block name.
  const cad::Filter filter{{100, 2}, {base::Value("AcDbEntity"), base::Value("BLK3")}};
  for ([[maybe_unused]] auto _ : state) {
    // Emptied first, so that the count after the loop is that of a single selection.
    set->Clear();
    set->Select(5, filter);
  }
  state.counters["selected"] = set->Count();
}
BENCHMARK(BM_SelectOneName)->Unit(benchmark::kMicrosecond);

void BM_SelectPattern(benchmark::State& state) {
  base::ThreadScope scope;
  auto d = cad::Drawing::fromText(largeDrawing(), "large.dxf");
  auto set = d->SelectionSets().Add("SS1");
  // The brackets make the name a wildcard that matches only BLK3, so the result equals
  // BM_SelectOneName's and the times show the cost of matching a pattern.
  const cad::Filter filter{{100, 2}, {base::Value("AcDbEntity"), base::Value("BLK[3]")}};
  for ([[maybe_unused]] auto _ : state) {
    set->Clear();
    set->Select(5, filter);
  }
  state.counters["selected"] = set->Count();
}
BENCHMARK(BM_SelectPattern)->Unit(benchmark::kMillisecond);

// The block lists: every non-layout block, and those a selection finds.
void BM_BlockNameLists(benchmark::State& state) {
  base::ThreadScope scope;
  auto d = cad::Drawing::fromText(largeDrawing(), "large.dxf");
  int inserted = 0;
  for ([[maybe_unused]] auto _ : state) {
    // Adding and deleting the set are part of the timed work; the deletion leaves the name free
    // for the next iteration.
    auto set = d->SelectionSets().Add("sTemp");
    // Reset on each pass, so the counter reports one walk and not the sum of all.
    inserted = 0;
    auto& blocks = d->Blocks();
    for (int i = 0; i < blocks.Count(); ++i) {
      const cad::BlockEntry b = blocks.Item(i);
      // Skipping the layouts leaves BLK0 to BLK9, so a pass makes ten selections and, as each has
      // references, counts ten.
      if (b.IsLayout || b.IsXRef) continue;
      set->Clear();
      set->Select(5, cad::Filter{{100, 2}, {base::Value("AcDbEntity"), base::Value(b.Name)}});
      if (set->Count() > 0) ++inserted;
    }
    set->Delete();
  }
  state.counters["inserted_blocks"] = inserted;
}
BENCHMARK(BM_BlockNameLists)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
