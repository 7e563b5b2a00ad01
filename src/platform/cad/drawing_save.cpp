// Writing a drawing back: unchanged records as they were read, changed and new
// ones from their groups, erased entities left out, $HANDSEED past every handle.
#include "platform/cad/drawing_data.h"

#include <algorithm>
#include <vector>

namespace cad::detail {

void DrawingData::serialize(const std::function<void(std::string_view)>& sink) {
  if (writesHandles && handles.next != handles.atLoad)
    setHeaderValue("$HANDSEED", 5, dxf::formatHandle(handles.next));
  auto live = [](const Piece& p) -> const dxf::Record* {
    if (const EntityNode* node = p.node(); node && node->gone) return nullptr;
    return &p.record();
  };
  // Records placed before others (a block that came with a file, new entities)
  // come in lists, each before a record of the file's order. The write goes
  // through that order with each list cut in before its record: record i is
  // found from the few cuts, without a list of every record.
  struct Cut {
    std::size_t from;  // the index the write gives the list's first record
    std::size_t at;    // in the file's order, of the record the list comes before
    const std::vector<Piece>* list;
  };
  // A list kept under an index past the file's order (a block's entities while
  // its import is under way) belongs to no place in it and is not written.
  std::vector<Cut> cuts;
  for (const auto& [at, list] : order.before)
    if (!list.empty() && at <= order.seq.size()) cuts.push_back({0, at, &list});
  std::ranges::sort(cuts, {}, &Cut::at);
  std::size_t count = order.seq.size();
  for (Cut& c : cuts) {
    c.from = c.at + (count - order.seq.size());
    count += c.list->size();
  }
  const dxf::RecordSequence records{count, [&](std::size_t i) {
    if (cuts.empty() || i < cuts.front().from) return live(order.seq[i]);  // most records
    const auto after = std::ranges::upper_bound(cuts, i, {}, &Cut::from);
    const Cut& c = after[-1];
    const std::size_t k = i - c.from;
    return k < c.list->size() ? live((*c.list)[k]) : live(order.seq[c.at + (k - c.list->size())]);
  }};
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
