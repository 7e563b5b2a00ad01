// An entity's small fields share room with its record, and its children's list
// lives in its pool: both are checked through what an entity answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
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

std::vector<EntityNode*> childrenOf(const EntityNode* n) {
  const Children c = n->children();
  return {c.begin(), c.end()};
}

// Children are counted while each is the entity made right after the last (as
// a file's or a new reference's are), and listed once one is not: interleaved
// families, one that runs over the pool's segments, one given a stranger.
TEST(EntityNode, ChildrenKeepTheirOrderWhereverThePoolMadeThem) {
  DrawingData d;
  NodePool& pool = *d.nodePool;
  for (const int shape : {0, 1, 2, 3}) {
    SCOPED_TRACE(shape);
    EntityNode* parent = pool.make();
    EntityNode* other = shape == 1 ? pool.make() : nullptr;
    std::vector<EntityNode*> made;
    const int count = shape == 3 ? 3000 : 11;  // 3000 run over segments of the pool
    for (int i = 0; i < count; ++i) {
      if (shape == 2 && i == 4) pool.make();  // a stranger between the children
      made.push_back(pool.make());
      parent->addChild(made.back());
      if (other) other->addChild(pool.make());  // interleaves the two families
    }
    EXPECT_EQ(childrenOf(parent), made);
    EXPECT_EQ(parent->children().size(), made.size());
    EXPECT_EQ(parent->children()[made.size() - 1], made.back());
    if (other) {
      EXPECT_EQ(other->children().size(), 11u);
    }
    for (EntityNode* c : made) {
      EXPECT_EQ(c->parent(), parent);
      EXPECT_TRUE(c->children().empty());
    }
    EXPECT_EQ(parent->parent(), nullptr);
  }
  EXPECT_TRUE(pool.make()->children().empty());

  // All at once: made right after, or not.
  EntityNode* a = pool.make();
  std::vector<EntityNode*> following{pool.make(), pool.make(), pool.make()};
  a->setChildren(following);
  EXPECT_EQ(childrenOf(a), following);
  std::vector<EntityNode*> before{pool.make(), pool.make()};
  EntityNode* c = pool.make();  // made after its children
  c->setChildren(before);
  EXPECT_EQ(childrenOf(c), before);
  EXPECT_EQ(before[1]->parent(), c);
}

// A pool given room for a guess of its entities makes them all the same, in
// order, whether the guess was short, right or long, or came too late.
TEST(NodePool, MakesEveryEntityInOrderWhateverRoomItWasGiven) {
  for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{5000}}) {
    for (const bool late : {false, true}) {
      SCOPED_TRACE(std::to_string(room) + (late ? " late" : ""));
      DrawingData d;
      NodePool& pool = *d.nodePool;
      std::vector<EntityNode*> made;
      // Late: part way through a block of several segments.
      while (made.size() < (late ? 1500u : 0u)) made.push_back(pool.make());
      pool.reserve(room);
      while (made.size() < 5000) made.push_back(pool.make());  // over several segments and blocks
      std::vector<EntityNode*> seen;
      pool.forEach([&](EntityNode& n) { seen.push_back(&n); });
      EXPECT_EQ(seen, made);
      for (EntityNode* n : made) {
        ASSERT_EQ(&NodePool::of(n), &pool);
        ASSERT_EQ(NodePool::docOf(n), &d);
      }
    }
  }
}

}  // namespace
}  // namespace cad::detail
