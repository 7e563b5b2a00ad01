// Assembling a drawing from its records: sections, tables, blocks, entities with
// their attributes and vertices, handles, the header variables the engine needs.
#include <algorithm>
#include <unordered_set>

#include "base/error.h"
#include "platform/cad/drawing_data.h"
#include "platform/os/filesystem.h"

namespace cad::detail {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(trimmed(s));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::optional<std::string_view> DrawingData::headerValue(std::string_view name) const {
  auto it = headerVars.find(std::string(name));
  if (it == headerVars.end() || !header) return std::nullopt;
  return trimmed(header->tags[it->second].value());
}

void DrawingData::setHeaderValue(std::string_view name, int code, std::string_view value) {
  if (!header) return;
  auto it = headerVars.find(std::string(name));
  if (it != headerVars.end()) {
    if (header->tags[it->second].value() == value) return;
    header->tags[it->second] = tag(code, value);
  } else {
    header->tags.push_back(tag(9, name));
    header->tags.push_back(tag(code, value));
    headerVars[std::string(name)] = static_cast<int>(header->tags.size() - 1);
  }
  header->dirty = true;
}

void DrawingData::loadFile(const std::string& path) { load(os::readFileBytes(path), path); }

void DrawingData::load(std::string text, std::string name) {
  source = std::move(text);
  fileName = std::move(name);
  const std::string_view src = source;
  if (startsWith(src, "AutoCAD Binary DXF"))
    dxf::fail(fileName, 0, "binary DXF is not supported (save the drawing as ASCII DXF)");
  if (src.size() >= 6 && startsWith(src, "AC1") && src[3] >= '0' && src[3] <= '9')
    dxf::fail(fileName, 0, "this is a DWG drawing, not DXF (save it as ASCII DXF)");
  if (startsWith(src, "AC2.") || startsWith(src, "MC0."))
    dxf::fail(fileName, 0, "this is a DWG drawing, not DXF (save it as ASCII DXF)");

  std::vector<dxf::Record> recs = dxf::readRecords(src, fileName, layout, tagStore);
  if (recs.empty()) dxf::fail(fileName, 0, "no DXF data (the file is empty)");
  prefix = recs.front().begin;
  const std::size_t endLine = recs.back().lineOf(recs.back().tags.size());  // just past the last line

  std::unordered_map<std::uint64_t, std::uint32_t> seen;  // handle -> line
  seen.reserve(recs.size());
  handles.reserve(recs.size());
  seq.reserve(recs.size() + 16);
  nodes.reserve(recs.size());
  std::uint64_t maxHandle = 0;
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
  std::vector<Repeat> repeats;
  auto repeatMessage = [&](const Repeat& r) {
    return "handle " + dxf::formatHandle(r.handle) + " is used twice (first at line " + std::to_string(r.firstLine) +
           ")";
  };
  auto registerHandle = [&](dxf::Record& r, int code) {
    const int i = r.find(code);
    if (i < 0) return std::uint64_t(0);
    const auto line = static_cast<std::uint32_t>(r.lineOf(i) + 1);
    const auto parsed = dxf::parseHandle(r.tags[i].value());
    if (!parsed)
      dxf::fail(fileName, line,
                "handle expected for group " + std::to_string(code) + ", found " + dxf::shown(r.tags[i].value()));
    const std::uint64_t h = *parsed;
    if (h == 0) return h;
    auto [it, fresh] = seen.emplace(h, line);
    if (!fresh) {
      Repeat repeat{&r, i, line, it->second, h};
      // The version is known once the header is read; a file without one is R12.
      if (header && headerValue("$ACADVER").value_or("AC1009") >= "AC1012")
        dxf::fail(fileName, line, repeatMessage(repeat));
      repeats.push_back(repeat);
      return std::uint64_t(0);
    }
    maxHandle = std::max(maxHandle, h);
    return h;
  };

  auto pushRecord = [&](dxf::Record&& r) -> dxf::Record* {
    records.push_back(std::move(r));
    dxf::Record* p = &records.back();
    seq.push_back(Piece{p, nullptr});
    const std::string_view type = p->type();
    if (type != "SECTION" && !type.empty())  // the header's group 5 is $HANDSEED's value
      registerHandle(*p, type == "DIMSTYLE" ? 105 : 5);
    return p;
  };

  std::vector<EntityNode*> modelNodes, paperNodes;
  std::vector<std::pair<BlockDef*, EntityNode*>> blockNodes;

  auto makeNode = [&](dxf::Record&& r) -> NodePtr {
    NodePtr n = newNode();
    n->rec = std::move(r);
    n->kind = kindOfType(n->rec.type());
    n->doc = this;
    const std::uint64_t h = registerHandle(n->rec, 5);
    if (!repeats.empty() && repeats.back().rec == &n->rec) repeats.back().node = n.get();
    if (h) {
      n->handleText = dxf::formatHandle(h);
      handles[h] = n.get();
    }
    nodes.push_back(n);
    seq.push_back(Piece{nullptr, n.get()});
    return n;
  };

  std::size_t i = 0;
  const std::size_t count = recs.size();
  auto lineOf = [&](std::size_t k) { return k < count ? recs[k].line : recs.back().line; };

  // One entity with what follows it: an INSERT's ATTRIBs and a POLYLINE's VERTEXes, then SEQEND.
  auto readEntity = [&]() -> NodePtr {
    const std::string_view type = recs[i].type();
    const std::uint32_t line = recs[i].line;
    if (type == "ATTRIB" || type == "VERTEX" || type == "SEQEND")
      dxf::fail(fileName, line, std::string(type) + " without the INSERT or POLYLINE it belongs to");
    NodePtr n = makeNode(std::move(recs[i]));
    ++i;
    std::string_view child;
    if (n->kind == Kind::Insert && n->integer(66, 0) == 1) child = "ATTRIB";
    else if (n->kind == Kind::Polyline) child = "VERTEX";
    if (child.empty()) return n;
    while (i < count && recs[i].type() == child) {
      NodePtr c = makeNode(std::move(recs[i]));
      c->parent = n.get();
      n->children.push_back(c);
      ++i;
    }
    if (i >= count || recs[i].type() != "SEQEND")
      dxf::fail(fileName, lineOf(i),
                "SEQEND expected after the " + std::string(child) + "s of the " + std::string(n->rec.type()) +
                    " at line " + std::to_string(line) + ", found " +
                    (i < count ? dxf::shown(recs[i].type()) : std::string("end of file")));
    NodePtr s = makeNode(std::move(recs[i]));
    s->parent = n.get();
    n->children.push_back(s);
    ++i;
    return n;
  };

  std::unordered_set<std::string> sectionsSeen;
  std::uint32_t lastEndsec = 0;
  while (i < count) {
    const std::string_view type = recs[i].type();
    const std::uint32_t line = recs[i].line;
    if (recs[i].tags.front().code != 0) {  // comments before the first section
      pushRecord(std::move(recs[i++]));
      continue;
    }
    if (type == "EOF") {
      eofIndex = seq.size();
      pushRecord(std::move(recs[i++]));
      continue;
    }
    if (type != "SECTION") dxf::fail(fileName, line, "SECTION expected, found " + dxf::shown(type));
    const auto nameValue = recs[i].value(2);
    if (!nameValue) dxf::fail(fileName, line, "section name (group 2) expected after SECTION");
    const std::string section = upper(*nameValue);
    if (!sectionsSeen.insert(section).second)
      dxf::fail(fileName, line, "the section " + section + " appears twice");
    dxf::Record* head = pushRecord(std::move(recs[i++]));
    if (section == "HEADER") {
      header = head;
      for (std::size_t k = 0; k + 1 < head->tags.size(); ++k)
        if (head->tags[k].code == 9) headerVars.emplace(std::string(trimmed(head->tags[k].value())), int(k + 1));
      // The names of the tables and blocks that follow are decoded as they are read.
      codec = dxf::TextCodec::forDrawing(headerValue("$ACADVER").value_or("AC1009"),
                                         headerValue("$DWGCODEPAGE").value_or("ANSI_1252"));
    }
    Table* table = nullptr;
    BlockDef* block = nullptr;
    std::uint32_t openLine = 0;
    for (;;) {
      if (i >= count || recs[i].type() == "EOF")
        dxf::fail(fileName, lineOf(i),
                  "section " + section + " (line " + std::to_string(line) + ") has no ENDSEC");
      const std::string_view t = recs[i].type();
      const std::uint32_t at = recs[i].line;
      if (t == "SECTION") dxf::fail(fileName, at, "ENDSEC expected before the next SECTION");
      if (t == "ENDSEC") {
        if (table) dxf::fail(fileName, at, "ENDTAB expected for the table at line " + std::to_string(openLine));
        if (block) dxf::fail(fileName, at, "ENDBLK expected for the block at line " + std::to_string(openLine));
        if (section == "ENTITIES") entitiesEnd = seq.size();
        if (section == "BLOCKS") blocksEnd = seq.size();
        if (section == "TABLES") tablesEnd = seq.size();
        lastEndsec = at;
        pushRecord(std::move(recs[i++]));
        break;
      }
      if (section == "TABLES") {
        if (t == "TABLE") {
          if (table) dxf::fail(fileName, at, "ENDTAB expected before the next TABLE");
          const auto tn = recs[i].value(2);
          if (!tn) dxf::fail(fileName, at, "table name (group 2) expected after TABLE");
          const std::string key = upper(*tn);
          if (tables.count(key)) dxf::fail(fileName, at, "the table " + key + " appears twice");
          table = &tables[key];
          table->name = key;
          if (auto h = recs[i].value(5)) table->handle = std::string(trimmed(*h));
          openLine = at;
          table->head = pushRecord(std::move(recs[i++]));
        } else if (t == "ENDTAB") {
          if (!table) dxf::fail(fileName, at, "ENDTAB without TABLE");
          table->endIndex = seq.size();
          table = nullptr;
          pushRecord(std::move(recs[i++]));
        } else {
          if (!table) dxf::fail(fileName, at, "TABLE expected, found " + dxf::shown(t));
          dxf::Record* e = pushRecord(std::move(recs[i++]));
          table->entries.push_back(e);
          if (auto n = e->value(2)) table->byName.emplace(nameKey(decode(trimmed(*n))), e);
        }
      } else if (section == "BLOCKS") {
        if (t == "BLOCK") {
          if (block) dxf::fail(fileName, at, "ENDBLK expected before the next BLOCK");
          const auto bn = recs[i].value(2);
          if (!bn || trimmed(*bn).empty()) dxf::fail(fileName, at, "block name (group 2) expected after BLOCK");
          blockStore.emplace_back();
          block = &blockStore.back();
          block->rawName = std::string(trimmed(*bn));
          block->name = decode(block->rawName);
          block->key = nameKey(block->name);
          if (blockByKey.count(block->key))
            dxf::fail(fileName, at, "the block " + dxf::shown(block->name) + " is defined twice");
          openLine = at;
          block->head = pushRecord(std::move(recs[i++]));
          const dxf::Record& h = *block->head;
          block->flags = static_cast<int>(dxf::parseInteger(h.value(70).value_or("0")).value_or(0));
          auto num = [&](int code) { return dxf::parseReal(h.value(code).value_or("0")).value_or(0); };
          block->base = Point{num(10), num(20), num(30)};
          if (auto o = h.value(330)) block->recordHandle = std::string(trimmed(*o));
          blockByKey[block->key] = block;
          blocks.push_back(block);
        } else if (t == "ENDBLK") {
          if (!block) dxf::fail(fileName, at, "ENDBLK without BLOCK");
          block->endIndex = seq.size();
          block = nullptr;
          pushRecord(std::move(recs[i++]));
        } else {
          if (!block) dxf::fail(fileName, at, "BLOCK expected, found " + dxf::shown(t));
          NodePtr n = readEntity();
          n->block = block;
          block->entities.push_back(n);
          blockNodes.emplace_back(block, n.get());
        }
      } else if (section == "ENTITIES") {
        NodePtr n = readEntity();
        (n->integer(67, 0) == 1 ? paperNodes : modelNodes).push_back(n.get());
      } else {
        pushRecord(std::move(recs[i++]));
      }
    }
  }

  // A file cut after a section's end: its sections look whole, but the EOF record
  // that other readers demand is gone, and saving it would keep it so.
  if (lastEndsec && !eofIndex)
    dxf::fail(fileName, endLine,
              "EOF expected after the ENDSEC at line " + std::to_string(lastEndsec) + ", found end of file");

  // Version, encoding, handles.
  version = std::string(headerValue("$ACADVER").value_or("AC1009"));
  r12 = version < "AC1012";
  codec = dxf::TextCodec::forDrawing(version, headerValue("$DWGCODEPAGE").value_or("ANSI_1252"));
  if (!r12 && !repeats.empty()) dxf::fail(fileName, repeats.front().line, repeatMessage(repeats.front()));
  if (r12) {
    const bool handling = dxf::parseInteger(headerValue("$HANDLING").value_or("0")).value_or(0) != 0;
    writesHandles = handling || maxHandle != 0;
  }
  seedAtLoad = dxf::parseHandle(headerValue("$HANDSEED").value_or("0")).value_or(0);
  nextHandle = std::max(seedAtLoad, maxHandle + 1);
  if (auto l = headerValue("$CLAYER"); l && !l->empty()) currentLayer = decode(*l);
  if (auto c = headerValue("$CECOLOR")) {
    const long long v = dxf::parseInteger(*c).value_or(256);
    currentColor = v >= 0 && v <= 256 ? static_cast<int>(v) : 256;
  }
  // Repeated handles of R12 first, as their records are written with the fresh ones.
  const std::uint64_t firstFree = nextHandle;
  for (Repeat& r : repeats) {
    const std::string h = allocateHandle();
    dxf::Tag& t = r.rec->tags[static_cast<std::size_t>(r.tag)];
    t = tag(t.code, h);
    r.rec->dirty = true;
    if (r.node) {
      r.node->handleText = h;
      handles[dxf::parseHandle(h).value_or(0)] = r.node;
    }
  }
  if (!repeats.empty()) {
    const Repeat& r = repeats.front();
    std::string what = repeatMessage(r) + "; in this R12 drawing it gets the fresh handle " +
                       std::string(r.rec->tags[static_cast<std::size_t>(r.tag)].value());
    if (repeats.size() > 1)
      what += ", and " + std::to_string(repeats.size() - 1) + " more repeated handle" +
              (repeats.size() > 2 ? "s get fresh ones" : " gets a fresh one");
    warnings.push_back(fileName + ":" + std::to_string(r.line) + ": " + what);
  }
  for (auto& n : nodes)
    if (n->handleText.empty()) {
      n->handleText = allocateHandle();
      handles[dxf::parseHandle(n->handleText).value_or(0)] = n.get();
    }

  // Saving moves $HANDSEED past the handles taken since; the fresh ones count.
  handlesAtLoad = repeats.empty() ? nextHandle : firstFree;

  // Block records of R13 on, for owners.
  if (!r12) {
    if (auto it = tables.find("BLOCK_RECORD"); it != tables.end())
      for (auto& [key, rec] : it->second.byName)
        if (auto b = blockByKey.find(key); b != blockByKey.end() && b->second->recordHandle.empty())
          if (auto h = rec->value(5)) b->second->recordHandle = std::string(trimmed(*h));
  }

  // Spaces.
  model = std::make_unique<SpaceImpl>(this, r12 ? "$MODEL_SPACE" : "*Model_Space", false);
  paper = std::make_unique<SpaceImpl>(this, r12 ? "$PAPER_SPACE" : "*Paper_Space", true);
  for (BlockDef* b : blocks) {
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
      layouts.push_back(std::make_unique<SpaceImpl>(this, b->name, true));
      layouts.back()->holder = b;
      layouts.back()->ownerHandle = b->recordHandle;
      b->layout = layouts.back().get();
    }
  }

  // Top-level entities: model space, the active layout, the other layouts.
  auto adopt = [&](EntityNode* n, SpaceImpl* s) {
    n->space = s;
    n->seq = nextSeq++;
    topLevel.push_back(n);
    reindex(*n);
  };
  for (EntityNode* n : modelNodes) adopt(n, model.get());
  for (auto& [b, n] : blockNodes)
    if (b->layout == model.get()) adopt(n, model.get());
  for (EntityNode* n : paperNodes) adopt(n, paper.get());
  for (auto& [b, n] : blockNodes)
    if (b->layout == paper.get()) adopt(n, paper.get());
  for (auto& s : layouts)
    for (auto& [b, n] : blockNodes)
      if (b->layout == s.get()) adopt(n, s.get());
}

}  // namespace cad::detail
