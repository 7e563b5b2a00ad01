// An entity's small fields share room with its record, and its children's list
// lives in its pool: both are checked through what an entity answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/cad/drawing_data.h"

namespace cad::detail {
namespace {

TEST(EntityNode, ItsOwnFieldsSurviveItsRecordBeingSet) {
  DrawingData d;
  EntityNode* n = d.nodePool->make();
  n->kind = Kind::Insert;
  n->objectNameId = 7;
  n->gone = true;
  n->asciiKey = true;
  n->seq = 9;
  n->setHandleValue(0x123456789);
  dxf::Record r;
  r.begin = 3;
  r.end = 5;
  r.dirty = false;
  r.readWithTwo = true;
  r.readWith67 = true;
  n->rec = r;
  n->rec = std::move(r);
  n->rec.dirty = true;
  EXPECT_EQ(n->kind, Kind::Insert);
  EXPECT_EQ(n->objectNameId, 7);
  EXPECT_TRUE(n->gone);
  EXPECT_TRUE(n->asciiKey);
  EXPECT_EQ(n->seq, 9u);
  EXPECT_EQ(n->handleValue(), 0x123456789u);
  EXPECT_EQ(n->rec.begin, 3u);
  EXPECT_EQ(n->rec.end, 5u);
  EXPECT_TRUE(n->rec.readWithTwo && n->rec.readWith67 && n->rec.dirty);
  n->gone = false;
  EXPECT_TRUE(n->asciiKey);
  EXPECT_TRUE(n->rec.readWith67);
  n->setHandleValue(0x1F);  // narrow again
  EXPECT_EQ(n->handleValue(), 0x1Fu);
}

// Lists made to measure, outgrown, or begun without one, for several parents
// whose lists are made in turn from the same pool.
TEST(EntityNode, ChildrenKeepTheirOrderAsTheirListGrows) {
  DrawingData d;
  for (const std::size_t reserved : {0, 2, 3, 16}) {
    SCOPED_TRACE(reserved);
    EntityNode* parent = d.nodePool->make();
    EntityNode* other = d.nodePool->make();
    if (reserved) parent->reserveChildren(reserved);
    std::vector<EntityNode*> made;
    for (int i = 0; i < 11; ++i) {
      made.push_back(d.nodePool->make());
      parent->addChild(made.back());
      other->addChild(d.nodePool->make());  // interleaves the two lists' growth
    }
    EXPECT_EQ(std::vector<EntityNode*>(parent->children().begin(), parent->children().end()), made);
    EXPECT_EQ(other->children().size(), 11u);
    for (EntityNode* c : made) {
      EXPECT_EQ(c->parent(), parent);
      EXPECT_TRUE(c->children().empty());
    }
    EXPECT_EQ(parent->parent(), nullptr);
  }
  EXPECT_TRUE(d.nodePool->make()->children().empty());
}

}  // namespace
}  // namespace cad::detail
