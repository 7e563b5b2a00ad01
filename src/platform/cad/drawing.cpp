/*
 * Builds and indexes the entities of a loaded DXF drawing and wires the public object model to
 * them. A space's InsertBlock or AddLine collects groups in a buffer, turns them into pooled nodes
 * and hands the finished node to place, which queues it in the file order and registers its handle
 * and group 2 key. Every node lives in a NodePool whose segments carry a pointer back to the
 * drawing, and a parent finds its children through one tagged word. Drawing itself only forwards
 * to the shared DrawingData, which must be loaded before the helper objects over it are made.
 */
#include "platform/cad/drawing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <span>

#include "base/compare.h"
#include "base/error.h"
#include "platform/cad/attribute_placement.h"
#include "platform/cad/drawing_data.h"
#include "platform/cad/prompts.h"
#include "platform/cad/selection.h"
#include "platform/os/filesystem.h"

namespace cad {

namespace detail {

namespace {

// Radians in one degree. Dividing by it gives the degrees that group 50 holds: pi/2 becomes 90.
constexpr double kDegree = std::numbers::pi / 180;

// Groups of a record being built, their texts in the drawing's arena. A record
// whose texts are common ones or lie together (copied one after the other) keeps
// its tags packed.
struct TagList {
  // Both members are references, so the list owns nothing. The same buffer can be cleared and
  // filled again for the next record once newEntity has stored its tags.
  DrawingData& d;
  std::vector<dxf::Tag>& tags;
  // A copy beside the record's other texts, or the common text it is.
  void add(int code, std::string_view v) {
    if (const auto common = dxf::commonText(v)) tags.push_back(dxf::Tag::packed(code, *common));
    else tags.push_back(d.tag(code, v));
  }
  // A text that stays put for the drawing's life (a common text, the source's or
  // the arena's), taken as it is.
  void fixed(int code, std::string_view v) { tags.push_back(d.arena.view(code, v)); }
  // An absent value writes no group at all. Groups that must be there go through add with a
  // default instead.
  void copy(int code, const std::optional<std::string_view>& v) {
    if (v) add(code, *v);
  }
  // A copy of a text that is never a common one (a handle, a colour, a number).
  void ownCopy(int code, std::string_view v) { tags.push_back(d.tag(code, v)); }
  // A number: only one of three bytes ("0.0", "1.0") can be a common text.
  void real(int code, double v) {
    // The formatted digits live in this local buffer, so the view on them must be copied or
    // matched to a common text. Passing it to fixed would leave a dangling view.
    dxf::RealText text;
    const std::string_view s = dxf::formatReal(v, text);
    if (s.size() == 3) add(code, s);
    else ownCopy(code, s);
  }
  // The coordinates go to code, code + 10 and code + 20, so point(11, p) fills groups 11, 21 and
  // 31.
  void point(int code, const Point& p) {
    real(code, p.x);
    real(code + 10, p.y);
    real(code + 20, p.z);
  }
};

// The record is marked dirty because it has no source bytes to be copied from and has to be
// written from its groups. The handle is set on the node even when the record has no handle group.
NodePtr newEntity(DrawingData& d, Kind kind, const std::vector<dxf::Tag>& tags, std::uint64_t handle) {
  NodePtr n = d.newNode();
  n->rec.tags = d.tagStore.storeRecord(tags);
  n->rec.dirty = true;
  n->kind = kind;
  n->setHandleValue(handle);
  return n;
}

// The form of std::equal with both ends also answers false for lists of different length.
bool sameGroups(const dxf::TagList& a, const std::vector<dxf::Tag>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The block's attribute templates, made again when its definitions changed.
const std::vector<AttributeTemplate>& attributeTemplates(DrawingData& d, BlockDef& def) {
  // Definitions whose flags have bit 2 (constant text) are left out: a reference gets no attribute
  // for them.
  std::vector<const EntityNode*> defs;
  for (const EntityNode* e : def.entities)
    if (e->kind == Kind::Attdef && !e->gone && !(e->integer(70, 0) & 2)) defs.push_back(e);
  auto& kept = def.attributes;
  // The kept templates are reused only if the same definitions stand in the same order with
  // unchanged groups. The sizes are compared first because this form of std::equal reads as many
  // templates as there are definitions.
  const bool same =
      kept.size() == defs.size() &&
      std::equal(defs.begin(), defs.end(), kept.begin(), [](const EntityNode* e, const AttributeTemplate& t) {
        return t.definition == e && sameGroups(e->rec.tags, t.groups);
      });
  if (same) return kept;
  // One difference rebuilds the whole list, so references to earlier templates must not be held
  // across a call.
  kept.clear();
  for (const EntityNode* ad : defs) {
    AttributeTemplate t;
    t.definition = ad;
    // A copy of the groups as they are now; the next call compares the definition with it to
    // notice an edit.
    t.groups.assign(ad->rec.tags.begin(), ad->rec.tags.end());
    // A definition with an extrusion of its own gives an attribute in the reference's
    // plane, as the new reference lies in world XY.
    t.pose = converted(poseOf(*ad), ad->ocs(), geom::Ocs{});
    t.layer = ad->raw(8);
    t.lineType = ad->raw(6);
    t.color = ad->raw(62);
    t.text = ad->raw(1);
    t.thickness = ad->raw(51);
    t.style = ad->raw(7);
    t.horizontal = ad->raw(71);
    t.vertical = ad->raw(72);
    t.tag = ad->raw(2);
    t.fieldLength = ad->raw(73);
    t.verticalR13 = ad->raw(74);
    // The number is formatted once here and its text kept by the drawing, so each later reference
    // can take it as it is.
    t.flags = d.keep(std::to_string(ad->integer(70, 0) & ~2LL));
    kept.push_back(std::move(t));
  }
  return kept;
}

}  // namespace

const dxf::Record& DrawingData::Piece::record() const {
  // The address is read as a plain record only after node() has ruled out an entity.
  if (const EntityNode* n = node()) return n->rec;
  // A piece is made of a record or an entity, never of null.
  return *reinterpret_cast<const dxf::Record*>(at_);  // NOLINT(clang-analyzer-core.uninitialized.UndefReturn)
}

namespace {

// Whether `child` is the entity made k-th after `owner` in the same segment of
// their pool (the next segment starts with its head, so no address of another
// segment matches).
bool follows(const EntityNode* owner, std::size_t k, const EntityNode* child) {
  // Addresses are compared as integers: for k = 1 the child must start exactly one EntityNode
  // after the owner.
  return reinterpret_cast<std::uintptr_t>(child) == reinterpret_cast<std::uintptr_t>(owner) + k * sizeof(EntityNode);
}

}  // namespace

// Moves the children to a larger list taken from the pool and points the word at it. The former
// list's room is not handed back, which is why callers double the capacity rather than add one.
// The address is stored without a tag, so its two low bits must be zero.
Family::List* Family::grow(std::size_t capacity, NodePool& pool) {
  const List* old = list();
  auto* grown = std::construct_at(reinterpret_cast<List*>(pool.listRoom(sizeof(List) + capacity * sizeof(void*))));
  grown->capacity = static_cast<std::uint32_t>(capacity);
  if (old) {
    std::uninitialized_copy_n(old->items(), old->size, grown->items());
    grown->size = old->size;
  }
  word_ = reinterpret_cast<std::uintptr_t>(grown);
  return grown;
}

// Children made straight after their owner cost no list: the word just counts them, shifted past
// its two tag bits. Say two are counted and a third lies elsewhere: a list of capacity 4 is made,
// the two are copied in and the third is appended, giving size 3. From then on the list form
// stays.
void Family::addChild(const EntityNode* owner, EntityNode* child, NodePool& pool) {
  if (form() == kParent) std::abort();  // an entity with a parent has no children
  const std::size_t n = following();
  if (!list()) {
    if (follows(owner, n + 1, child)) {  // made right after the owner and the children before it
      word_ = (n + 1) << 2 | kFollowing;
      return;
    }
    if (n) {  // the ones counted so far go first in the list
      // Taken before grow, which overwrites the word that holds the count.
      const Children before = children(owner);
      List* l = grow(std::max<std::size_t>(4, 2 * n), pool);
      for (EntityNode* c : before) l->items()[l->size++] = c;
    }
  }
  List* l = list();
  // Capacity starts at 4 and doubles when full: 4, 8, 16.
  if (!l || l->size == l->capacity) l = grow(l ? 2 * std::size_t{l->capacity} : 4, pool);
  l->items()[l->size++] = child;
}

// Does for a whole set what addChild does one at a time. A single child out of sequence sends all
// of them to a list, sized exactly, so a later addChild has to grow it.
void Family::setChildren(const EntityNode* owner, std::span<EntityNode* const> children, NodePool& pool) {
  if (word_) std::abort();  // once, and only as the first children
  if (children.empty()) return;
  bool following = true;
  for (std::size_t i = 0; i < children.size() && following; ++i) following = follows(owner, i + 1, children[i]);
  if (following) {
    word_ = children.size() << 2 | kFollowing;
    return;
  }
  List* l = grow(children.size(), pool);
  std::uninitialized_copy(children.begin(), children.end(), l->items());
  l->size = static_cast<std::uint32_t>(children.size());
}

void Family::setParent(EntityNode* parent) {
  if (word_) std::abort();  // once, and only without children
  // The parent's address shares the word with the tag, so its low bits must be free.
  word_ = reinterpret_cast<std::uintptr_t>(parent) | kParent;
}

// Hands out room by moving a pointer forward. When a block has too little left, its rest is given
// up and a new block started. Sizes are not rounded, so callers must ask for amounts that keep the
// next list aligned.
std::byte* NodePool::listRoom(std::size_t bytes) {
  if (static_cast<std::size_t>(listEnd_ - listNext_) < bytes) {
    const std::size_t last = listBlocks_.empty() ? 0 : listBlocks_.back().size();
    listBlocks_.push_back(os::LargeBlock(os::nextBlockSize(last, bytes)));
    listNext_ = listBlocks_.back().data();
    listEnd_ = listNext_ + listBlocks_.back().size();
  }
  return std::exchange(listNext_, listNext_ + bytes);
}

// Room for an expected number of nodes in one block, possible only before the first node is made.
// The division rounds up: kPerSegment + 1 nodes take two segments.
void NodePool::reserve(std::size_t count) {
  if (!blocks_.empty() || count == 0) return;  // every block but the last is used whole
  const std::size_t segments = (count + kPerSegment - 1) / kPerSegment;
  blocks_.push_back(os::LargeBlock::aligned(segments * kSegment, kSegment));
  nextSegment_ = blocks_.back().data();
  // The block may be larger than asked; only whole segments of it count, so make can test for the
  // end with a plain equality.
  blockEnd_ = nextSegment_ + blocks_.back().size() / kSegment * kSegment;
}

// Takes the next slot of the current segment, then the next segment of the block, then a new
// block. Consecutive calls within a segment give adjacent nodes, which is what the counted form of
// Family relies on.
EntityNode* NodePool::make() {
  if (leftInSegment_ == 0) {
    if (nextSegment_ == blockEnd_) {
      const std::size_t last = blocks_.empty() ? 0 : blocks_.back().size();
      blocks_.push_back(os::LargeBlock::aligned(os::nextBlockSize(last, kSegment), kSegment));
      nextSegment_ = blocks_.back().data();
      blockEnd_ = nextSegment_ + blocks_.back().size() / kSegment * kSegment;
    }
    // Each segment needs its head before its first node is handed out, since the head holds the
    // links to the drawing and the pool that its nodes share.
    std::construct_at(reinterpret_cast<SegmentHead*>(nextSegment_), SegmentHead{doc_, this});
    next_ = reinterpret_cast<EntityNode*>(nextSegment_ + kHead);
    nextSegment_ += kSegment;
    leftInSegment_ = kPerSegment;
  }
  --leftInSegment_;
  ++count_;
  return std::construct_at(next_++);
}

// Handles below kWideHandle fit in the node's 32 bits; larger ones are kept by the pool and the
// node holds kWideHandle as a marker. A handle equal to the marker must also go to the pool, or it
// would be read as one stored there.
void EntityNode::setHandleValue(std::uint64_t handle) {
  // Must come first, while the old marker still tells that the pool has an entry for this node.
  if (handle_ == kWideHandle) NodePool::of(this).dropWideHandle(this);
  if (handle < kWideHandle) [[likely]] {
    handle_ = static_cast<std::uint32_t>(handle);
    return;
  }
  NodePool::of(this).setWideHandle(this, handle);
  handle_ = kWideHandle;
}

// Clears the link in the pool and in every segment head, so that nodes outliving the drawing
// cannot reach it.
void NodePool::detach() {
  doc_ = nullptr;
  forEachSegment([](std::byte* segment, std::size_t) { reinterpret_cast<SegmentHead*>(segment)->doc = nullptr; });
}

// The nodes were constructed in raw blocks, so their destructors have to be run by hand before the
// blocks are released.
NodePool::~NodePool() {
  forEach([](EntityNode& n) { std::destroy_at(&n); });
}

DrawingData::~DrawingData() {
  // What callers still hold outlives the drawing, as erased.
  nodePool->forEach([](EntityNode& n) { n.gone = true; });
  nodePool->detach();
  for (auto& s : selectionSets) s->detach();
}

// Null both for text that is not a handle and for a handle nobody has.
NodePtr DrawingData::byHandle(std::string_view handle) const {
  auto h = dxf::parseHandle(handle);
  if (!h) return nullptr;
  EntityNode* node = handles.find(*h);
  return node ? own(node) : nullptr;
}

namespace {
bool below(const EntityNode* entry, std::uint64_t handle) { return entry->handleValue() < handle; }
}  // namespace

// Binary search over nodes sorted by handle. The order is read from the nodes themselves, so the
// handle of a node in the map must not change without the map being put right.
EntityNode* DrawingData::HandleMap::find(std::uint64_t handle) const {
  auto it = std::lower_bound(byValue.begin(), byValue.end(), handle, below);
  return it != byValue.end() && (*it)->handleValue() == handle ? *it : nullptr;
}

// Handles that arrive in rising order are simply appended. With 10, 20 and 30 present, 15 is
// inserted after 10, and a second 20 replaces the node that had it.
void DrawingData::HandleMap::set(EntityNode* node) {
  const std::uint64_t handle = node->handleValue();
  if (byValue.empty() || byValue.back()->handleValue() < handle) {
    byValue.push_back(node);
    return;
  }
  auto it = std::lower_bound(byValue.begin(), byValue.end(), handle, below);
  if (it != byValue.end() && (*it)->handleValue() == handle) *it = node;
  else byValue.insert(it, node);
}

BlockDef* DrawingData::findBlock(std::string_view name) const {
  auto it = blocks.byKey.find(nameKey(name));
  return it == blocks.byKey.end() ? nullptr : it->second;
}

bool DrawingData::hasLayer(std::string_view name) const {
  auto it = tables.byName.find("LAYER");
  if (it == tables.byName.end()) return true;  // a drawing without a layer table takes any name
  return it->second.byName.count(nameKey(name)) != 0;
}

// Keeps the current layer's name in the file's encoding, encoded again only after the layer
// changed. The returned reference shows the new text after such a change.
const std::string& DrawingData::layerText() {
  LayerText& kept = currentLayerText;
  if (kept.of != currentLayer) {
    kept.text = encode(currentLayer);
    // Set last: if encode throws, the names still differ and the next call tries again.
    kept.of = currentLayer;
  }
  return kept.text;
}

// Files a top-level entity under its group 2 value. A caller that already knows the key passes it
// and spares the decoding. The entity's seq must be set before, as buckets are sorted by it.
void DrawingData::reindex(EntityNode& node, const std::string* key) {
  if (!node.isTopLevel() || node.gone) return;
  std::string read;
  const auto v = node.raw(2);
  if (!key) {
    if (!v) {
      // Zero stands for "in no bucket".
      node.indexKey = 0;
      return;
    }
    read = nameKey(decode(*v));
    key = &read;
  }
  node.asciiKey = v && dxf::TextCodec::readsAsIs(*v);
  const auto [it, added] = byGroupTwo.try_emplace(*key);
  if (added) {
    // The map's own key stays put while the map lives.
    groupTwoKeys.push_back(&it->first);
    // Ids are one-based positions in groupTwoKeys, so the first key gets 1 and no bucket has the 0
    // of an unindexed entity.
    it->second.id = static_cast<std::uint32_t>(groupTwoKeys.size());
  }
  node.indexKey = it->second.id;
  auto& bucket = it->second.nodes;
  if (bucket.empty() || bucket.back()->seq < node.seq) {
    bucket.push_back(&node);
  } else {
    auto at = std::lower_bound(bucket.begin(), bucket.end(), node.seq,
                               [](const EntityNode* e, std::uint32_t s) { return e->seq < s; });
    // The entity may still be there: renamed from A to B and back to A before A's bucket was read,
    // it keeps its old entry, and a second one would list it twice.
    if (at == bucket.end() || *at != &node) bucket.insert(at, &node);
  }
}

// Leaves the bucket alone; the entry no longer matches the bucket's id and withGroupTwo drops it.
void DrawingData::unindex(EntityNode& node) { node.indexKey = 0; }

// The result views the bucket itself, so it holds only until the index is next changed or read for
// this key.
std::span<EntityNode* const> DrawingData::withGroupTwo(const std::string& key) {
  auto it = byGroupTwo.find(key);
  if (it == byGroupTwo.end()) return {};
  auto& bucket = it->second.nodes;
  const std::uint32_t id = it->second.id;
  // Entries of erased or renamed entities go when the bucket is next read.
  std::erase_if(bucket, [&](const EntityNode* e) { return e->gone || e->indexKey != id; });
  return bucket;
}

namespace {

// Inserts pieces into the file order, moving every index kept after them.
void insertPieces(DrawingData& d, std::size_t pos, const std::vector<DrawingData::Piece>& pieces) {
  const std::size_t k = pieces.size();
  // An index equal to pos moves too, since the pieces go in front of it. With pos 10 and two
  // pieces, 10 becomes 12 and 9 stays.
  auto shift = [&](std::size_t& i) {
    if (i >= pos) i += k;
  };
  auto shiftOpt = [&](std::optional<std::size_t>& i) {
    if (i) shift(*i);
  };
  shiftOpt(d.order.entitiesEnd);
  shiftOpt(d.order.blocksEnd);
  shiftOpt(d.order.tablesEnd);
  shiftOpt(d.order.eofIndex);
  for (auto& [name, t] : d.tables.byName) shift(t.endIndex);
  for (BlockDef* b : d.blocks.list) shift(b->endIndex);
  // The waiting lists are keyed by the index of the record they precede, so the map is rebuilt
  // under the moved keys. References into the old map end here.
  std::unordered_map<std::size_t, std::vector<DrawingData::Piece>> moved;
  for (auto& [i, list] : d.order.before) moved[i >= pos ? i + k : i] = std::move(list);
  d.order.before = std::move(moved);
  d.order.seq.insert(d.order.seq.begin() + static_cast<std::ptrdiff_t>(pos), pieces.begin(), pieces.end());
}

dxf::Record* newRecord(DrawingData& d, std::initializer_list<std::pair<int, std::string_view>> tags) {
  dxf::Record r;
  for (auto& [c, v] : tags) r.tags.push_back(d.tag(c, v));
  d.order.records.push_back(std::move(r));
  // Pieces keep this address, so the container must not move its records as it grows.
  return &d.order.records.back();
}

}  // namespace

// A section the file lacks, made before EOF (BLOCKS before ENTITIES).
std::size_t ensureSection(DrawingData& d, std::string_view name) {
  // A reference to the drawing's own field: it is empty while insertPieces runs, so it is not
  // shifted, and is set afterwards.
  std::optional<std::size_t>& end = name == "ENTITIES" ? d.order.entitiesEnd : d.order.blocksEnd;
  if (end) return *end;
  if (!d.order.eofIndex) {  // a file of comments only: once it has a section, it needs the EOF record
    d.order.eofIndex = d.order.seq.size();
    d.order.seq.push_back(DrawingData::Piece{newRecord(d, {{0, "EOF"}})});
  }
  std::size_t pos = *d.order.eofIndex;
  if (name == "BLOCKS" && d.order.entitiesEnd) {
    // Before the ENTITIES section's head.
    std::size_t i = *d.order.entitiesEnd;
    while (i > 0 && !(d.order.seq[i].rec() && d.order.seq[i].rec()->type() == "SECTION")) --i;
    // The index of the SECTION record that opens ENTITIES, found by walking back from its end.
    pos = i;
  }
  dxf::Record* head = newRecord(d, {{0, "SECTION"}, {2, name}});
  dxf::Record* tail = newRecord(d, {{0, "ENDSEC"}});
  insertPieces(d, pos, {DrawingData::Piece{head}, DrawingData::Piece{tail}});
  // The index of the new ENDSEC. With EOF at 40, SECTION lands at 40, ENDSEC at 41 and EOF moves
  // to 42; the result is 41.
  end = pos + 1;
  return *end;
}

// Gives a finished entity its place in file, space and indexes. Children must be attached
// beforehand, because they are queued and registered here together with their parent.
void DrawingData::place(SpaceImpl& space, const NodePtr& node, const std::string* key) {
  // Comes before the reference into order.before is taken, as making a section replaces that map.
  // New entities wait in front of the space's end record, so no index has to move for them.
  const std::size_t at = space.holder ? space.holder->endIndex : ensureSection(*this, "ENTITIES");
  auto& list = order.before[at];
  ++edits;
  auto adopt = [&](EntityNode* n) {
    list.push_back(Piece{n});
    // Handle 0 means none and stays out of the map.
    if (n->handleValue()) handles.set(n);
  };
  adopt(node.get());
  // Children go right after the parent, which gives the INSERT, ATTRIB, SEQEND order that DXF asks
  // for.
  for (EntityNode* c : node->children()) adopt(c);
  node->spaceId = space.id();
  if (space.holder) space.holder->entities.push_back(node.get());
  node->seq = nextSeq++;
  topLevel.push_back(node.get());
  reindex(*node, key);
}

// Builds the INSERT, one ATTRIB for each template of the block and a closing SEQEND, then places
// them as one. The rotation is in radians. The groups written depend on the format: R12 has no
// subclass markers (100) or owners (330).
NodePtr DrawingData::insertReference(SpaceImpl& space, const Point& at, BlockDef& def, double xs, double ys,
                                     double zs, double rotation) {
  if (def.isLayout) base::raise(base::err::kInvalidCall, "A layout cannot be inserted as a block");
  const std::vector<AttributeTemplate>& defs = attributeTemplates(*this, def);

  std::vector<dxf::Tag> buffer;
  buffer.reserve(32);
  // The reference's handle is kept once: its attributes and SEQEND name it as owner.
  const std::uint64_t handleValue = takeHandle();
  dxf::HandleText handleRoom;
  // Kept in the drawing because handleRoom is overwritten by each attribute's handle. The text is
  // needed when handles are written, or as owner from R13 on; otherwise it stays empty.
  const std::string_view handle =
      writesHandles || !r12 ? keep(dxf::formatHandle(handleValue, handleRoom)) : std::string_view();
  const std::string& layer = layerText();
  TagList t{*this, buffer};
  t.fixed(0, dxf::common("INSERT"));
  if (writesHandles) t.fixed(5, handle);
  if (!r12) {
    if (!space.ownerHandle.empty()) t.ownCopy(330, space.ownerHandle);
    t.fixed(100, dxf::common("AcDbEntity"));
  }
  if (space.paper()) t.fixed(67, dxf::common("1"));
  t.add(8, layer);
  // Colour 256 means "by layer", the default when the group is absent.
  if (currentColor != 256) t.ownCopy(62, std::to_string(currentColor));
  if (!r12) t.fixed(100, dxf::common("AcDbBlockReference"));
  // Group 66 announces that attributes follow, so it must go together with the SEQEND written
  // below.
  if (!defs.empty()) t.fixed(66, dxf::common("1"));
  t.add(2, def.rawName);
  t.point(10, at);
  t.real(41, xs);
  t.real(42, ys);
  t.real(43, zs);
  t.real(50, rotation / kDegree);
  // Made before its attributes so that they follow it in the pool: with two attributes and a
  // SEQEND the family is just a count of 3, unless a segment ends in between.
  NodePtr ref = newEntity(*this, Kind::Insert, buffer, handleValue);

  const Placement placement{at, xs, ys, zs, rotation, def.base};
  for (const AttributeTemplate& ad : defs) {
    // Moves the template's pose from block coordinates to where this reference puts it.
    const AttributePose pose = placed(ad.pose, placement);
    const std::uint64_t h = takeHandle();
    buffer.clear();
    TagList a{*this, buffer};
    a.fixed(0, dxf::common("ATTRIB"));
    if (writesHandles) a.ownCopy(5, dxf::formatHandle(h, handleRoom));
    if (!r12) {
      a.fixed(330, handle);
      a.fixed(100, dxf::common("AcDbEntity"));
    }
    if (space.paper()) a.fixed(67, dxf::common("1"));
    a.add(8, ad.layer.value_or("0"));
    a.copy(6, ad.lineType);
    a.copy(62, ad.color);
    if (!r12) a.fixed(100, dxf::common("AcDbText"));
    a.point(10, pose.insertion);
    a.real(40, pose.height);
    a.add(1, ad.text.value_or(""));
    // These groups belong to the text part. From R13 on they must precede the AcDbAttribute
    // marker; in R12 they follow the tag and flags, hence one lambda called at two places.
    auto tail = [&] {
      // Already in degrees, unlike the reference's own rotation, so it is not divided. Zero is the
      // default and is left out.
      if (pose.rotation != 0) a.real(50, pose.rotation);
      if (pose.widthFactor) a.real(41, *pose.widthFactor);
      a.copy(51, ad.thickness);
      a.copy(7, ad.style);
      a.copy(71, ad.horizontal);
      a.copy(72, ad.vertical);
      if (pose.alignment) a.point(11, *pose.alignment);
    };
    if (!r12) {
      tail();
      a.fixed(100, dxf::common("AcDbAttribute"));
      a.add(2, ad.tag.value_or(""));
      a.add(70, ad.flags);
      a.copy(73, ad.fieldLength);
      a.copy(74, ad.verticalR13);
    } else {
      a.add(2, ad.tag.value_or(""));
      a.add(70, ad.flags);
      a.copy(73, ad.fieldLength);
      tail();
      a.copy(74, ad.verticalR13);
    }
    NodePtr att = newEntity(*this, Kind::Attrib, buffer, h);
    ref->addChild(att.get());
  }
  if (!defs.empty()) {
    const std::uint64_t h = takeHandle();
    buffer.clear();
    TagList s{*this, buffer};
    s.fixed(0, dxf::common("SEQEND"));
    if (writesHandles) s.ownCopy(5, dxf::formatHandle(h, handleRoom));
    if (!r12) {
      s.fixed(330, handle);
      s.fixed(100, dxf::common("AcDbEntity"));
    }
    if (space.paper()) s.fixed(67, dxf::common("1"));
    s.add(8, layer);
    NodePtr end = newEntity(*this, Kind::SeqEnd, buffer, h);
    ref->addChild(end.get());
  }
  this->place(space, ref, &def.key);  // group 2 is the definition's name
  return ref;
}

// Writes the same leading groups as insertReference, then the two end points. A line has no group
// 2, so place is called without a key and leaves it out of that index.
NodePtr DrawingData::addLine(SpaceImpl& space, const Point& a, const Point& b) {
  const std::uint64_t handle = takeHandle();
  std::vector<dxf::Tag> buffer;
  buffer.reserve(24);
  TagList t{*this, buffer};
  t.fixed(0, dxf::common("LINE"));
  dxf::HandleText handleRoom;
  if (writesHandles) t.ownCopy(5, dxf::formatHandle(handle, handleRoom));
  if (!r12) {
    if (!space.ownerHandle.empty()) t.ownCopy(330, space.ownerHandle);
    t.fixed(100, dxf::common("AcDbEntity"));
  }
  if (space.paper()) t.fixed(67, dxf::common("1"));
  t.add(8, layerText());
  if (currentColor != 256) t.ownCopy(62, std::to_string(currentColor));
  if (!r12) t.fixed(100, dxf::common("AcDbLine"));
  t.point(10, a);
  t.point(11, b);
  NodePtr line = newEntity(*this, Kind::Line, buffer, handle);
  place(space, line);
  return line;
}

namespace {

// Anything with a slash, or ending in .dwg or .dxf in any letter case, is a path: "parts/door" and
// "DOOR.DWG" are, "DOOR" is a block name.
bool isPath(std::string_view s) {
  if (s.find('/') != std::string_view::npos || s.find('\\') != std::string_view::npos) return true;
  // Without this, size() - 4 would wrap around for a short name and substr would throw.
  if (s.size() < 4) return false;
  std::string ext(s.substr(s.size() - 4));
  // tolower is undefined for negative values, which a plain char above 127 can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dwg" || ext == ".dxf";
}

}  // namespace

EntityPtr SpaceImpl::InsertBlock(const Point& at, std::string_view nameOrPath, double xScale, double yScale,
                                 double zScale, double rotation) {
  // Only the lookup by name can give null; the path branch yields a reference.
  BlockDef* def = isPath(nameOrPath) ? &d_->blockFromFile(nameOrPath) : d_->findBlock(nameOrPath);
  if (!def)
    base::raise(kErrKeyNotFound, "The block '" + std::string(nameOrPath) + "' is not defined in the drawing");
  return d_->insertReference(*this, at, *def, xScale, yScale, zScale, rotation);
}

EntityPtr SpaceImpl::AddLine(const Point& start, const Point& end) { return d_->addLine(*this, start, end); }

namespace {

class BlocksImpl final : public Blocks {
 public:
  explicit BlocksImpl(DrawingData* d) : d_(d) {}
  int Count() const override { return static_cast<int>(d_->blocks.list.size()); }
  BlockEntry Item(int index) const override {
    // Indexes are zero-based, and an empty list refuses every one.
    if (index < 0 || index >= Count()) base::raise(base::err::kSubscript);
    const BlockDef* b = d_->blocks.list[index];
    return BlockEntry{b->name, b->isLayout, (b->flags & (4 | 8)) != 0};
  }

