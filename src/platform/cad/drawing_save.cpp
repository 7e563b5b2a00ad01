// Writing a drawing back: unchanged records as they were read, changed and new
// ones from their groups, erased entities left out, $HANDSEED past every handle.
#include "platform/cad/drawing_data.h"

namespace cad::detail {

void DrawingData::serialize(const std::function<void(std::string_view)>& sink) {
  if (writesHandles && handles.next != handles.atLoad)
    setHeaderValue("$HANDSEED", 5, dxf::formatHandle(handles.next));
  auto live = [](const Piece& p) -> const dxf::Record* {
    if (const EntityNode* node = p.node(); node && node->gone) return nullptr;
    return &p.record();
  };
  // Records placed before others (a block that came with a file) are listed with
  // the others; without them, the file's order is gone through as it is.
  std::vector<const dxf::Record*> listed;
  if (!order.before.empty()) {
    listed.reserve(order.seq.size());
    for (std::size_t i = 0; i <= order.seq.size(); ++i) {
      if (auto it = order.before.find(i); it != order.before.end())
        for (const Piece& p : it->second) listed.push_back(live(p));
      if (i < order.seq.size()) listed.push_back(live(order.seq[i]));
    }
  }
  const dxf::RecordSequence records =
      order.before.empty()
          ? dxf::RecordSequence{order.seq.size(), [&](std::size_t i) { return live(order.seq[i]); }}
          : dxf::RecordSequence{listed.size(), [&](std::size_t i) { return listed[i]; }};
  const std::string_view src = source;
  if (prefix) sink(src.substr(0, prefix));
  dxf::writeRecords(records, src, layout.eol, sink);
  if (const std::string_view tail = src.substr(std::min(layout.tail, src.size())); !tail.empty()) sink(tail);
}

std::string DrawingData::serialize() {
  std::string text;
  text.reserve(source.size() + source.size() / 8 + 4096);
  serialize([&](std::string_view piece) { text.append(piece); });
  return text;
}

}  // namespace cad::detail
