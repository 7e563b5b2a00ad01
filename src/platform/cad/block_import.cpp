// A block defined from another drawing file's model space, with the layers, line
// types, text styles and nested blocks its entities use. Groups that point at
// objects of the other file (owners, reactors, dictionaries, plot styles,
// materials, hatch boundary objects) and extended data are not brought; subclass
// markers are added or dropped as the target's version requires. Into an R12
// drawing, the kinds R12 lacks come as their stand-ins (r12_conversion.h); a file
// holding a kind without one is refused before anything is defined.
#include <algorithm>
#include <filesystem>
#include <limits>
#include <unordered_set>

#include "base/error.h"
#include "platform/cad/drawing_data.h"
#include "platform/cad/r12_conversion.h"

namespace cad::detail {

std::size_t ensureSection(DrawingData& d, std::string_view name);  // drawing.cpp

namespace {

// The result is a view into the argument's storage and must not outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Groups whose value is a handle: 5 and 105 hold the object's own, the others point at other
// objects. A handle from the source has no meaning in the target, so copies leave these groups out
// and new handles come from allocateHandle.
bool isPointerCode(int code) {
  return code == 5 || code == 105 || code == 330 || code == 360 || (code >= 340 && code <= 349) ||
         (code >= 390 && code <= 399) || code == 480 || code == 481;
}

// Groups that go under AcDbEntity when subclass markers are built for an entity from R12; the
// remaining ones go under the kind's own markers.
bool isCommon(int code) {
  return code == 8 || code == 6 || code == 62 || code == 67 || code == 60 || code == 48 || code == 370;
}

// Copies definitions from one drawing into the other, pulling in what they name. define copies
// entities through copyEntity, which resolves names through layer, entryNamed and block; block
// calls define again for a nested block. Names already dealt with are remembered, so one instance
// serves a whole import. Both drawings are held by reference and must outlive it.
class Importer {
 public:
  Importer(DrawingData& to, DrawingData& from) : to_(to), from_(from) {}

  BlockDef& define(const std::string& name, const std::vector<const EntityNode*>& entities, const Point& base,
                   int flags);

 private:
  // Equal codecs let the bytes pass untouched; otherwise the text goes through its decoded form.
  std::string transcode(std::string_view raw) const {
    if (to_.codec == from_.codec) return std::string(raw);
    return to_.encode(from_.decode(raw));
  }
  std::string layer(std::string_view raw);
  std::string entryNamed(std::string_view table, std::string_view raw);
  std::string block(std::string_view raw);
  // A copy without a parent is listed in the block and in `out`; one with a parent is attached to
  // that parent instead. `owner` is the handle for group 330, empty for none.
  void copyEntity(const EntityNode& e, BlockDef& into, const std::string& owner, std::vector<NodePtr>& out,
                  EntityNode* parent);
  std::string uniqueAnonymous(std::string_view raw);

