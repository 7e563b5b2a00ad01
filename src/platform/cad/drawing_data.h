// The engine's inside: entity views over DXF records, block definitions, spaces
// and the document that holds them in file order. Only the engine's own sources
// include this; everyone else sees object_model.h and drawing.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/index_iterator.h"
#include "base/point.h"
#include "base/value.h"
#include "platform/cad/attribute_placement.h"
#include "platform/cad/dxf_tags.h"
#include "platform/cad/geometry.h"
#include "platform/cad/object_model.h"
#include "platform/cad/ocs.h"
#include "platform/cad/text_codec.h"
#include "platform/os/large_block.h"

namespace cad::detail {

using base::Point;

enum class Kind : std::uint8_t {
  Insert, Attrib, Attdef, Line, LwPolyline, Polyline, Vertex, SeqEnd,
  Circle, Arc, Ellipse, Text, MText, Point, Hatch, Dimension, Other
};
Kind kindOfType(std::string_view type);

class DrawingData;
class EntityNode;
struct BlockDef;
class SpaceImpl;

// Upper-case key of a name, for lookups that ignore letter case.
std::string nameKey(std::string_view utf8);

class NodePool;

// The children of an entity, in order: a list of them, or the entities its pool
// made right after it (as it makes a reference's attributes, read or new). Its
// iterators read through it, which must outlive them (a loop over children() does).
class Children {
 public:
  using iterator = base::IndexIterator<Children, EntityNode*>;

  Children() = default;
  Children(EntityNode* const* list, EntityNode* first, std::size_t size)
      : list_(list), first_(first), size_(size) {}
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  EntityNode* operator[](std::size_t i) const;

 private:
  EntityNode* const* list_ = nullptr;  // null: the entities from first_ on
  EntityNode* first_ = nullptr;
  std::size_t size_ = 0;
};

// Where an entity stands among its kin, in one word: an INSERT's ATTRIBs or a
// POLYLINE's VERTEXes, then the SEQEND (its children); or, for one of those, the
// entity it belongs to (its parent). No entity has both. Most have neither.
// Children made right after their parent, as nearly all are, are counted; any
// others are listed in a list its pool keeps.
class Family {
 public:
  Family() = default;
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;
  ~Family() = default;

  // Of `owner`, the entity whose family this is.
  Children children(const EntityNode* owner) const;
  EntityNode* parent() const {
    return form() == kParent ? reinterpret_cast<EntityNode*>(word_ - kParent) : nullptr;  // NOLINT(performance-no-int-to-ptr)
  }

  // Lists come from `pool`; one outgrown stays there, unused, for the pool's life.
  void addChild(const EntityNode* owner, EntityNode* child, NodePool& pool);
  // All its children at once, before any other: a list, if one is needed, made to measure.
  void setChildren(const EntityNode* owner, std::span<EntityNode* const> children, NodePool& pool);
  void setParent(EntityNode* parent);  // once, and only without children

 private:
  struct List {  // its items follow it
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    EntityNode** items() { return reinterpret_cast<EntityNode**>(this + 1); }
    EntityNode* const* items() const { return reinterpret_cast<EntityNode* const*>(this + 1); }
  };
  static_assert(sizeof(List) % alignof(EntityNode*) == 0);  // its items are aligned

  // The word's form, in its lowest bits (entities and lists are aligned): a
  // list's address (or nothing), a parent's, or a count of children that follow.
  static constexpr std::uintptr_t kList = 0, kParent = 1, kFollowing = 2, kFormBits = 3;
  std::uintptr_t form() const { return word_ & kFormBits; }
  List* list() const {
    return form() == kList ? reinterpret_cast<List*>(word_) : nullptr;  // NOLINT(performance-no-int-to-ptr)
  }
  std::size_t following() const { return form() == kFollowing ? static_cast<std::size_t>(word_ >> 2) : 0; }
  List* grow(std::size_t capacity, NodePool& pool);

