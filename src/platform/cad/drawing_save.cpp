// Writing a drawing back: unchanged records as they were read, changed and new
// ones from their groups, erased entities left out, $HANDSEED past every handle.
#include "platform/cad/drawing_data.h"

namespace cad::detail {

std::string DrawingData::serialize() {
  if (writesHandles && nextHandle != handlesAtLoad)
    setHeaderValue("$HANDSEED", 5, dxf::formatHandle(nextHandle));
  std::string out;
  out.reserve(source.size() + source.size() / 8 + 4096);
  const std::string_view src = source;
  out.append(src.substr(0, prefix));
  auto write = [&](const Piece& p) {
    const dxf::Record& r = p.node ? p.node->rec : *p.rec;
    if (p.node && p.node->gone) return;
    // After a last line that had no line end, a record written from its groups starts on a line of its own.
    if (r.dirty && out.size() > prefix && out.back() != '\n') out.append(layout.eol);
    dxf::writeRecord(out, src, r, layout.eol);
  };
  for (std::size_t i = 0; i <= seq.size(); ++i) {
    if (auto it = before.find(i); it != before.end())
      for (const Piece& p : it->second) write(p);
    if (i < seq.size()) write(seq[i]);
  }
  out.append(src.substr(std::min(layout.tail, src.size())));
  return out;
}

}  // namespace cad::detail
