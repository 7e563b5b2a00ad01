// Assembling a drawing from its records: sections, tables, blocks, entities with
// their attributes and vertices, handles, the header variables the engine needs.
#include <algorithm>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/error.h"
#include "platform/cad/drawing_data.h"
#include "platform/os/filesystem.h"
#include "platform/os/large_block.h"

namespace cad::detail {

namespace {

// Strips blanks and tabs only. The result is a view into the caller's text, so it is valid only as
// long as that text is.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only, after trimming: " Tables " becomes "TABLES", and bytes above 127 pass
// unchanged. Section and table names are compared in this form.
std::string upper(std::string_view s) {
  std::string out(trimmed(s));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// substr cuts the length to what is there, so a text shorter than the prefix compares unequal
// instead of being read past its end.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::optional<std::string_view> DrawingData::headerValue(std::string_view name) const {
  auto it = tables.headerVars.find(std::string(name));
  if (it == tables.headerVars.end() || !tables.header) return std::nullopt;
  return trimmed(tables.header->tags[it->second].value());
}

void DrawingData::setHeaderValue(std::string_view name, int code, std::string_view value) {
  if (!tables.header) return;
  auto it = tables.headerVars.find(std::string(name));
  if (it != tables.headerVars.end()) {
    if (tables.header->tags[it->second].value() == value) return;
    tables.header->tags.set(std::size_t(it->second), tag(code, value));
  } else {
    tables.header->tags.push_back(tag(9, name));
    tables.header->tags.push_back(tag(code, value));
    tables.headerVars[std::string(name)] = static_cast<int>(tables.header->tags.size() - 1);
  }
  tables.header->dirty = true;
  ++edits;
}

void DrawingData::loadFile(const std::string& path) { load(os::readFileBlock(path), path); }

namespace {

// A handle used again. R12 records never point at each other by handle, so there
// the later use gets a fresh one (CAM programs give a POLYLINE's first VERTEX the
// POLYLINE's handle); from R13 on, records do, and the file is refused.
struct Repeat {
  dxf::Record* rec;
  int tag;
  std::uint32_t line, firstLine;
  std::uint64_t handle;
  EntityNode* node = nullptr;
};

std::string repeatMessage(const Repeat& r) {
  return "handle " + dxf::formatHandle(r.handle) + " is used twice (first at line " + std::to_string(r.firstLine) +
         ")";
}

// The stages of a load, in order: the records into sections (sections); the
// tables, blocks and entities in them; then the version and encoding, the handles,
// the block records and the spaces (settle).
class Loader {
 public:
  Loader(DrawingData& d, dxf::RecordQueue recs) : d_(d), recs_(std::move(recs)) {
    const std::size_t expected = recs_.size();  // a guess while pieces are still read
    d_.nodePool->reserve(expected);
    seen_.reserve(expected);
    d_.handles.byValue.reserve(expected);
    d_.order.seq.reserve(expected + 16);
  }

  void sections();
  void settle();

 private:
  [[noreturn]] void fail(std::size_t line, std::string_view what) const { dxf::fail(d_.fileName, line, what); }
  // Of the next record, or of the last at the end.
  std::uint32_t nextLine() const { return recs_.empty() ? recs_.lastLine() : recs_.frontLine(); }
  // The next record, whose line is then takenLine_.
  dxf::Record take() {
    takenLine_ = recs_.frontLine();
    return recs_.take();
  }
  std::uint64_t registerHandle(dxf::Record& r, int code);
  dxf::Record* pushRecord(dxf::Record&& r);
  // The load makes every entity, so it uses plain pointers: the pool owns them.
  EntityNode* makeNode(dxf::Record&& r);
  EntityNode* readEntity();
  void readSections();
  void section(const std::string& name, std::uint32_t line);
  void tableRecord(std::string_view type, std::uint32_t at);
  void blockRecord(std::string_view type, std::uint32_t at);
  void handles();
  void blockRecords();
  void spaces();

  DrawingData& d_;
  dxf::RecordQueue recs_;  // from the next record on, some perhaps still read
  std::uint32_t takenLine_ = 0;  // of the record taken last

  // Every handle of the file: its entries are made one by one and all freed at
  // the end of the load, so they come from one arena, which then goes back to the
  // system.
  std::pmr::monotonic_buffer_resource seenMemory_{os::mappedMemory()};
  std::pmr::unordered_map<std::uint64_t, std::uint32_t> seen_{&seenMemory_};  // handle -> line
  std::uint64_t maxHandle_ = 0;
  std::vector<Repeat> repeats_;
  std::uint32_t lastEndsec_ = 0;

