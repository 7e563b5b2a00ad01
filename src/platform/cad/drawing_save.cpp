// Writing a drawing back: unchanged records as they were read, changed and new
// ones from their groups, erased entities left out, $HANDSEED past every handle.
#include "platform/cad/drawing_data.h"

namespace cad::detail {

namespace {

// Pieces of about this size go to the sink: few writes, little memory.
constexpr std::size_t kPiece = 1 << 20;
// Unchanged records that follow each other in the source over this many bytes
// go to the sink straight from it, without a copy.
constexpr std::size_t kDirect = std::size_t{64} << 10;

}  // namespace

void DrawingData::serialize(const std::function<void(std::string_view)>& sink) {
  if (writesHandles && handles.next != handles.atLoad)
    setHeaderValue("$HANDSEED", 5, dxf::formatHandle(handles.next));
  std::string out;
  out.reserve(kPiece + std::size_t{64} * 1024);
  std::size_t written = 0;  // bytes handed on before `out`
  char last = '\n';         // the last byte handed on
  auto flush = [&] {
    if (out.empty()) return;
    last = out.back();
    written += out.size();
    sink(out);
    out.clear();
  };
  const std::string_view src = source;
  // Source bytes [runBegin, runEnd) of unchanged records not yet written.
  std::size_t runBegin = 0;
  std::size_t runEnd = 0;
  auto closeRun = [&] {
    if (runBegin == runEnd) return;
    const std::string_view run = src.substr(runBegin, runEnd - runBegin);
    runBegin = runEnd = 0;
    if (run.size() < kDirect) {
      out.append(run);
      if (out.size() >= kPiece) flush();
      return;
    }
    flush();
    sink(run);
    last = run.back();
    written += run.size();
  };
  auto write = [&](const Piece& p) {
    if (const EntityNode* node = p.node(); node && node->gone) return;
    const dxf::Record& r = p.record();
    if (!r.dirty) {
      if (runBegin == runEnd || r.begin != runEnd) {
        closeRun();
        runBegin = r.begin;
      }
      runEnd = r.end;
      return;
    }
    closeRun();
    // After a last line that had no line end, a record written from its groups starts on a line of its own.
    if (written + out.size() > prefix && (out.empty() ? last : out.back()) != '\n') out.append(layout.eol);
    dxf::writeRecord(out, src, r, layout.eol);
    if (out.size() >= kPiece) flush();
  };
  out.append(src.substr(0, prefix));
  for (std::size_t i = 0; i <= order.seq.size(); ++i) {
    if (auto it = order.before.find(i); it != order.before.end())
      for (const Piece& p : it->second) write(p);
    if (i < order.seq.size()) write(order.seq[i]);
  }
  closeRun();
  out.append(src.substr(std::min(layout.tail, src.size())));
  flush();
}

std::string DrawingData::serialize() {
  std::string text;
  text.reserve(source.size() + source.size() / 8 + 4096);
  serialize([&](std::string_view piece) { text.append(piece); });
  return text;
}

}  // namespace cad::detail