 private:
  DrawingData* d_;
};

// Looks the provider up at each request, so one set later, here or through Drawing, takes effect
// at once. No provider and a null answer both end in the same error.
class ApplicationImpl final : public Application {
 public:
  explicit ApplicationImpl(DrawingData* d) : d_(d) {}
  base::ObjectPtr GetInterfaceObject(std::string_view id) override {
    if (d_->interfaceProvider)
      if (base::ObjectPtr o = d_->interfaceProvider(id)) return o;
    base::raise(kErrNoInterface, "Problem in loading application: no interface object '" + std::string(id) + "'");
  }
  void setInterfaceProvider(InterfaceProvider provider) override { d_->interfaceProvider = std::move(provider); }

 private:
  DrawingData* d_;
};

}  // namespace
}  // namespace detail

// The helper objects hold a plain pointer to the DrawingData. Drawing declares parts_ after d_, so
// they are destroyed before the data they point to.
struct Drawing::Parts {
  explicit Parts(detail::DrawingData* d) : blocks(d), sets(d), utility(d), application(d) {}
  detail::BlocksImpl blocks;
  detail::SelectionSetsImpl sets;
  detail::UtilityImpl utility;
  detail::ApplicationImpl application;
};

Drawing::Drawing() = default;
// Defined here, where Parts and DrawingData are complete types, as the unique_ptr members need for
// deletion.
Drawing::~Drawing() = default;

std::shared_ptr<Drawing> Drawing::fromText(std::string_view bytes, std::string fileName) {
  // Plain new rather than make_shared, which cannot reach the private constructor.
  std::shared_ptr<Drawing> d(new Drawing());
  d->d_ = std::make_unique<detail::DrawingData>();
  // The bytes are copied, so the caller's buffer may go once the call returns. If loading throws,
  // the half-made drawing is released and nothing is returned.
  d->d_->load(os::ByteBlock::copyOf(bytes), std::move(fileName));
  d->parts_ = std::make_unique<Parts>(d->d_.get());
  return d;
}

std::shared_ptr<Drawing> Drawing::load(const std::string& path) {
  std::shared_ptr<Drawing> d(new Drawing());
  d->d_ = std::make_unique<detail::DrawingData>();
  d->d_->loadFile(path);
  d->parts_ = std::make_unique<Parts>(d->d_.get());
  return d;
}

std::string Drawing::text() { return d_->serialize(); }

bool Drawing::modified() const { return d_->edits != 0; }

void Drawing::save(const std::string& path) {
  // One atomic replacement for every file the system writes: a temporary file
  // beside the target, synced, renamed over it, the target's permissions kept.
  os::replaceFile(path, [&](const os::ByteSink& sink) { d_->serialize(sink); });
}

Space& Drawing::ModelSpace() { return *d_->spaces.model; }
Space& Drawing::PaperSpace() { return *d_->spaces.paper; }
Blocks& Drawing::Blocks() { return parts_->blocks; }
SelectionSets& Drawing::SelectionSets() { return parts_->sets; }
Utility& Drawing::Utility() { return parts_->utility; }
Application& Drawing::Application() { return parts_->application; }

void Drawing::setAperture(double units) { d_->aperture = units; }
double Drawing::aperture() const { return d_->aperture; }

// Raises before anything is changed when the layer is unknown. Entities already made keep their
// layer; layerText notices the new name at the next one.
void Drawing::setCurrentLayer(std::string_view layer) {
  if (!d_->hasLayer(layer)) base::raise(kErrKeyNotFound, "The layer '" + std::string(layer) + "' does not exist");
  d_->currentLayer = std::string(layer);
}
const std::string& Drawing::currentLayer() const { return d_->currentLayer; }
std::string Drawing::version() const { return d_->version; }
const std::vector<std::string>& Drawing::warnings() const { return d_->warnings; }

EntityPtr Drawing::entityByHandle(std::string_view handle) const { return d_->byHandle(handle); }

void Drawing::setInterfaceProvider(InterfaceProvider provider) {
  d_->interfaceProvider = std::move(provider);
}

}  // namespace cad