  // Of the section being read.
  Table* table_ = nullptr;
  BlockDef* block_ = nullptr;
  std::uint32_t openLine_ = 0;

  std::vector<EntityNode*> children_;  // of the entity being read
  std::vector<EntityNode*> modelNodes_, paperNodes_;
  std::vector<std::pair<BlockDef*, EntityNode*>> blockNodes_;
};

// Of the record taken last.
std::uint64_t Loader::registerHandle(dxf::Record& r, int code) {
  const int i = r.find(code);
  if (i < 0) return 0;
  const auto line = static_cast<std::uint32_t>(dxf::lineOfTag(takenLine_, static_cast<std::size_t>(i)) + 1);
  const auto parsed = dxf::parseHandle(r.tags[i].value());
  if (!parsed)
    fail(line, "handle expected for group " + std::to_string(code) + ", found " + dxf::shown(r.tags[i].value()));
  const std::uint64_t h = *parsed;
  if (h == 0) return h;
  auto [it, fresh] = seen_.emplace(h, line);
  if (!fresh) {
    Repeat repeat{&r, i, line, it->second, h};
    // The version is known once the header is read; a file without one is R12.
    if (d_.tables.header && d_.headerValue("$ACADVER").value_or("AC1009") >= "AC1012")
      fail(line, repeatMessage(repeat));
    repeats_.push_back(repeat);
    return 0;
  }
  maxHandle_ = std::max(maxHandle_, h);
  return h;
}

dxf::Record* Loader::pushRecord(dxf::Record&& r) {
  d_.order.records.push_back(std::move(r));
  dxf::Record* p = &d_.order.records.back();
  d_.order.seq.push_back(DrawingData::Piece{p});
  const std::string_view type = p->type();
  if (type != "SECTION" && !type.empty())  // the header's group 5 is $HANDSEED's value
    registerHandle(*p, type == "DIMSTYLE" ? 105 : 5);
  return p;
}

EntityNode* Loader::makeNode(dxf::Record&& r) {
  EntityNode* n = d_.nodePool->make();
  n->rec = std::move(r);
  n->kind = kindOfType(n->rec.type());
  const std::uint64_t h = registerHandle(n->rec, 5);
  if (!repeats_.empty() && repeats_.back().rec == &n->rec) repeats_.back().node = n;
  if (h) {
    n->setHandleValue(h);
    d_.handles.byValue.push_back(n);  // ordered once all are known
  }
  d_.order.seq.push_back(DrawingData::Piece{n});
  return n;
}

// One entity with what follows it: an INSERT's ATTRIBs and a POLYLINE's VERTEXes, then SEQEND.
EntityNode* Loader::readEntity() {
  const std::string_view type = recs_.front().type();
  const std::uint32_t line = recs_.frontLine();
  if (type == "ATTRIB" || type == "VERTEX" || type == "SEQEND")
    fail(line, std::string(type) + " without the INSERT or POLYLINE it belongs to");
  EntityNode* n = makeNode(take());
  std::string_view child;
  if (n->kind == Kind::Insert && n->integer(66, 0) == 1) child = "ATTRIB";
  else if (n->kind == Kind::Polyline) child = "VERTEX";
  if (child.empty()) return n;
  // Gathered first, so that a list of them, when one is needed, is made to measure.
  children_.clear();
  while (!recs_.empty() && recs_.front().type() == child) children_.push_back(makeNode(take()));
  if (recs_.empty() || recs_.front().type() != "SEQEND")
    fail(nextLine(), "SEQEND expected after the " + std::string(child) + "s of the " + std::string(n->rec.type()) +
                         " at line " + std::to_string(line) + ", found " +
                         (!recs_.empty() ? dxf::shown(recs_.front().type()) : std::string("end of file")));
  children_.push_back(makeNode(take()));
  n->setChildren(children_);
  return n;
}

void Loader::sections() {
  try {
    readSections();
  } catch (...) {
    // An error in reading the file comes first, wherever it is, as ever.
    recs_.readAll();
    throw;
  }
}

void Loader::readSections() {
  std::unordered_set<std::string> sectionsSeen;
  while (!recs_.empty()) {
    const std::string_view type = recs_.front().type();
    const std::uint32_t line = recs_.frontLine();
    if (recs_.front().tags.front().code() != 0) {  // comments before the first section
      pushRecord(take());
      continue;
    }
    if (type == "EOF") {
      d_.order.eofIndex = d_.order.seq.size();
      pushRecord(take());
      continue;
    }
    if (type != "SECTION") fail(line, "SECTION expected, found " + dxf::shown(type));
    const auto nameValue = recs_.front().value(2);
    if (!nameValue) fail(line, "section name (group 2) expected after SECTION");
    const std::string name = upper(*nameValue);
    if (!sectionsSeen.insert(name).second) fail(line, "the section " + name + " appears twice");
    section(name, line);
  }
  // A file cut after a section's end: its sections look whole, but the EOF record
  // that other readers demand is gone, and saving it would keep it so.
  if (lastEndsec_ && !d_.order.eofIndex)
    fail(recs_.endLine(),
         "EOF expected after the ENDSEC at line " + std::to_string(lastEndsec_) + ", found end of file");
}

void Loader::section(const std::string& name, std::uint32_t line) {
  dxf::Record* head = pushRecord(take());
  if (name == "HEADER") {
    d_.tables.header = head;
    for (std::size_t k = 0; k + 1 < head->tags.size(); ++k)
      if (head->tags[k].code() == 9)
        d_.tables.headerVars.emplace(std::string(trimmed(head->tags[k].value())), int(k + 1));
    // The names of the tables and blocks that follow are decoded as they are read.
    d_.codec = dxf::TextCodec::forDrawing(d_.headerValue("$ACADVER").value_or("AC1009"),
                                          d_.headerValue("$DWGCODEPAGE").value_or("ANSI_1252"));
  }
  table_ = nullptr;
  block_ = nullptr;
  openLine_ = 0;
  for (;;) {
    if (recs_.empty() || recs_.front().type() == "EOF")
      fail(nextLine(), "section " + name + " (line " + std::to_string(line) + ") has no ENDSEC");
    const std::string_view t = recs_.front().type();
    const std::uint32_t at = recs_.frontLine();
    if (t == "SECTION") fail(at, "ENDSEC expected before the next SECTION");
    if (t == "ENDSEC") {
      if (table_) fail(at, "ENDTAB expected for the table at line " + std::to_string(openLine_));
      if (block_) fail(at, "ENDBLK expected for the block at line " + std::to_string(openLine_));
      if (name == "ENTITIES") d_.order.entitiesEnd = d_.order.seq.size();
      if (name == "BLOCKS") d_.order.blocksEnd = d_.order.seq.size();
      if (name == "TABLES") d_.order.tablesEnd = d_.order.seq.size();
      lastEndsec_ = at;
      pushRecord(take());
      return;
    }
    if (name == "TABLES") {
      tableRecord(t, at);
    } else if (name == "BLOCKS") {
      blockRecord(t, at);
    } else if (name == "ENTITIES") {
      EntityNode* n = readEntity();
      const bool paper = n->rec.readWith67 && n->integer(67, 0) == 1;
      (paper ? paperNodes_ : modelNodes_).push_back(n);
    } else {
      pushRecord(take());
    }
  }
}

void Loader::tableRecord(std::string_view t, std::uint32_t at) {
  if (t == "TABLE") {
    if (table_) fail(at, "ENDTAB expected before the next TABLE");
    const auto tn = recs_.front().value(2);
    if (!tn) fail(at, "table name (group 2) expected after TABLE");
    const std::string key = upper(*tn);
    if (d_.tables.byName.count(key)) fail(at, "the table " + key + " appears twice");
    table_ = &d_.tables.byName[key];
    table_->name = key;
    if (auto h = recs_.front().value(5)) table_->handle = std::string(trimmed(*h));
    openLine_ = at;
    table_->head = pushRecord(take());
  } else if (t == "ENDTAB") {
    if (!table_) fail(at, "ENDTAB without TABLE");
    table_->endIndex = d_.order.seq.size();
    table_ = nullptr;
    pushRecord(take());
  } else {
    if (!table_) fail(at, "TABLE expected, found " + dxf::shown(t));
    dxf::Record* e = pushRecord(take());
    table_->entries.push_back(e);
    if (auto n = e->value(2)) table_->byName.emplace(nameKey(d_.decode(trimmed(*n))), e);
  }
}

void Loader::blockRecord(std::string_view t, std::uint32_t at) {
  if (t == "BLOCK") {
    if (block_) fail(at, "ENDBLK expected before the next BLOCK");
    const auto bn = recs_.front().value(2);
    if (!bn || trimmed(*bn).empty()) fail(at, "block name (group 2) expected after BLOCK");
    d_.blocks.store.emplace_back();
    block_ = &d_.blocks.store.back();
    block_->rawName = std::string(trimmed(*bn));
    block_->name = d_.decode(block_->rawName);
    block_->key = nameKey(block_->name);
    if (d_.blocks.byKey.count(block_->key)) fail(at, "the block " + dxf::shown(block_->name) + " is defined twice");
    openLine_ = at;
    block_->head = pushRecord(take());
    const dxf::Record& h = *block_->head;
    block_->flags = static_cast<int>(dxf::parseInteger(h.value(70).value_or("0")).value_or(0));
    auto num = [&](int code) { return dxf::parseReal(h.value(code).value_or("0")).value_or(0); };
    block_->base = Point{num(10), num(20), num(30)};
    if (auto o = h.value(330)) block_->recordHandle = std::string(trimmed(*o));
    d_.blocks.byKey[block_->key] = block_;
    d_.blocks.list.push_back(block_);
  } else if (t == "ENDBLK") {
    if (!block_) fail(at, "ENDBLK without BLOCK");
    block_->endIndex = d_.order.seq.size();
    block_ = nullptr;
    pushRecord(take());
  } else {
    if (!block_) fail(at, "BLOCK expected, found " + dxf::shown(t));
    EntityNode* n = readEntity();
    block_->entities.push_back(n);
    blockNodes_.emplace_back(block_, n);
  }
}

void Loader::settle() {
  // Version, encoding, current layer and colour.
  d_.version = std::string(d_.headerValue("$ACADVER").value_or("AC1009"));
  d_.r12 = d_.version < "AC1012";
  d_.codec = dxf::TextCodec::forDrawing(d_.version, d_.headerValue("$DWGCODEPAGE").value_or("ANSI_1252"));
  if (!d_.r12 && !repeats_.empty()) fail(repeats_.front().line, repeatMessage(repeats_.front()));
  if (d_.r12) {
    const bool handling = dxf::parseInteger(d_.headerValue("$HANDLING").value_or("0")).value_or(0) != 0;
    d_.writesHandles = handling || maxHandle_ != 0;
  }
  d_.handles.seedAtLoad = dxf::parseHandle(d_.headerValue("$HANDSEED").value_or("0")).value_or(0);
  d_.handles.next = std::max(d_.handles.seedAtLoad, maxHandle_ + 1);
  if (auto l = d_.headerValue("$CLAYER"); l && !l->empty()) d_.currentLayer = d_.decode(*l);
  if (auto c = d_.headerValue("$CECOLOR")) {
    const long long v = dxf::parseInteger(*c).value_or(256);
    d_.currentColor = v >= 0 && v <= 256 ? static_cast<int>(v) : 256;
  }
  handles();
  blockRecords();
  spaces();
}

void Loader::handles() {
  // Repeated handles of R12 first, as their records are written with the fresh ones.
  const std::uint64_t firstFree = d_.handles.next;
  for (Repeat& r : repeats_) {
    const std::uint64_t h = d_.takeHandle();
    const auto i = static_cast<std::size_t>(r.tag);
    r.rec->tags.set(i, d_.tag(r.rec->tags.code(i), dxf::formatHandle(h)));
    r.rec->dirty = true;
    if (r.node) {
      r.node->setHandleValue(h);
      d_.handles.byValue.push_back(r.node);
    }
  }
  if (!repeats_.empty()) {
    const Repeat& r = repeats_.front();
    std::string what = repeatMessage(r) + "; in this R12 drawing it gets the fresh handle " +
                       std::string(r.rec->tags[static_cast<std::size_t>(r.tag)].value());
    if (repeats_.size() > 1)
      what += ", and " + std::to_string(repeats_.size() - 1) + " more repeated handle" +
              (repeats_.size() > 2 ? "s get fresh ones" : " gets a fresh one");
    d_.warnings.push_back(d_.fileName + ":" + std::to_string(r.line) + ": " + what);
  }
  d_.nodePool->forEach([&](EntityNode& n) {  // in file order
    if (!n.handleValue()) {
      n.setHandleValue(d_.takeHandle());
      d_.handles.byValue.push_back(&n);
    }
  });
  // Each handle once: the repeated ones of R12 were left out and given fresh ones.
  // Many files give handles in their own order; else they are sorted beside
  // their entities, not read through them.
  auto& byValue = d_.handles.byValue;
  auto ordered = [](const EntityNode* a, const EntityNode* b) { return a->handleValue() < b->handleValue(); };
  if (!std::is_sorted(byValue.begin(), byValue.end(), ordered)) {
    std::vector<std::pair<std::uint64_t, EntityNode*>> keyed;
    keyed.reserve(byValue.size());
    for (EntityNode* n : byValue) keyed.emplace_back(n->handleValue(), n);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) byValue[i] = keyed[i].second;
  }
  // Saving moves $HANDSEED past the handles taken since; the fresh ones count.
  d_.handles.atLoad = repeats_.empty() ? d_.handles.next : firstFree;
}

// Block records of R13 on, for owners.
void Loader::blockRecords() {
  if (d_.r12) return;
  if (auto it = d_.tables.byName.find("BLOCK_RECORD"); it != d_.tables.byName.end())
    for (auto& [key, rec] : it->second.byName)
      if (auto b = d_.blocks.byKey.find(key); b != d_.blocks.byKey.end() && b->second->recordHandle.empty())
        if (auto h = rec->value(5)) b->second->recordHandle = std::string(trimmed(*h));
}

void Loader::spaces() {
  auto& model = d_.spaces.model;
  auto& paper = d_.spaces.paper;
  using Set = DrawingData::SpaceSet;
  model = std::make_unique<SpaceImpl>(&d_, Set::kModel, d_.r12 ? "$MODEL_SPACE" : "*Model_Space", false);
  paper = std::make_unique<SpaceImpl>(&d_, Set::kPaper, d_.r12 ? "$PAPER_SPACE" : "*Paper_Space", true);
  for (BlockDef* b : d_.blocks.list) {
    if (b->key == "*MODEL_SPACE" || b->key == "$MODEL_SPACE") {
      b->isLayout = true;
      b->layout = model.get();
      model->ownerHandle = b->recordHandle;
    } else if (b->key == "*PAPER_SPACE" || b->key == "$PAPER_SPACE") {
      b->isLayout = true;
      b->layout = paper.get();
      paper->ownerHandle = b->recordHandle;
    } else if (startsWith(b->key, "*PAPER_SPACE")) {
      b->isLayout = true;
      const auto id = static_cast<std::uint32_t>(Set::kPaper + 1 + d_.spaces.layouts.size());
      d_.spaces.layouts.push_back(std::make_unique<SpaceImpl>(&d_, id, b->name, true));
      d_.spaces.layouts.back()->holder = b;
      d_.spaces.layouts.back()->ownerHandle = b->recordHandle;
      b->layout = d_.spaces.layouts.back().get();
    }
  }

  // Top-level entities: model space, the active layout, the other layouts.
  // References of one block tend to follow each other: a name repeated from the
  // entity before is not keyed again.
  std::string_view lastName;
  const std::string* lastKey = nullptr;
  auto adopt = [&](EntityNode* n, SpaceImpl* s) {
    n->spaceId = s->id();
    n->seq = d_.nextSeq++;
    d_.topLevel.push_back(n);
    if (!n->rec.readWithTwo) return;  // it has no name to be found by
    const auto name = n->raw(2);
    if (lastKey && name == lastName) {
      d_.reindex(*n, lastKey);
      return;
    }
    d_.reindex(*n);
    lastName = name.value_or(std::string_view());
    lastKey = name && n->indexKey ? d_.groupTwoKeys[n->indexKey - 1] : nullptr;
  };
  for (EntityNode* n : modelNodes_) adopt(n, model.get());
  for (auto& [b, n] : blockNodes_)
    if (b->layout == model.get()) adopt(n, model.get());
  for (EntityNode* n : paperNodes_) adopt(n, paper.get());
  for (auto& [b, n] : blockNodes_)
    if (b->layout == paper.get()) adopt(n, paper.get());
  for (auto& s : d_.spaces.layouts)
    for (auto& [b, n] : blockNodes_)
      if (b->layout == s.get()) adopt(n, s.get());
}

}  // namespace

void DrawingData::load(os::ByteBlock bytes, std::string name) {
  sourceBytes = std::move(bytes);
  source = sourceBytes.view();
  fileName = std::move(name);
  const std::string_view src = source;
  if (startsWith(src, "AutoCAD Binary DXF"))
    dxf::fail(fileName, 0, "binary DXF is not supported (save the drawing as ASCII DXF)");
  if (src.size() >= 6 && startsWith(src, "AC1") && src[3] >= '0' && src[3] <= '9')
    dxf::fail(fileName, 0, "this is a DWG drawing, not DXF (save it as ASCII DXF)");
  if (startsWith(src, "AC2.") || startsWith(src, "MC0."))
    dxf::fail(fileName, 0, "this is a DWG drawing, not DXF (save it as ASCII DXF)");

  dxf::RecordQueue recs = dxf::readRecords(src, fileName, layout, tagStore, arena);
  if (recs.empty()) dxf::fail(fileName, 0, "no DXF data (the file is empty)");
  prefix = recs.front().begin;
  Loader loader(*this, std::move(recs));
  loader.sections();
  loader.settle();
  edits = 0;  // what the load itself set (fresh handles included) is no change
}

}  // namespace cad::detail