  std::uintptr_t word_ = 0;
};

// One entity: its record and what the members need to find their way. Entities
// live in their drawing's NodePool, which owns them all and knows their drawing;
// the pointers between them do not own. A drawing holds millions of entities:
// what an entity can find through its drawing, it keeps as a number.
class EntityNode final : public Entity {
 public:
  // The fields that follow take the room its record leaves at its end.
  [[no_unique_address]] dxf::Record rec;
  Kind kind = Kind::Other;
  // objectName()'s index, worked out on first use (0: not yet). Groups 70, 71 and
  // 100 decide it for some kinds, so the setters of those groups reset it.
  mutable std::uint8_t objectNameId = 0;
  bool gone : 1 = false;          // erased, or its drawing was closed
  bool asciiKey : 1 = false;      // its group 2, decoded, is ASCII (beside indexKey)
  std::uint32_t seq = 0;          // order of model space, then the layouts
  std::uint32_t indexKey = 0;     // the byGroupTwo bucket that holds it (GroupTwoBucket::id), or 0
  std::uint32_t spaceId = 0;      // of a top-level entity, of model space or a layout (SpaceImpl::id), or 0

 private:
  // Handles of 32 bits or less, as nearly every drawing's are, are kept here;
  // a wider one is kept by the pool, and this says so.
  static constexpr std::uint32_t kWideHandle = 0xFFFFFFFF;
  std::uint32_t handle_ = 0;

 public:
  Family family;

  std::uint64_t handleValue() const;  // 0 until it has one
  void setHandleValue(std::uint64_t handle);

  // Its drawing; null once the drawing is closed.
  DrawingData* doc() const;
  SpaceImpl* space() const;

  std::string handle() const override {
    const std::uint64_t h = handleValue();
    return h ? dxf::formatHandle(h) : std::string();
  }
  bool erased() const override { return gone; }
  std::string typeName() const override { return objectName(); }
  base::Value get(std::string_view member) override;
  void set(std::string_view member, const base::Value& value) override;
  base::Value call(std::string_view member, std::span<const base::Value> args) override;

  // Tags of the entity's own data: up to an embedded object (101) or extended data,
  // skipping 102 groups ("{ACAD_REACTORS ... }").
  int find(int code) const;
  std::optional<std::string_view> raw(int code) const;
  double real(int code, double fallback = 0) const;
  long long integer(int code, long long fallback = 0) const;
  Point point(int code, Point fallback = {}) const;  // code, code + 10, code + 20
  std::string text(int code) const;                   // decoded; empty when absent

  // Writes a group: replaces the first one, or adds it to `subclass` (the record
  // itself for R12) after the last group of a lower code.
  void setRaw(int code, std::string_view value, std::string_view subclass);
  void setReal(int code, double value, std::string_view subclass);
  void setPoint(int code, const Point& p, std::string_view subclass);
  void removeGroup(int code);

  std::string objectName() const;
  // True when `matches` holds for a class of its chain (AcDbEntity first, then the
  // classes it derives from, its object name and the subclasses its record names).
  bool hasClass(const std::function<bool(std::string_view)>& matches) const;
  std::string layer() const;
  int color() const;
  bool isTopLevel() const { return spaceId != 0; }
  // The system its points are kept in: the OCS of its extrusion (210) for the kinds
  // that keep them there (a VERTEX its 2D polyline's), else the world's.
  bool keepsOcsPoints() const;
  geom::Ocs ocs() const;
  // The OCS Z of a kind whose points are 2D: a light-weight polyline's 38, a 2D
  // polyline's or a hatch's 10 Z; 0 for the others.
  double elevation() const;
  // A point group in world coordinates, read and written.
  Point worldPoint(int code, Point fallback = {}) const;
  void setWorldPoint(int code, const Point& p, std::string_view subclass);
  Point referencePoint() const;  // world
  std::string groupTwo() const;  // decoded
  BlockDef* referencedBlock() const;  // INSERT, DIMENSION

