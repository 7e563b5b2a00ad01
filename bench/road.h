// What the whole-road benchmarks share: drawings written by ezdxf into the build
// tree on first use, the command run in-process with a scripted user, and the
// figures each road reports (time per MB, the ratio to reading the file's bytes,
// the peak resident memory over the file's size). As in the program, which ends
// once the drawing is saved, freeing the run's drawing and dialogs is not timed.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acad/mGlobals.h"
#include "base/thread_state.h"
#include "lang/lang_state.h"
#include "platform/cad/drawing.h"
#include "platform/os/large_block.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"

namespace road {

namespace fs = std::filesystem;

inline const fs::path kSource = QUILL_SOURCE_DIR;
inline const fs::path kDrawings = QUILL_BENCH_DRAWINGS;

// The drawing make_drawings.py writes for (kind, n), written when missing.
inline fs::path drawing(const std::string& kind, int n) {
  fs::path path = kDrawings / (kind + "-" + std::to_string(n) + ".dxf");
  if (fs::exists(path)) return path;
  fs::create_directories(kDrawings);
  const fs::path partial = kDrawings / (kind + "-" + std::to_string(n) + ".part.dxf");
  const std::string cmd = std::string(QUILL_PYTHON) + " " +
                          (kSource / "bench/make_drawings.py").string() + " " + kind + " " +
                          std::to_string(n) + " " + partial.string();
  if (std::system(cmd.c_str()) != 0) return {};
  // The side files keep the partial name's stem; give them the final one.
  for (const char* ext : {".txt", ".handle"}) {
    fs::path side = partial;
    side.replace_extension(ext);
    if (fs::exists(side)) fs::rename(side, fs::path(path).replace_extension(ext));
  }
  fs::rename(partial, path);
  return path;
}

inline std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Seconds to read the file's bytes in one sized read, best of five. The bytes
// go where the engine puts a file's: a block of the heap's size would move the
// heap's threshold for mappings, and so change how the roads measured after it
// use memory.
inline double readSeconds(const fs::path& path) {
  double best = 1e9;
  const auto size = static_cast<std::size_t>(fs::file_size(path));
  const os::LargeBlock bytes(std::max<std::size_t>(size, 1));
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    benchmark::DoNotOptimize(bytes.data());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// One command's run as the program makes it: a thread state, the French
// language, a scripted user whose relative paths are taken from `folder`.
class Session {
 public:
  Session(const std::string& script, const fs::path& folder)
      : transcript_(sink_), user_(script, "bench.script", folder.string(), transcript_) {
    acad::globals().AppName = "Tarnwickstole";
    acad::globals().AppTitle = "Tarnwickstole 1.0";
    lang::state().CurrentLanguage = {"Français", (kSource / "data/01-Francais.LNG").string()};
    user::setCurrent(&user_);
  }
  ~Session() { user::setCurrent(nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::string transcript() const { return sink_.str(); }

 private:
  base::ThreadScope scope_;
  std::ostringstream sink_;
  user::Transcript transcript_;
  user::ScriptUser user_;
};

// The process's resident memory now and its high mark, in bytes. The mark is
// reset to what is resident now by resetPeak: all memory counts, the engine's
// own mappings as much as the heap.
inline std::size_t statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field))) * 1024;
  return 0;
}
inline std::size_t resetPeak() {
  malloc_trim(0);  // what an earlier iteration freed goes back, so it is not reused unseen
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusBytes("VmRSS:");
}

// What a run leaves behind (its session, its drawing), freed once the clock has
// stopped: the program ends without freeing them.
class Leftovers {
 public:
  Leftovers() = default;
  Leftovers(const Leftovers&) = delete;
  Leftovers& operator=(const Leftovers&) = delete;
  ~Leftovers() {
    while (!kept_.empty()) kept_.pop_back();  // the last kept goes first
  }
  template <class T>
  std::shared_ptr<T> keep(std::shared_ptr<T> p) {
    kept_.push_back(p);
    return p;
  }

 private:
  std::vector<std::shared_ptr<void>> kept_;
};

// Times the road (a callable run once per iteration with the run's Leftovers)
// and reports the figures.
template <typename Road>
void measure(benchmark::State& state, const fs::path& input, Road&& road) {
  const double mb = static_cast<double>(fs::file_size(input)) / (1024.0 * 1024.0);
  const double read = readSeconds(input);
  double seconds = 0;
  double peak = 0;
  for (auto _ : state) {
    const std::size_t base = resetPeak();
    Leftovers left;
    const auto t0 = std::chrono::steady_clock::now();
    if (!road(left)) {
      state.SkipWithError("the road did not give the expected result");
      return;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    peak = std::max(peak, static_cast<double>(statusBytes("VmHWM:") - base));
  }
  const double each = seconds / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(input)));
  state.counters["file_MB"] = mb;
  state.counters["ms_per_MB"] = each * 1000.0 / mb;
  state.counters["x_read"] = each / read;
  state.counters["peak_x_file"] = peak / (mb * 1024.0 * 1024.0);
}

}  // namespace road
