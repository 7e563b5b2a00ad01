// Records placed among the file's own are written where they were placed; a
// list kept under an index past the file's order has no place in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cad/drawing_data.h"

namespace cad::detail {
namespace {

TEST(Save, PlacedListsGoBeforeTheirRecordAndOnesPastTheOrderAreLeftOut) {
  const std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n0\nENDSEC\n0\nEOF\n";
  DrawingData d;
  d.load(os::ByteBlock::copyOf(text), "t.dxf");
  const std::size_t size = d.order.seq.size();
  ASSERT_EQ(size, 4u);
  auto placed = [&](std::string_view layer) {
    dxf::Record& r = d.order.records.emplace_back();
    r.tags = dxf::TagList(std::vector<dxf::Tag>{d.tag(0, "LINE"), d.tag(8, layer)});
    r.dirty = true;
    return DrawingData::Piece{&r};
  };
  d.order.before[2].push_back(placed("B"));         // before ENDSEC
  d.order.before[size].push_back(placed("END"));     // after the last record
  d.order.before[size + 7].push_back(placed("NONE"));  // past the order
  EXPECT_EQ(d.serialize(),
            "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\n  0\nLINE\n  8\nB\n0\nENDSEC\n0\nEOF\n  0\nLINE\n  8\nEND\n");
}

}  // namespace
}  // namespace cad::detail