  EntityNode* parent() const { return family.parent(); }                 // of an ATTRIB, VERTEX, SEQEND
  Children children() const { return family.children(this); }  // ATTRIBs or VERTEXes, then SEQEND
  void addChild(EntityNode* child);
  void setChildren(std::span<EntityNode* const> children);  // before any other

  void markErased();  // with its children
  // An erased entity's groups go back to the drawing's store, for new records.
  void dropGroups();
  void checkAlive() const;

 private:
  std::string_view dataSubclass() const;
  // The object name's index in the engine's table of names (entity.cpp).
  std::uint8_t objectNameIndex() const;
  std::uint8_t workOutObjectName() const;
  std::string objectNameFromRecord() const;  // of a type the engine does not know
};
// A drawing holds millions.
static_assert(sizeof(EntityNode) == 56);

// An entity for a caller: it keeps the entity's pool, and so every entity of
// its drawing, alive.
using NodePtr = std::shared_ptr<EntityNode>;

// What a new reference of a block takes from one of its attribute definitions:
// the pose in the plane of world XY and the groups it copies. Made once and kept
// while the definition's groups stay as they were (`groups`).
struct AttributeTemplate {
  const EntityNode* definition = nullptr;
  std::vector<dxf::Tag> groups;
  AttributePose pose;
  std::optional<std::string_view> layer, lineType, color, thickness, style, horizontal, vertical,
      verticalR13, fieldLength, text, tag;
  std::string_view flags;  // in the drawing's arena
};

struct BlockDef {
  std::string name;        // decoded, the definition's spelling
  std::string rawName;     // as the file spells it
  std::string key;
  dxf::Record* head = nullptr;  // BLOCK
  std::size_t endIndex = 0;     // sequence index of its ENDBLK
  std::vector<EntityNode*> entities;
  int flags = 0;
  Point base;
  std::string recordHandle;     // its BLOCK_RECORD (R13 on)
  bool isLayout = false;
  SpaceImpl* layout = nullptr;  // a layout whose entities live in this block
  std::vector<AttributeTemplate> attributes;  // of InsertBlock, in definition order
};

struct Table {
  std::string name;
  dxf::Record* head = nullptr;  // TABLE
  std::size_t endIndex = 0;     // sequence index of its ENDTAB
  std::vector<dxf::Record*> entries;
  std::unordered_map<std::string, dxf::Record*> byName;
  std::string handle;
};

class SpaceImpl final : public Space {
 public:
  SpaceImpl(DrawingData* d, std::uint32_t id, std::string name, bool paper)
      : d_(d), id_(id), name_(std::move(name)), paper_(paper) {}
  EntityPtr InsertBlock(const Point& at, std::string_view nameOrPath, double xScale, double yScale,
                        double zScale, double rotation) override;
  EntityPtr AddLine(const Point& start, const Point& end) override;

  std::uint32_t id() const { return id_; }  // as its entities keep it
  const std::string& name() const { return name_; }
  bool paper() const { return paper_; }
  BlockDef* holder = nullptr;  // entities in this block, else in the ENTITIES section
  std::string ownerHandle;

 private:
  DrawingData* d_;
  std::uint32_t id_;
  std::string name_;
  bool paper_;
};

class SelectionSetImpl;

// A drawing's entities, made one after the other in large blocks and destroyed
// all together when the pool goes: when the drawing and every entity a caller
// still holds are gone. A caller's NodePtr shares the pool's ownership, so an
// entity takes no count or block of its own. The blocks are made of aligned
// segments, each of which starts with the drawing's and the pool's addresses: an
// entity finds both from its own address.
class NodePool {
 public:
  explicit NodePool(DrawingData* doc) : doc_(doc) {}
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  EntityNode* make();
  // Room for about `count` entities in one block, before any is made: a load that
  // knows roughly how many it makes then faults their memory in a few large pages
  // instead of block by block in small ones.
  void reserve(std::size_t count);
  // The drawing of an entity made by a pool.
  static DrawingData* docOf(const EntityNode* node) { return headOf(node)->doc; }
  static NodePool& of(const EntityNode* node) { return *headOf(node)->pool; }
  // Room for a list of an entity's children, kept for the pool's life.
  std::byte* listRoom(std::size_t bytes);
  // The drawing is closed: its entities know it no more.
  void detach();
  // The handles of its entities that do not fit in one.
  std::uint64_t wideHandle(const EntityNode* node) const { return wideHandles_.at(node); }
  void setWideHandle(const EntityNode* node, std::uint64_t handle) { wideHandles_[node] = handle; }
  void dropWideHandle(const EntityNode* node) { wideHandles_.erase(node); }
  // Every entity made, in the order made.
  template <class F>
  void forEach(F&& f) {
    forEachSegment([&](std::byte* segment, std::size_t n) {
      auto* nodes = reinterpret_cast<EntityNode*>(segment + kHead);
      for (std::size_t i = 0; i < n; ++i) f(nodes[i]);
    });
  }