  DrawingData& to_;
  DrawingData& from_;
  std::unordered_map<std::string, std::string> blocks_;  // source key -> target raw name
  std::unordered_set<std::string> entries_;              // "TABLE/KEY" already handled
};

// Stores the record but gives it no place in the file: the caller must also add a Piece under
// order.before. Callers keep the returned pointer while further records are added, so
// order.records has to keep its elements where they are.
dxf::Record* addRecord(DrawingData& d, const std::vector<dxf::Tag>& tags) {
  dxf::Record r;
  r.tags = dxf::TagList(d.tagStore.store(tags), tags.size());
  d.order.records.push_back(std::move(r));
  ++d.edits;
  return &d.order.records.back();
}

// A table entry of the source, under a table of the target (made when missing).
std::string Importer::entryNamed(std::string_view tableName, std::string_view raw) {
  std::string name = transcode(trimmed(raw));
  const std::string key = nameKey(to_.decode(name));
  const std::string mark = std::string(tableName) + "/" + key;
  // The mark is set before any work, so a second request for the same name ends here.
  if (!entries_.insert(mark).second) return name;
  auto tt = to_.tables.byName.find(std::string(tableName));
  if (tt == to_.tables.byName.end()) return name;  // a drawing without that table takes any name
  Table& table = tt->second;
  // An entry of the target wins over the source's, even when their properties differ.
  if (table.byName.count(key)) return name;
  const dxf::Record* source = nullptr;
  if (auto st = from_.tables.byName.find(std::string(tableName)); st != from_.tables.byName.end()) {
    auto it = st->second.byName.find(nameKey(from_.decode(trimmed(raw))));
    if (it != st->second.byName.end()) source = it->second;
  }
  std::vector<dxf::Tag> tags;
  tags.push_back(to_.tag(0, tableName));
  if (to_.writesHandles) tags.push_back(to_.tag(5, to_.allocateHandle()));
  if (!to_.r12) {
    if (!table.handle.empty()) tags.push_back(to_.tag(330, table.handle));
    tags.push_back(to_.tag(100, "AcDbSymbolTableRecord"));
    const std::string_view marker = tableName == "LAYER"   ? "AcDbLayerTableRecord"
                                    : tableName == "LTYPE" ? "AcDbLinetypeTableRecord"
                                                           : "AcDbTextStyleTableRecord";
    tags.push_back(to_.tag(100, marker));
  }
  std::string linetype;
  if (source) {
    const auto& st = source->tags;
    for (std::size_t i = 1; i < st.size(); ++i) {
      const int c = st[i].code();
      // Skips a braced group. With "{X" at i, a 330 at i + 1 and "}" at i + 2, the inner loop
      // stops at i + 1, ++i reaches the brace and the for loop steps past it.
      if (c == 102 && trimmed(st[i].value()).substr(0, 1) == "{") {
        while (i + 1 < st.size() && !(st[i + 1].code() == 102 && trimmed(st[i + 1].value()) == "}")) ++i;
        ++i;
        continue;
      }
      if (c == 100 || c >= 1000 || isPointerCode(c)) continue;
      if (to_.r12 && c >= 280) continue;
      // The entry takes the name as it was requested, so it matches what the referring entity will
      // hold even if the source's table spells it differently.
      if (c == 2) {
        tags.push_back(to_.tag(2, name));
        continue;
      }
      // Kept in the source's encoding, because the LTYPE call below transcodes it itself.
      if (tableName == "LAYER" && c == 6) linetype = std::string(st[i].value());
      const bool text = dxf::kindOf(c) == dxf::ValueKind::Text;
      tags.push_back(to_.tag(c, text ? transcode(st[i].value()) : std::string(st[i].value())));
    }
  } else {
    // A name that the source uses without defining still gets an entry, so the reference does not
    // dangle. A layer gets colour 7 and a continuous line.
    tags.push_back(to_.tag(2, name));
    tags.push_back(to_.tag(70, "0"));
    if (tableName == "LAYER") {
      tags.push_back(to_.tag(62, "7"));
      tags.push_back(to_.tag(6, "CONTINUOUS"));
      linetype = "CONTINUOUS";
    }
  }
  dxf::Record* rec = addRecord(to_, tags);
  to_.order.before[table.endIndex].push_back(DrawingData::Piece{rec});
  table.entries.push_back(rec);
  table.byName.emplace(key, rec);
  // A layer brings its line type in turn. `linetype` is set for LAYER alone, so this goes one
  // level deep.
  if (!linetype.empty()) entryNamed("LTYPE", linetype);
  return name;
}

std::string Importer::layer(std::string_view raw) { return entryNamed("LAYER", raw); }

std::string Importer::uniqueAnonymous(std::string_view raw) {
  // "*U12" -> the first "*U<n>" the target does not hold.
  std::string stem;
  for (char c : raw) {
    if (c >= '0' && c <= '9') break;
    stem += c;
  }
  // Counting starts at the number of blocks, so lower numbers are passed over even when free: with
  // 5 blocks, "*U5" is tried first, then "*U6".
  for (std::size_t n = to_.blocks.list.size();; ++n) {
    std::string candidate = stem + std::to_string(n);
    if (!to_.findBlock(to_.decode(candidate))) return candidate;
  }
}

// The target's name for a block of the source: the target's own block of that name,
// else a copy of the source's definition.
std::string Importer::block(std::string_view raw) {
  const std::string sourceKey = nameKey(from_.decode(trimmed(raw)));
  // Keyed by the source's name, since an anonymous block may go by another name in the target and
  // its references must all get the same one.
  if (auto it = blocks_.find(sourceKey); it != blocks_.end()) return it->second;
  const BlockDef* src = from_.findBlock(from_.decode(trimmed(raw)));
  std::string name = transcode(trimmed(raw));
  const bool anonymous = !name.empty() && name.front() == '*';
  // Nothing to define for a missing block or a layout: the name is passed on as it is.
  if (!src || src->isLayout) return blocks_[sourceKey] = name;
  if (to_.findBlock(to_.decode(name))) {
    if (!anonymous) return blocks_[sourceKey] = name;  // the target's definition is kept
    name = uniqueAnonymous(name);
  }
  // Recorded before define runs, so a reference to this block met while its own contents are
  // copied gets the name instead of starting a second definition.
  blocks_[sourceKey] = name;
  std::vector<const EntityNode*> entities;
  entities.insert(entities.end(), src->entities.begin(), src->entities.end());
  // Bits 1 (anonymous) and 2 (has attribute definitions) are kept. The others, such as 4 for an
  // external reference, do not describe a plain copy.
  define(name, entities, src->base, src->flags & 3);
  return name;
}

// Writes the copy as a record of the target, followed by its children. Names are resolved while
// the groups are read, so nested blocks are defined before the record that refers to them is
// placed.
void Importer::copyEntity(const EntityNode& e, BlockDef& into, const std::string& owner, std::vector<NodePtr>& out,
                          EntityNode* parent) {
  const std::string_view type = e.rec.type();
  if (to_.r12 && !r12HasKind(type)) {
    for (const NodePtr& piece : r12StandIns(e, from_)) copyEntity(*piece, into, owner, out, parent);
    return;
  }
  // Allocated even when the target writes no handles: the node is registered by it and its
  // children receive it as owner.
  const std::string handle = to_.allocateHandle();
  const auto& st = e.rec.tags;
  std::vector<dxf::Tag> data;  // groups after the handle and owner
  // Markers are copied when neither drawing is R12. For an R12 target they are dropped, and for an
  // R12 source they are built below.
  bool keepMarkers = !to_.r12 && !from_.r12;
  for (std::size_t i = 1; i < st.size(); ++i) {
    const int c = st[i].code();
    const std::string_view v = st[i].value();
    if (c == 102 && trimmed(v).substr(0, 1) == "{") {
      while (i + 1 < st.size() && !(st[i + 1].code() == 102 && trimmed(st[i + 1].value()) == "}")) ++i;
      ++i;
      continue;
    }
    // Extended data closes a record, so the rest is skipped whole.
    if (c >= 1000) break;
    if (c == 101 && to_.r12) break;  // a multi-line attribute's text object: R12 keeps its single line
    if (c == 100 && !keepMarkers) continue;
    // A hatch path counts its boundary objects in group 97 and lists them as 330s. With 97 = 2 and
    // two 330s, the stored 97 becomes 0 and both handles are passed over: the count has to agree
    // with the handles that follow it.
    if (c == 330 && e.kind == Kind::Hatch && !data.empty() && data.back().code() == 97) {
      data.back() = to_.tag(97, "0");  // its boundary objects stay behind
      while (i + 1 < st.size() && st[i + 1].code() == 330) ++i;
      continue;
    }
    if (isPointerCode(c)) continue;
    if (to_.r12 && c >= 280) continue;
    std::string value;
    // The meaning of a group depends on the kind: 2 names a block in an INSERT or DIMENSION but is
    // the tag of an ATTDEF, and 7 is a style on the text kinds. BYLAYER and BYBLOCK refer to no
    // line type of their own and pass through as text.
    if (c == 8) value = layer(v);
    else if (c == 6 && nameKey(trimmed(v)) != "BYLAYER" && nameKey(trimmed(v)) != "BYBLOCK") value = entryNamed("LTYPE", v);
    else if (c == 7 && (e.kind == Kind::Text || e.kind == Kind::MText || e.kind == Kind::Attdef || e.kind == Kind::Attrib))
      value = entryNamed("STYLE", v);
    else if (c == 2 && (e.kind == Kind::Insert || e.kind == Kind::Dimension)) value = block(v);
    else if (c == 71 && e.kind == Kind::Hatch) value = "0";  // no longer associative
    else if (dxf::kindOf(c) == dxf::ValueKind::Text) value = transcode(v);
    else value = std::string(v);
    data.push_back(to_.tag(c, value));
  }
  // An entity without a layer group goes on layer "0".
  if (e.find(8) < 0) data.insert(data.begin(), to_.tag(8, layer("0")));

  std::vector<dxf::Tag> tags;
  tags.push_back(to_.tag(0, type));
  if (to_.writesHandles) tags.push_back(to_.tag(5, handle));
  if (!to_.r12 && !owner.empty()) tags.push_back(to_.tag(330, owner));
  if (keepMarkers || to_.r12) {
    tags.insert(tags.end(), data.begin(), data.end());
  } else {
    // From R12: AcDbEntity, then the kind's subclasses, splitting off the groups
    // that the second subclass holds.
    std::vector<dxf::Tag> common, first, second;
    // An ARC with 8, 10, 20, 40, 50, 51 is split into common {8}, first {10, 20, 40} and second
    // {50, 51}, written under AcDbEntity, AcDbCircle and AcDbArc.
    std::vector<int> secondCodes;
    std::string m1, m2;
    switch (e.kind) {
      case Kind::Line: m1 = "AcDbLine"; break;
      case Kind::Point: m1 = "AcDbPoint"; break;
      case Kind::Circle: m1 = "AcDbCircle"; break;
      case Kind::Arc: m1 = "AcDbCircle", m2 = "AcDbArc", secondCodes = {50, 51}; break;
      case Kind::Insert: m1 = "AcDbBlockReference"; break;
      // TEXT carries the same marker twice, with the vertical alignment (73) after the second.
      case Kind::Text: m1 = "AcDbText", m2 = "AcDbText", secondCodes = {73}; break;
      case Kind::Attdef: m1 = "AcDbText", m2 = "AcDbAttributeDefinition", secondCodes = {3, 2, 70, 73, 74}; break;
      case Kind::Attrib: m1 = "AcDbText", m2 = "AcDbAttribute", secondCodes = {2, 70, 73, 74}; break;
      case Kind::Polyline: m1 = e.objectName(); break;
      case Kind::Vertex: m1 = "AcDbVertex", m2 = e.objectName(); break;
      // Kinds not named here get AcDbEntity alone, with their remaining groups straight after the
      // common ones.
      default:
        if (type == "SOLID" || type == "TRACE") m1 = "AcDbTrace";
        else if (type == "3DFACE") m1 = "AcDbFace";
        else if (type == "SHAPE") m1 = "AcDbShape";
        break;
    }
    for (const auto& t : data) {
      if (isCommon(t.code())) common.push_back(t);
      else if (std::find(secondCodes.begin(), secondCodes.end(), t.code()) != secondCodes.end()) second.push_back(t);
      else first.push_back(t);
    }
    tags.push_back(to_.tag(100, "AcDbEntity"));
    tags.insert(tags.end(), common.begin(), common.end());
    if (!m1.empty()) tags.push_back(to_.tag(100, m1));
    // A vertex has both markers in a row and then its groups; for the other kinds the second
    // marker divides `first` from `second`.
    if (e.kind == Kind::Vertex && !m2.empty()) tags.push_back(to_.tag(100, m2));
    tags.insert(tags.end(), first.begin(), first.end());
    if (e.kind != Kind::Vertex && !m2.empty()) {
      tags.push_back(to_.tag(100, m2));
      tags.insert(tags.end(), second.begin(), second.end());
    } else {
      tags.insert(tags.end(), second.begin(), second.end());
    }
  }

  NodePtr n = to_.newNode();
  n->rec.tags = tags;
  n->rec.dirty = true;
  n->kind = e.kind;
  n->setHandleValue(dxf::parseHandle(handle).value_or(0));
  if (n->handleValue()) to_.handles.set(n.get());
  // into.endIndex is the provisional key set by define. Children are copied after this line, so
  // they follow their parent in the file.
  to_.order.before[into.endIndex].push_back(DrawingData::Piece{n.get()});
  if (!parent) {
    into.entities.push_back(n.get());
    out.push_back(n);
  } else {
    parent->addChild(n.get());
  }
  // Children name this node as owner and attach to it, which leaves `ignored` empty.
  for (EntityNode* c : e.children()) {
    std::vector<NodePtr> ignored;
    copyEntity(*c, into, handle, ignored, n.get());
  }
}

BlockDef& Importer::define(const std::string& name, const std::vector<const EntityNode*>& entities, const Point& base,
                           int flags) {
  const std::size_t blocksEnd = ensureSection(to_, "BLOCKS");
  // `def` is used until the end while nested define calls append to the same store, so the store
  // must keep references valid as it grows.
  to_.blocks.store.emplace_back();
  BlockDef& def = to_.blocks.store.back();
  def.rawName = name;
  def.name = to_.decode(name);
  def.key = nameKey(def.name);
  def.flags = flags;
  def.base = base;
  // Registered before its entities are copied, so that lookups made meanwhile for nested blocks
  // and free anonymous names take it into account.
  to_.blocks.byKey[def.key] = &def;
  to_.blocks.list.push_back(&def);

  std::vector<dxf::Tag> head, end;
  const std::string beginHandle = to_.allocateHandle();
  const std::string endHandle = to_.allocateHandle();
  if (!to_.r12) {
    // Without this table the record handle stays unset, and the head, the end and the entities get
    // no owner group.
    auto bt = to_.tables.byName.find("BLOCK_RECORD");
    if (bt != to_.tables.byName.end()) {
      def.recordHandle = to_.allocateHandle();
      std::vector<dxf::Tag> r;
      r.push_back(to_.tag(0, "BLOCK_RECORD"));
      r.push_back(to_.tag(5, def.recordHandle));
      if (!bt->second.handle.empty()) r.push_back(to_.tag(330, bt->second.handle));
      r.push_back(to_.tag(100, "AcDbSymbolTableRecord"));
      r.push_back(to_.tag(100, "AcDbBlockTableRecord"));
      r.push_back(to_.tag(2, name));
      // The null handle: this block has no layout.
      r.push_back(to_.tag(340, "0"));
      // Comparing versions as text works because the codes have the same form: "AC1018" <
      // "AC1021".
      if (to_.version >= "AC1021") {
        r.push_back(to_.tag(70, "0"));
        r.push_back(to_.tag(280, "1"));
        r.push_back(to_.tag(281, "0"));
      }
      dxf::Record* rec = addRecord(to_, r);
      to_.order.before[bt->second.endIndex].push_back(DrawingData::Piece{rec});
      bt->second.entries.push_back(rec);
      bt->second.byName.emplace(def.key, rec);
    }
  }
  head.push_back(to_.tag(0, "BLOCK"));
  if (to_.writesHandles) head.push_back(to_.tag(5, beginHandle));
  if (!to_.r12) {
    if (!def.recordHandle.empty()) head.push_back(to_.tag(330, def.recordHandle));
    head.push_back(to_.tag(100, "AcDbEntity"));
  }
  // layer("0") also adds the entry when the target's LAYER table lacks it, so the ENDBLK below can
  // write the plain name.
  head.push_back(to_.tag(8, layer("0")));
  if (!to_.r12) head.push_back(to_.tag(100, "AcDbBlockBegin"));
  head.push_back(to_.tag(2, name));
  head.push_back(to_.tag(70, std::to_string(flags)));
  head.push_back(to_.tag(10, dxf::formatReal(base.x)));
  head.push_back(to_.tag(20, dxf::formatReal(base.y)));
  head.push_back(to_.tag(30, dxf::formatReal(base.z)));
  head.push_back(to_.tag(3, name));
  if (!to_.r12) head.push_back(to_.tag(1, ""));
  end.push_back(to_.tag(0, "ENDBLK"));
  if (to_.writesHandles) end.push_back(to_.tag(5, endHandle));
  if (!to_.r12) {
    if (!def.recordHandle.empty()) end.push_back(to_.tag(330, def.recordHandle));
    end.push_back(to_.tag(100, "AcDbEntity"));
  }
  end.push_back(to_.tag(8, "0"));
  if (!to_.r12) end.push_back(to_.tag(100, "AcDbBlockEnd"));

  // Its entities are gathered under a key past every real index, then the whole
  // block goes before the BLOCKS section's end (nested blocks, made meanwhile, first).
  def.head = addRecord(to_, head);
  dxf::Record* endRec = addRecord(to_, end);
  // The list already counts this block, so keys differ between nested calls: with 5 blocks this is
  // max - 5, and a block defined inside gets max - 6. Their pieces therefore do not mix.
  def.endIndex = std::numeric_limits<std::size_t>::max() - to_.blocks.list.size();
  std::vector<NodePtr> made;
  for (const EntityNode* e : entities)
    if (!e->gone) copyEntity(*e, def, def.recordHandle, made, nullptr);
  std::vector<DrawingData::Piece> pieces{DrawingData::Piece{def.head}};
  // An empty block has nothing under the key. Otherwise the pieces move out and the key is
  // removed, as it matches no real position.
  if (auto it = to_.order.before.find(def.endIndex); it != to_.order.before.end()) {
    pieces.insert(pieces.end(), it->second.begin(), it->second.end());
    to_.order.before.erase(it);
  }
  pieces.push_back(DrawingData::Piece{endRec});
  auto& section = to_.order.before[blocksEnd];
  section.insert(section.end(), pieces.begin(), pieces.end());
  def.endIndex = blocksEnd;
  return def;
}

// Whether an import brings the source's block: the target keeps its own definition
// of a name, except for anonymous blocks, which are renamed.
bool brought(const DrawingData& to, const BlockDef& b) {
  // With "DOOR" in both drawings this is false for "DOOR"; with "*U3" in both it is true, since
  // the copy gets a new name.
  return !b.isLayout && !(to.findBlock(b.name) && !b.name.starts_with('*'));
}

// The blocks the entities reference, directly or through the blocks an import would
// bring; each once.
std::vector<const BlockDef*> referencedBlocks(const DrawingData& to, std::vector<const EntityNode*> pending) {
  std::vector<const BlockDef*> out;
  // Lets the walk end when blocks refer to each other.
  std::unordered_set<const BlockDef*> seen;
  while (!pending.empty()) {
    const EntityNode* e = pending.back();
    pending.pop_back();
    if (e->gone) continue;
    const BlockDef* b = e->referencedBlock();
    if (!b || b->isLayout || !seen.insert(b).second) continue;
    // Listed even when the target keeps its own definition, but then its contents are not
    // searched, as they will not be imported.
    out.push_back(b);
    if (!brought(to, *b)) continue;
    pending.insert(pending.end(), b->entities.begin(), b->entities.end());
  }
  return out;
}

// The kinds, among the entities and those of the blocks that come with them, that an
// R12 drawing can neither hold nor stand in for; sorted.
std::vector<std::string> kindsR12Lacks(const std::vector<const EntityNode*>& entities,
                                       const std::vector<const BlockDef*>& blocks, const DrawingData& to) {
  std::vector<std::string> kinds;
  const auto check = [&](const EntityNode& e) {
    const std::string_view type = e.rec.type();
    if (e.gone || r12HasKind(type) || r12Converts(type)) return;
    if (std::find(kinds.begin(), kinds.end(), type) == kinds.end()) kinds.emplace_back(type);
  };
  for (const EntityNode* e : entities) check(*e);
  for (const BlockDef* b : blocks)
    if (brought(to, *b))
      for (const auto& e : b->entities) check(*e);
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

}  // namespace

// Returns the block named after the file, importing it if needed. When the drawing already has a
// block of that name, it is returned without opening the file, so later changes to the file are
// not picked up.
BlockDef& DrawingData::blockFromFile(std::string_view path) {
  std::string file(path);
  std::error_code ec;
  // Backslashes are converted only when the path as given is not found, so a file whose name
  // really holds one can still be opened.
  if (!std::filesystem::exists(file, ec) && file.find('\\') != std::string::npos)
    std::replace(file.begin(), file.end(), '\\', '/');
  std::string stem = file;
  // "lib/door.v2.dxf" gives "door.v2": the last slash and the last dot count. The test dot > 0
  // keeps a name like ".dxf" whole instead of emptying it.
  if (auto slash = stem.find_last_of("/\\"); slash != std::string::npos) stem = stem.substr(slash + 1);
  if (auto dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
  if (stem.empty()) base::raise(base::err::kBadFileName, "No block name in the path " + std::string(path));
  if (BlockDef* existing = findBlock(stem)) return *existing;

  DrawingData other;
  other.loadFile(file);

  std::vector<const EntityNode*> entities;
  for (const EntityNode* e : other.topLevel)
    if (e->spaceId == DrawingData::SpaceSet::kModel && !e->gone) entities.push_back(e);
  const std::vector<const BlockDef*> nested = referencedBlocks(*this, entities);
  // define registers the new name before copying entities, so a nested block of that name would
  // resolve to the one being built.
  const std::string key = nameKey(stem);
  if (std::any_of(nested.begin(), nested.end(), [&](const BlockDef* b) { return b->key == key; }))
    base::raise(kErrBadFile, std::string(path) + ": the drawing uses a block of its own name '" + stem +
                                 "', which would reference itself");
  // Checked before anything is defined, so a refused file leaves the drawing as it was.
  if (r12) {
    if (const auto kinds = kindsR12Lacks(entities, nested, *this); !kinds.empty()) {
      std::string list;
      for (const auto& k : kinds) list += (list.empty() ? "" : ", ") + k;
      dxf::fail(file, 0, "the block holds entities that an R12 drawing cannot hold: " + list);
    }
  }

  Importer importer(*this, other);
  Point base;
  // Without $INSBASE the base point is the origin. The header index leads to the X value; Y and Z
  // are the next tags, and Z counts only if its code is 30. Missing or unparsable values become 0.
  if (auto x = other.tables.headerVars.find("$INSBASE"); x != other.tables.headerVars.end() && other.tables.header) {
    const auto& t = other.tables.header->tags;
    const std::size_t i = static_cast<std::size_t>(x->second);
    auto num = [&](std::size_t k) { return k < t.size() ? dxf::parseReal(t[k].value()).value_or(0) : 0.0; };
    base = Point{num(i), num(i + 1), t.size() > i + 2 && t[i + 2].code() == 30 ? num(i + 2) : 0.0};
  }
  return importer.define(encode(stem), entities, base, 0);
}

}  // namespace cad::detail