 private:
  // Every segment begun, with the number of entities made in it.
  template <class F>
  void forEachSegment(F&& f) {
    std::size_t left = count_;
    for (const os::LargeBlock& block : blocks_)
      for (std::size_t at = 0; at < block.size() && left; at += kSegment) {
        const std::size_t n = std::min(left, kPerSegment);
        f(block.data() + at, n);
        left -= n;
      }
  }

  struct SegmentHead {
    DrawingData* doc;
    NodePool* pool;
  };
  static const SegmentHead* headOf(const EntityNode* node) {
    const auto segment = reinterpret_cast<std::uintptr_t>(node) & ~(kSegment - 1);
    return reinterpret_cast<const SegmentHead*>(segment);  // NOLINT(performance-no-int-to-ptr)
  }
  static constexpr std::size_t kSegment = std::size_t{64} << 10;
  static constexpr std::size_t kHead = sizeof(SegmentHead);
  static constexpr std::size_t kPerSegment = (kSegment - kHead) / sizeof(EntityNode);
  static_assert(kHead % alignof(EntityNode) == 0);

  DrawingData* doc_;
  std::vector<os::LargeBlock> blocks_;
  std::byte* nextSegment_ = nullptr;  // in the last block
  std::byte* blockEnd_ = nullptr;
  EntityNode* next_ = nullptr;        // in the last segment
  std::size_t leftInSegment_ = 0;
  std::size_t count_ = 0;
  std::vector<os::LargeBlock> listBlocks_;
  std::byte* listNext_ = nullptr;  // in the last of listBlocks_
  std::byte* listEnd_ = nullptr;
  std::unordered_map<const EntityNode*, std::uint64_t> wideHandles_;
};

inline DrawingData* EntityNode::doc() const { return NodePool::docOf(this); }
inline void EntityNode::addChild(EntityNode* child) {
  child->family.setParent(this);
  family.addChild(this, child, NodePool::of(this));
}
inline void EntityNode::setChildren(std::span<EntityNode* const> children) {
  for (EntityNode* c : children) c->family.setParent(this);
  family.setChildren(this, children, NodePool::of(this));
}
inline EntityNode* Children::operator[](std::size_t i) const { return list_ ? list_[i] : first_ + i; }
inline Children Family::children(const EntityNode* owner) const {
  if (const std::size_t n = following()) return {nullptr, const_cast<EntityNode*>(owner) + 1, n};  // NOLINT
  const List* l = list();
  if (!l) return {};
  return {l->items(), nullptr, l->size};
}
inline std::uint64_t EntityNode::handleValue() const {
  if (handle_ != kWideHandle) [[likely]]
    return handle_;
  return NodePool::of(this).wideHandle(this);
}

// Everything a loaded drawing holds.
class DrawingData {
 public:
  DrawingData() = default;
  ~DrawingData();
  DrawingData(const DrawingData&) = delete;
  DrawingData& operator=(const DrawingData&) = delete;

  // ---- loading and saving (drawing_load.cpp, drawing_save.cpp)
  void load(os::ByteBlock bytes, std::string fileName);
  // The drawing file at `path`: the one way drawings and block files are read.
  // Raises as os::readFileBytes does (a folder, a device or a pipe is refused
  // before it is opened), then as load.
  void loadFile(const std::string& path);
  // The DXF text, in pieces handed to `sink` in order, or whole.
  void serialize(const std::function<void(std::string_view)>& sink);
  std::string serialize();

  // ---- entities (drawing.cpp)
  NodePtr newNode() { return own(nodePool->make()); }
  // The entity, for a caller.
  NodePtr own(EntityNode* node) const { return NodePtr(nodePool, node); }
  NodePtr byHandle(std::string_view handle) const;
  BlockDef* findBlock(std::string_view name) const;
  bool hasLayer(std::string_view name) const;
  std::uint64_t takeHandle() { return handles.next++; }
  std::string allocateHandle() { return dxf::formatHandle(takeHandle()); }
  const std::string& layerText();  // the current layer as new records spell it
  std::string_view keep(std::string_view text) { return arena.store(text); }
  dxf::Tag tag(int code, std::string_view value) { return arena.tag(code, value); }
  NodePtr insertReference(SpaceImpl& space, const Point& at, BlockDef& def, double xs, double ys,
                          double zs, double rotation);
  NodePtr addLine(SpaceImpl& space, const Point& a, const Point& b);
  // Places a new top-level entity (with its children) at the end of its space.
  // `key`, when given, is the group-2 key the node is indexed under (else read from it).
  void place(SpaceImpl& space, const NodePtr& node, const std::string* key = nullptr);
  void unindex(EntityNode& node);
  void reindex(EntityNode& node, const std::string* key = nullptr);
  std::span<EntityNode* const> withGroupTwo(const std::string& key);  // live, in order, read in place

  // ---- block files (block_import.cpp)
  BlockDef& blockFromFile(std::string_view path);

  // ---- the user's prompts (prompts.cpp)
  std::vector<std::string> listEntities(std::optional<Point> at, double radius) const;
  EntityNode* nearest(const Point& at) const;

  // ---- the file as read, and where what is made is kept
  std::string fileName;
  os::ByteBlock sourceBytes;
  std::string_view source;  // of sourceBytes
  std::vector<std::string> warnings;  // what the load mended, "FILE:LINE: what"
  dxf::Layout layout;
  std::size_t prefix = 0;  // bytes before the first tag (a byte-order mark)
  dxf::TextCodec codec;
  std::string version = "AC1009";
  bool r12 = true;
  bool writesHandles = true;
  dxf::TextArena arena;
  dxf::TagStore tagStore;
  std::shared_ptr<NodePool> nodePool = std::make_shared<NodePool>(this);

  // ---- the file's order: its records and entities, and where added ones go
  // A record that is not an entity, or an entity, in one word: both are aligned,
  // so the lowest bit can tell which.
  class Piece {
   public:
    Piece(dxf::Record* rec) : at_(reinterpret_cast<char*>(rec)) {}
    Piece(EntityNode* node) : at_(reinterpret_cast<char*>(node) + 1) {}
    dxf::Record* rec() const { return isNode() ? nullptr : reinterpret_cast<dxf::Record*>(at_); }
    EntityNode* node() const { return isNode() ? reinterpret_cast<EntityNode*>(at_ - 1) : nullptr; }
    // What is written for it: the record, or the entity's.
    const dxf::Record& record() const;

   private:
    bool isNode() const { return (reinterpret_cast<std::uintptr_t>(at_) & 1) != 0; }
    char* at_;
  };
  static_assert(alignof(dxf::Record) > 1 && alignof(EntityNode) > 1);
  struct FileOrder {
    std::deque<dxf::Record> records;  // every record that is not an entity
    std::vector<Piece> seq;           // the file's order
    std::unordered_map<std::size_t, std::vector<Piece>> before;  // added before a sequence index
    std::optional<std::size_t> entitiesEnd, blocksEnd, tablesEnd, eofIndex;  // sequence indices
  } order;

  // ---- handles and the index
  struct HandleMap {
    // The entities with a handle, ordered by it once loaded (new handles come
    // last, so they are appended). An entity's handle is given once, before it
    // is put here, and never changes.
    std::vector<EntityNode*> byValue;
    EntityNode* find(std::uint64_t handle) const;
    void set(EntityNode* node);  // under its handleValue
    std::uint64_t next = 1;
    std::uint64_t seedAtLoad = 0;
    std::uint64_t atLoad = 0;  // next once loaded
  } handles;
  std::vector<EntityNode*> topLevel;  // model space, then the layouts; added ones last
  // Top-level entities by the upper-case key of their group 2, in order.
  struct GroupTwoBucket {
    std::uint32_t id = 0;  // from 1, as its entities keep it
    std::vector<EntityNode*> nodes;
  };
  std::unordered_map<std::string, GroupTwoBucket> byGroupTwo;
  std::vector<const std::string*> groupTwoKeys;  // by bucket id - 1: the map's own keys
  std::uint32_t nextSeq = 0;
  // Changes since the load (an entity, block, table entry or header value added,
  // removed or set): what decides whether the drawing needs saving.
  std::uint64_t edits = 0;

  // ---- tables and the header
  struct TableSet {
    std::unordered_map<std::string, Table> byName;  // by upper-case name
    dxf::Record* header = nullptr;
    std::unordered_map<std::string, int> headerVars;  // name -> index of its first value
  } tables;

  // ---- blocks
  struct BlockList {
    std::deque<BlockDef> store;
    std::vector<BlockDef*> list;  // file order, then added ones
    std::unordered_map<std::string, BlockDef*> byKey;
  } blocks;

  // ---- spaces
  struct SpaceSet {
    static constexpr std::uint32_t kModel = 1, kPaper = 2;  // ids; the layouts' follow
    std::unique_ptr<SpaceImpl> model, paper;
    std::vector<std::unique_ptr<SpaceImpl>> layouts;
    SpaceImpl* byId(std::uint32_t id) const {
      if (id == kModel) return model.get();
      if (id == kPaper) return paper.get();
      return id > kPaper && id - kPaper - 1 < layouts.size() ? layouts[id - kPaper - 1].get() : nullptr;
    }
  } spaces;

  // ---- what the session set
  std::string currentLayer = "0";
  // The current layer as new records spell it, worked out once for all made on it.
  struct LayerText {
    std::string of, text;  // text == encode(of); both empty at first, as encode("") is
  } currentLayerText;
  int currentColor = 256;
  double aperture = 0.5;
  std::function<base::ObjectPtr(std::string_view)> interfaceProvider;
  std::vector<std::shared_ptr<SelectionSetImpl>> selectionSets;

  std::optional<std::string_view> headerValue(std::string_view name) const;
  void setHeaderValue(std::string_view name, int code, std::string_view value);
  std::string decode(std::string_view raw) const { return codec.decode(raw); }
  std::string encode(std::string_view text) const { return codec.encode(text); }
};

inline SpaceImpl* EntityNode::space() const {
  const DrawingData* d = spaceId ? doc() : nullptr;
  return d ? d->spaces.byId(spaceId) : nullptr;
}

// Geometry of entities (entity_geometry.cpp).
std::optional<double> lengthOf(const EntityNode& e);
std::optional<double> areaOf(const EntityNode& e);
std::optional<double> circumferenceOf(const EntityNode& e);
std::optional<double> arcLengthOf(const EntityNode& e);
double pickDistance(const EntityNode& e, const Point& at);  // infinity when it has no geometry
// What the entities of blocks draw, boxed in each block's own coordinates: worked
// out once for a window selection, which changes nothing, and shared by all the
// references it tests.
class BlockBoxes {
 public:
  const geom::BoundingBox& of(const BlockDef& def);

 private:
  std::unordered_map<const BlockDef*, geom::BoundingBox> boxes_;
};
bool insideWindow(const EntityNode& e, const Point& corner1, const Point& corner2, BlockBoxes& blocks);

}  // namespace cad::detail
