// Entity views: the members of the object model over an entity's DXF groups.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "base/compare.h"
#include "base/error.h"
#include "platform/cad/attribute_placement.h"
#include "platform/cad/drawing_data.h"

namespace cad::detail {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

bool same(std::string_view a, std::string_view b) { return base::sameMember(a, b); }

[[noreturn]] void noMember() { base::raise(base::err::kNoSuchMember); }

// Strips spaces and tabs at both ends. The result is a view into the caller's characters, so it
// must not outlive them.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

base::Value pointValue(const Point& p) {
  return base::Value(std::vector<base::Value>{base::Value(p.x), base::Value(p.y), base::Value(p.z)});
}

// Accepts two or three numbers and raises a type mismatch for any other count. A missing z becomes
// 0, so [5, 7] gives (5, 7, 0).
Point toPoint(const base::Value& v) {
  const auto& a = v.toArray();
  if (a.size() != 3 && a.size() != 2) base::raise(base::err::kTypeMismatch);
  return Point{a[0].toDouble(), a[1].toDouble(), a.size() == 3 ? a[2].toDouble() : 0.0};
}

struct KindName {
  std::string_view type;
  Kind kind;
};
constexpr KindName kKinds[] = {
    {"INSERT", Kind::Insert},     {"ATTRIB", Kind::Attrib},   {"ATTDEF", Kind::Attdef},
    {"LINE", Kind::Line},         {"LWPOLYLINE", Kind::LwPolyline}, {"POLYLINE", Kind::Polyline},
    {"VERTEX", Kind::Vertex},     {"SEQEND", Kind::SeqEnd},   {"CIRCLE", Kind::Circle},
    {"ARC", Kind::Arc},           {"ELLIPSE", Kind::Ellipse}, {"TEXT", Kind::Text},
    {"MTEXT", Kind::MText},       {"POINT", Kind::Point},     {"HATCH", Kind::Hatch},
    {"DIMENSION", Kind::Dimension},
};

// Every object name the engine gives from a table; a node keeps the index of its own.
constexpr std::string_view kObjectNames[] = {
    {},  // not worked out yet
    "AcDbBlockReference", "AcDbMInsertBlock", "AcDbAttribute", "AcDbAttributeDefinition", "AcDbLine",
    "AcDbPolyline", "AcDb2dPolyline", "AcDb3dPolyline", "AcDbPolygonMesh", "AcDbPolyFaceMesh",
    "AcDb2dVertex", "AcDb3dPolylineVertex", "AcDbPolygonMeshVertex", "AcDbPolyFaceMeshVertex",
    "AcDbFaceRecord", "AcDbSequenceEnd", "AcDbCircle", "AcDbArc", "AcDbEllipse", "AcDbText", "AcDbMText",
    "AcDbPoint", "AcDbHatch", "AcDbRotatedDimension", "AcDbAlignedDimension", "AcDb2LineAngularDimension",
    "AcDbDiametricDimension", "AcDbRadialDimension", "AcDb3PointAngularDimension", "AcDbOrdinateDimension",
    "AcDbFace", "AcDbTrace", "AcDbSpline", "AcDbRegion", "AcDb3dSolid", "AcDbBody", "AcDbLeader",
    "AcDbMline", "AcDbRay", "AcDbXline", "AcDbViewport", "AcDbRasterImage", "AcDbWipeout", "AcDbFcf",
    "AcDbShape", "AcDbMLeader", "AcDbOle2Frame", "AcDbTable", "AcDbSubDMesh", "AcDbSurface", "AcDbHelix",
    "AcDbUnderlayReference", "AcDbEntity",
};
// A type the engine does not know: its record gives the name.
constexpr std::uint8_t kNameFromRecord = 255;
// An index must stay below 255, because that value marks a name taken from the record. Adding too
// many names stops the build here.
static_assert(std::size(kObjectNames) < kNameFromRecord);

// Runs at compile time, so a misspelt name in one of the tables reaches the throw and fails the
// build. The search starts at 1 because slot 0 means "not worked out yet".
consteval std::uint8_t nameId(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kObjectNames); ++i)
    if (kObjectNames[i] == name) return static_cast<std::uint8_t>(i);
  throw "not in kObjectNames";
}

// Object names of kinds the engine carries without interpreting them.
struct OtherName {
  std::string_view type;
  std::uint8_t name;
};
// Several types may share one object name: SOLID and TRACE both give AcDbTrace, while 3DSOLID is a
// different entity with its own name.
constexpr OtherName kOthers[] = {
    {"3DFACE", nameId("AcDbFace")},         {"SOLID", nameId("AcDbTrace")},
    {"TRACE", nameId("AcDbTrace")},         {"SPLINE", nameId("AcDbSpline")},
    {"REGION", nameId("AcDbRegion")},       {"3DSOLID", nameId("AcDb3dSolid")},
    {"BODY", nameId("AcDbBody")},           {"LEADER", nameId("AcDbLeader")},
    {"MLINE", nameId("AcDbMline")},         {"RAY", nameId("AcDbRay")},
    {"XLINE", nameId("AcDbXline")},         {"VIEWPORT", nameId("AcDbViewport")},
    {"IMAGE", nameId("AcDbRasterImage")},   {"WIPEOUT", nameId("AcDbWipeout")},
    {"TOLERANCE", nameId("AcDbFcf")},       {"SHAPE", nameId("AcDbShape")},
    {"MULTILEADER", nameId("AcDbMLeader")}, {"MLEADER", nameId("AcDbMLeader")},
    {"OLE2FRAME", nameId("AcDbOle2Frame")}, {"ACAD_TABLE", nameId("AcDbTable")},
    {"MESH", nameId("AcDbSubDMesh")},       {"SURFACE", nameId("AcDbSurface")},
    {"HELIX", nameId("AcDbHelix")},         {"UNDERLAY", nameId("AcDbUnderlayReference")},
};

// By the dimension type (group 70's low bits).
constexpr std::uint8_t kDimensionNames[] = {
    nameId("AcDbRotatedDimension"),   nameId("AcDbAlignedDimension"), nameId("AcDb2LineAngularDimension"),
    nameId("AcDbDiametricDimension"), nameId("AcDbRadialDimension"),  nameId("AcDb3PointAngularDimension"),
    nameId("AcDbOrdinateDimension"),
};

// An object name from the kind alone: the common case of the kinds whose groups refine it.
std::uint8_t plainObjectName(Kind kind) {
  switch (kind) {
    case Kind::Insert: return nameId("AcDbBlockReference");
    case Kind::Attrib: return nameId("AcDbAttribute");
    case Kind::Attdef: return nameId("AcDbAttributeDefinition");
    case Kind::Line: return nameId("AcDbLine");
    case Kind::LwPolyline: return nameId("AcDbPolyline");
    case Kind::Polyline: return nameId("AcDb2dPolyline");
    case Kind::Vertex: return nameId("AcDb2dVertex");
    case Kind::SeqEnd: return nameId("AcDbSequenceEnd");
    case Kind::Circle: return nameId("AcDbCircle");
    case Kind::Arc: return nameId("AcDbArc");
    case Kind::Ellipse: return nameId("AcDbEllipse");
    case Kind::Text: return nameId("AcDbText");
    case Kind::MText: return nameId("AcDbMText");
    case Kind::Point: return nameId("AcDbPoint");
    case Kind::Hatch: return nameId("AcDbHatch");
    // Without reading group 70 the dimension's type is unknown, so the entry for type 0 stands in.
    case Kind::Dimension: return kDimensionNames[0];
    case Kind::Other: break;
  }
  return nameId("AcDbEntity");
}

// Groups that decide the object name of some kinds.
bool decidesObjectName(int code) { return code == 70 || code == 71 || code == 100; }

}  // namespace

// The comparison is exact and case-sensitive. A type missing from kKinds becomes Kind::Other,
// whose object name is then looked up in kOthers or built from the record.
Kind kindOfType(std::string_view type) {
  for (const auto& k : kKinds)
    if (k.type == type) return k.kind;
  return Kind::Other;
}

// Makes an upper-case key. Pure ASCII is converted here byte by byte; a single byte of 0x80 or
// more sends the whole string through base::toUpper, since a multi-byte character cannot be raised
// one byte at a time.
std::string nameKey(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  if (!ascii) return base::toUpper(utf8);
  std::string s(utf8);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// ---- groups -----------------------------------------------------------------

int EntityNode::find(int code) const {
  // Returns the index of the first group with this code, or -1. Index 0 is not examined, so a hit
  // is at least 1.
  const auto& t = rec.tags;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const int c = t.code(i);
    // Codes from 1000 up are extended data, and 101 opens a section of its own. Both reuse
    // meanings that are not the entity's, so the search ends there.
    if (c == 101 || c >= 1000) return -1;
    // A 102 group starting with a brace opens an application's block, whose contents must not be
    // taken for the entity's own groups. With the opening at 5 and the closing brace at 8, the
    // inner loop stops at 7, the next step moves to 8 and the outer loop goes on at 9. A block
    // left open runs to the end and yields -1.
    if (c == 102 && !t.value(i).empty() && t.value(i).front() == '{') {
      while (i + 1 < t.size() && !(t.code(i + 1) == 102 && trimmed(t.value(i + 1)) == "}")) ++i;
      ++i;
      continue;
    }
    if (c == code) return static_cast<int>(i);
  }
  return -1;
}

// nullopt means that the group is absent; a group that is present but empty still gives a value.
std::optional<std::string_view> EntityNode::raw(int code) const {
  const int i = find(code);
  if (i < 0) return std::nullopt;
  return rec.tags[i].value();
}

// The fallback serves both an absent group and one whose text does not parse as a number.
double EntityNode::real(int code, double fallback) const {
  auto v = raw(code);
  if (!v) return fallback;
  return dxf::parseReal(*v).value_or(fallback);
}

long long EntityNode::integer(int code, long long fallback) const {
  auto v = raw(code);
  if (!v) return fallback;
  return dxf::parseInteger(*v).value_or(fallback);
}

// The fallback applies only when the x group is absent. The y and z groups count only when they
// directly follow it, with code + 10 and code + 20. In a run 10, 20, 10, 20 the first point
// therefore gets z = 0 instead of borrowing a later group.
Point EntityNode::point(int code, Point fallback) const {
  const int i = find(code);
  if (i < 0) return fallback;
  Point p{dxf::parseReal(rec.tags[i].value()).value_or(0), 0, 0};
  const auto& t = rec.tags;
  if (std::size_t(i) + 1 < t.size() && t[i + 1].code() == code + 10) p.y = dxf::parseReal(t[i + 1].value()).value_or(0);
  if (std::size_t(i) + 2 < t.size() && t[i + 2].code() == code + 20) p.z = dxf::parseReal(t[i + 2].value()).value_or(0);
  return p;
}

// Without a drawing there is no encoding to decode with, so the stored bytes come back unchanged.
std::string EntityNode::text(int code) const {
  auto v = raw(code);
  if (!v) return {};
  const DrawingData* d = doc();
  return d ? d->decode(*v) : std::string(*v);
}

// Replaces the first group that find() sees, or inserts a new one at a fitting place. It
// dereferences doc(), so the drawing must still be open. The value must already be in the
// drawing's encoding.
void EntityNode::setRaw(int code, std::string_view value, std::string_view subclass) {
  auto& t = rec.tags;
  DrawingData& d = *doc();
  const dxf::Tag tag = d.tag(code, value);
  rec.dirty = true;
  ++d.edits;
  // Groups 70, 71 and 100 can change the object name, so the cached index is dropped and worked
  // out again on the next request.
  if (decidesObjectName(code)) objectNameId = 0;
  if (const int i = find(code); i >= 0) {
    t.set(std::size_t(i), tag);
    return;
  }
  // The range of the subclass that takes the group.
  std::size_t end = t.size();
  // A new group has to go before the point where find() stops, or later reads would miss it.
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i].code() == 101 || t[i].code() >= 1000) {
      end = i;
      break;
    }
  std::size_t begin = 1;
  // R12 records are not divided by subclass markers. Otherwise the range runs from just after the
  // matching 100 to the next 100. If no marker matches, the whole record up to the end found above
  // remains the range.
  if (!d.r12 && !subclass.empty()) {
    for (std::size_t i = 1; i < end; ++i)
      if (t[i].code() == 100 && trimmed(t[i].value()) == subclass) {
        begin = i + 1;
        for (std::size_t j = begin; j < end; ++j)
          if (t[j].code() == 100) {
            end = j;
            break;
          }
        break;
      }
  }
  std::size_t at = begin;  // insert before this index
  // The position ends up after the last group with a smaller code. Inserting 62 among 8 and 370
  // puts it between them. For codes from 10 up a 100 marker is also stepped over, although 100 may
  // be the larger number, so that the group does not land in front of the marker.
  for (std::size_t i = begin; i < end; ++i) {
    if (t[i].code() == 102) continue;
    if (t[i].code() < code || (code >= 10 && t[i].code() == 100)) at = i + 1;
  }
  // Never between the groups of one point.
  while (at < end && at > begin && t[at - 1].code() >= 10 && t[at - 1].code() < 30 &&
         t[at].code() == t[at - 1].code() + 10)
    ++at;
  t.insert(at, tag);
}

void EntityNode::setReal(int code, double value, std::string_view subclass) {
  setRaw(code, dxf::formatReal(value), subclass);
}

// A point whose y directly follows its x is updated in place. Otherwise x is written on its own
// and y and z are inserted behind it, which keeps the three adjacent as point() requires.
void EntityNode::setPoint(int code, const Point& p, std::string_view subclass) {
  DrawingData& d = *doc();
  if (find(code) >= 0 && find(code + 10) == find(code) + 1) {
    const auto i = std::size_t(find(code));
    auto& t = rec.tags;
    t.set(i, d.tag(code, dxf::formatReal(p.x)));
    t.set(i + 1, d.tag(code + 10, dxf::formatReal(p.y)));
    // An existing z is replaced. A missing one is inserted, except in an R12 drawing when z is 0,
    // where the two-group form is kept.
    if (i + 2 < t.size() && t.code(i + 2) == code + 20) t.set(i + 2, d.tag(code + 20, dxf::formatReal(p.z)));
    else if (!d.r12 || p.z != 0) t.insert(i + 2, d.tag(code + 20, dxf::formatReal(p.z)));
    rec.dirty = true;
    ++d.edits;
    return;
  }
  // setReal also marks the record dirty and counts the edit, so this path does not repeat it.
  setReal(code, p.x, subclass);
  // The index is looked up again because setReal may have inserted x anywhere in its subclass
  // range.
  const auto i = std::size_t(find(code));
  rec.tags.insert(i + 1, d.tag(code + 10, dxf::formatReal(p.y)));
  rec.tags.insert(i + 2, d.tag(code + 20, dxf::formatReal(p.z)));
}

// Removes just the first matching group; the y and z of a point would stay behind. An absent code
// changes nothing and counts no edit.
void EntityNode::removeGroup(int code) {
  if (const int i = find(code); i >= 0) {
    rec.tags.erase(std::size_t(i));
    rec.dirty = true;
    if (DrawingData* d = doc()) ++d->edits;
    if (decidesObjectName(code)) objectNameId = 0;
  }
}

// ---- what the entity is -----------------------------------------------------

std::string EntityNode::objectName() const {
  const std::uint8_t id = objectNameIndex();
  return id == kNameFromRecord ? objectNameFromRecord() : std::string(kObjectNames[id]);
}

std::uint8_t EntityNode::objectNameIndex() const {
  // A node whose drawing was closed no longer has its groups.
  if (!doc()) return objectNameId && objectNameId != kNameFromRecord ? objectNameId : plainObjectName(kind);
  // The index is worked out on first use and kept. Zero means that it is not known yet, and setRaw
  // and removeGroup return it to zero when a deciding group changes.
  if (!objectNameId) objectNameId = workOutObjectName();
  return objectNameId;
}

std::uint8_t EntityNode::workOutObjectName() const {
  switch (kind) {
    case Kind::Insert: {
      // An explicit subclass marker settles the matter before the counts are looked at.
      for (const auto& t : rec.tags)
        if (t.code() == 100 && trimmed(t.value()) == "AcDbMInsertBlock") return nameId("AcDbMInsertBlock");
      // Groups 70 and 71 hold the column and row counts, 1 when absent. A 70 of 3 with no 71 is
      // therefore already an array insert.
      if (integer(70, 1) > 1 || integer(71, 1) > 1) return nameId("AcDbMInsertBlock");
      return nameId("AcDbBlockReference");
    }
    case Kind::Polyline: {
      // The flags are bits that combine with others: 70 = 9 is a closed (1) 3D (8) polyline, and 9
      // & 8 selects AcDb3dPolyline. With none of the three bits set it is a 2D polyline.
      const long long f = integer(70, 0);
      if (f & 8) return nameId("AcDb3dPolyline");
      if (f & 16) return nameId("AcDbPolygonMesh");
      if (f & 64) return nameId("AcDbPolyFaceMesh");
      return nameId("AcDb2dPolyline");
    }
    case Kind::Vertex: {
      const long long f = integer(70, 0);
      // Bit 128 must be tested before bit 64. A polyface vertex carries both (192), and testing 64
      // first would call it a polygon mesh vertex. With 128 alone the record describes a face.
      if (f & 128) return (f & 64) ? nameId("AcDbPolyFaceMeshVertex") : nameId("AcDbFaceRecord");
      if (f & 64) return nameId("AcDbPolygonMeshVertex");
      if (f & 32) return nameId("AcDb3dPolylineVertex");
      return nameId("AcDb2dVertex");
    }
    case Kind::Dimension: {
      // The low three bits hold the type and the higher ones are flags: 163 & 7 = 3 gives
      // AcDbDiametricDimension. The value 7 has no entry in the table and falls back to entry 0.
      const long long t = integer(70, 0) & 7;
      return kDimensionNames[t < 7 ? t : 0];
    }
    // Leaves the switch for the lookup by record type below.
    case Kind::Other: break;
    default: return plainObjectName(kind);
  }
  const std::string_view type = rec.type();
  for (const auto& o : kOthers)
    if (o.type == type) return o.name;
  return kNameFromRecord;
}

std::string EntityNode::objectNameFromRecord() const {
  // Markers run from base class to derived class, so the last one is the most specific. AcDbEntity
  // alone says nothing about the type, and the name is then built from the record type.
  std::string_view last;
  for (const auto& t : rec.tags)
    if (t.code() == 100) last = trimmed(t.value());
  if (!last.empty() && last != "AcDbEntity") return std::string(last);
  // Underscores are dropped and the letter after each one keeps its case while the others are
  // lowered: ACAD_PROXY_ENTITY becomes AcDbAcadProxyEntity.
  std::string name = "AcDb";
  bool upper = true;
  for (char c : rec.type()) {
    if (c == '_') {
      upper = true;
      continue;
    }
    name += upper ? c : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    upper = false;
  }
  return name;
}

// Offers the predicate one class name after another until it accepts one: the common base, bases
// implied by the kind, the object name, then the markers in the record. The predicate may see the
// same name more than once, so it should not depend on the number of calls.
bool EntityNode::hasClass(const std::function<bool(std::string_view)>& matches) const {
  if (matches("AcDbEntity")) return true;
  switch (kind) {
    case Kind::Attrib:
    case Kind::Attdef:
      if (matches("AcDbText")) return true;
      break;
    case Kind::Arc:
      if (matches("AcDbCircle")) return true;
      break;
    case Kind::Vertex:
      if (matches("AcDbVertex")) return true;
      break;
    case Kind::Dimension:
      if (matches("AcDbDimension")) return true;
      // A dimension of type 0 answers to AcDbAlignedDimension as well as to its own name,
      // AcDbRotatedDimension.
      if ((integer(70, 0) & 7) == 0 && matches("AcDbAlignedDimension")) return true;
      break;
    default: break;
  }
  // A SEQEND skips its object name and is matched, apart from AcDbEntity, through the markers in
  // its record.
  if (kind != Kind::SeqEnd) {
    const std::uint8_t id = objectNameIndex();
    if (id == kNameFromRecord ? matches(objectNameFromRecord()) : matches(kObjectNames[id])) return true;
  }
  for (const auto& t : rec.tags) {
    if (t.code() == 101 || t.code() >= 1000) break;
    if (t.code() == 100 && matches(trimmed(t.value()))) return true;
  }
  return false;
}

std::string EntityNode::layer() const {
  std::string l = text(8);
  return l.empty() ? "0" : l;
}

// 256 is the colour number for "by layer", which is what an absent group 62 means.
int EntityNode::color() const { return static_cast<int>(integer(62, 256)); }

// Tells whether the entity's points are stored in its object coordinate system (OCS) rather than
// in world coordinates. ocs() and everything built on it depend on this answer.
bool EntityNode::keepsOcsPoints() const {
  switch (kind) {
    case Kind::Insert:
    case Kind::Attrib:
    case Kind::Attdef:
    case Kind::Circle:
    case Kind::Arc:
    case Kind::Text:
    case Kind::LwPolyline:
    case Kind::Hatch: return true;
    // The mask is 88. A plain closed polyline (70 = 1) gives 0 and keeps OCS points; a closed 3D
    // one (70 = 9) gives 8 and does not.
    case Kind::Polyline: return (integer(70, 0) & (8 | 16 | 64)) == 0;  // not 3D, not a mesh
    // A vertex follows the polyline that holds it; without a parent its points count as world
    // points.
    case Kind::Vertex: return parent() && parent()->keepsOcsPoints();
    case Kind::Other: {
      const std::string_view type = rec.type();
      return type == "SHAPE" || type == "SOLID" || type == "TRACE";
    }
    default: return false;
  }
}

// A vertex uses its parent's system, so that all points of a polyline are converted alike. For
// other kinds that keep OCS points, group 210 gives the extrusion direction, with the z axis when
// it is absent.
geom::Ocs EntityNode::ocs() const {
  if (kind == Kind::Vertex) return parent() ? parent()->ocs() : geom::Ocs{};
  if (!keepsOcsPoints()) return {};
  return geom::Ocs(point(210, Point{0, 0, 1}));
}

// The height of a flat entity in its own OCS. A lightweight polyline has it in group 38; a hatch
// and a 2D polyline have it as the z of their first group 10 point.
double EntityNode::elevation() const {
  switch (kind) {
    case Kind::LwPolyline: return real(38, 0);
    case Kind::Hatch: return point(10).z;
    case Kind::Polyline:
      if (!keepsOcsPoints()) return 0;
      if (find(10) >= 0) return point(10).z;
      for (const auto& c : children())  // a file without the mandatory 10: its first vertex
        if (c->kind == Kind::Vertex) return c->point(10).z;
      return 0;
    default: return 0;
  }
}

Point EntityNode::worldPoint(int code, Point fallback) const { return ocs().toWorld(point(code, fallback)); }

// The inverse of worldPoint(): the caller passes world coordinates and the record receives OCS
// ones for the kinds that keep them.
void EntityNode::setWorldPoint(int code, const Point& p, std::string_view subclass) {
  setPoint(code, ocs().fromWorld(p), subclass);
}

// Gives one world point that stands for the entity. It needs special cases because in some kinds
// the first group 10 is missing its height or is not a point of the outline.
Point EntityNode::referencePoint() const {
  switch (kind) {
    case Kind::LwPolyline: {
      // The vertices carry x and y only, so the shared elevation has to be put in before
      // converting to world coordinates.
      Point p = point(10);
      p.z = elevation();
      return ocs().toWorld(p);
    }
    case Kind::Polyline:
      for (const auto& c : children())
        if (c->kind == Kind::Vertex) {
          Point p = c->point(10);
          // The vertices of a flat polyline take its common elevation; those of 3D polylines and
          // meshes keep their own z.
          if (keepsOcsPoints()) p.z = elevation();
          return ocs().toWorld(p);
        }
      return worldPoint(10);
    case Kind::Hatch: {
      const auto& t = rec.tags;
      // The first group 10 of a hatch is its elevation point. Group 91, the count of boundary
      // paths, precedes the boundary, so scanning from there finds the first 10 and 20 pair of the
      // outline. Without a 91 the scan starts at index 1.
      const int paths = find(91);
      for (std::size_t i = paths < 0 ? 1 : std::size_t(paths); i + 1 < t.size(); ++i)
        if (t[i].code() == 10 && t[i + 1].code() == 20)
          return ocs().toWorld(Point{dxf::parseReal(t[i].value()).value_or(0),
                                     dxf::parseReal(t[i + 1].value()).value_or(0), elevation()});
      return worldPoint(10);
    }
    default: return worldPoint(10);
  }
}

std::string EntityNode::groupTwo() const { return text(2); }

// Returns null for kinds that reference no block, for a closed drawing and for a missing group 2.
// Group 2 is decoded first, because findBlock takes the readable name.
BlockDef* EntityNode::referencedBlock() const {
  const DrawingData* d = doc();
  if ((kind != Kind::Insert && kind != Kind::Dimension) || !d) return nullptr;
  auto v = raw(2);
  if (!v) return nullptr;
  return d->findBlock(d->decode(*v));
}

// get, set and call run this first, which is why they can dereference doc() afterwards.
void EntityNode::checkAlive() const {
  if (gone || !doc()) base::raise(kErrObjectErased, "Object was erased");
}

// A second call does nothing, so the edit is counted once. A top-level entity is taken out of the
// index while its groups are still there, before dropGroups() clears them.
void EntityNode::markErased() {
  if (gone) return;
  gone = true;
  if (DrawingData* d = doc()) {
    ++d->edits;
    if (isTopLevel()) d->unindex(*this);
  }
  dropGroups();
  // The parts are marked directly instead of through markErased(), so the whole deletion counts as
  // one edit.
  for (EntityNode* c : children()) {
    c->gone = true;
    c->dropGroups();
  }
}

void EntityNode::dropGroups() {
  // Only the name outlives the groups; one made from them keeps them.
  DrawingData* d = doc();
  // Asking for the index here also caches it while the groups still exist, so objectName() keeps
  // answering after they are gone.
  if (!d || objectNameIndex() == kNameFromRecord) return;
  // The run goes back to the store for reuse, so the list must be replaced straight after; this
  // node may not read the old run again.
  if (rec.tags.inStore()) d->tagStore.recycle(rec.tags.storeRun());
  rec.tags = dxf::TagList();
}

// The subclass section that receives a new geometry or text group. An empty result makes setRaw
// consider the whole record.
std::string_view EntityNode::dataSubclass() const {
  switch (kind) {
    case Kind::Insert: return "AcDbBlockReference";
    case Kind::Attrib:
    case Kind::Attdef:
    case Kind::Text: return "AcDbText";
    case Kind::MText: return "AcDbMText";
    case Kind::Line: return "AcDbLine";
    case Kind::Circle:
    case Kind::Arc: return "AcDbCircle";
    case Kind::Point: return "AcDbPoint";
    default: return {};
  }
}

// ---- members ----------------------------------------------------------------

namespace {

// get() forwards these names to call(), and call() uses the same list to avoid sending them back.
constexpr std::string_view kMethods[] = {"Update", "Delete", "GetAttributes"};

// How a member's value sits in its group.
enum class Form : std::uint8_t {
  Real,
  Angle,  // degrees in the file, radians in the object model
  Point,  // code, code + 10, code + 20, in world coordinates (the OCS's for the kinds that keep it)
  Text,   // in the drawing's encoding
};

// A member that reads and writes one group. Its fields keep the order in which the rows
// read (name first): the padding of a few dozen rows does not matter.
struct Member {  // NOLINT(clang-analyzer-optin.performance.Padding)
  std::string_view name;
  int code;
  Form form;
  // For an angle this is in degrees, since get() converts after applying it. Point and text
  // members do not use it.
  double fallback = 0;             // the value of an absent group
  // get() still serves such a member, but set() passes it over and ends in noMember().
  bool readOnly = false;
  std::string_view subclass = {};  // where a new group goes; empty: the kind's data subclass
};

constexpr Member kInsertMembers[] = {
    {"InsertionPoint", 10, Form::Point},    {"XScaleFactor", 41, Form::Real, 1},
    {"YScaleFactor", 42, Form::Real, 1},    {"ZScaleFactor", 43, Form::Real, 1},
    {"Rotation", 50, Form::Angle},
};
constexpr Member kTextMembers[] = {
    {"TextString", 1, Form::Text},  {"InsertionPoint", 10, Form::Point},
    {"Height", 40, Form::Real},     {"Rotation", 50, Form::Angle},
};
// The tag belongs to the attribute's own section, while its other groups go to AcDbText, the
// default that dataSubclass() gives for this kind.
constexpr Member kAttribMembers[] = {
    {"TextString", 1, Form::Text},  {"TagString", 2, Form::Text, 0, false, "AcDbAttribute"},
    {"InsertionPoint", 10, Form::Point}, {"Height", 40, Form::Real},
    {"Rotation", 50, Form::Angle},
};
constexpr Member kAttdefMembers[] = {
    {"TextString", 1, Form::Text},  {"TagString", 2, Form::Text, 0, false, "AcDbAttributeDefinition"},
    {"PromptString", 3, Form::Text, 0, true}, {"InsertionPoint", 10, Form::Point},
    {"Height", 40, Form::Real},     {"Rotation", 50, Form::Angle},
};
// TextString, kept in chunks, is read and written apart.
constexpr Member kMTextMembers[] = {
    {"InsertionPoint", 10, Form::Point}, {"Height", 40, Form::Real, 0, true}, {"Rotation", 50, Form::Angle, 0, true}};
constexpr Member kLineMembers[] = {{"StartPoint", 10, Form::Point, 0, true}, {"EndPoint", 11, Form::Point, 0, true}};
constexpr Member kCircleMembers[] = {{"Center", 10, Form::Point, 0, true}, {"Radius", 40, Form::Real, 0, true}};
constexpr Member kArcMembers[] = {{"Center", 10, Form::Point, 0, true},
                                  {"Radius", 40, Form::Real, 0, true},
                                  {"StartAngle", 50, Form::Angle, 0, true},
                                  {"EndAngle", 51, Form::Angle, 0, true}};
constexpr Member kEllipseMembers[] = {{"Center", 10, Form::Point, 0, true}};
constexpr Member kPointMembers[] = {{"Coordinates", 10, Form::Point, 0, true}};

std::span<const Member> membersOf(Kind kind) {
  switch (kind) {
    case Kind::Insert: return kInsertMembers;
    case Kind::Attrib: return kAttribMembers;
    case Kind::Attdef: return kAttdefMembers;
    case Kind::Text: return kTextMembers;
    case Kind::MText: return kMTextMembers;
    case Kind::Line: return kLineMembers;
    case Kind::Circle: return kCircleMembers;
    case Kind::Arc: return kArcMembers;
    case Kind::Ellipse: return kEllipseMembers;
    case Kind::Point: return kPointMembers;
    default: return {};
  }
}

// The returned pointer refers to a constant table and stays valid; null means that the kind has no
// such member.
const Member* memberOf(Kind kind, std::string_view name) {
  for (const Member& m : membersOf(kind))
    if (same(name, m.name)) return &m;
  return nullptr;
}

}  // namespace

base::Value EntityNode::get(std::string_view m) {
  checkAlive();
  // Reading a method's name runs the method without arguments, so get("Delete") erases an entity
  // that may be deleted.
  for (auto method : kMethods)
    if (same(m, method)) return call(m, {});
  if (same(m, "ObjectName")) return base::Value(objectName());
  if (same(m, "Handle")) return base::Value(handle());
  if (same(m, "Layer")) return base::Value(layer());
  if (same(m, "Color")) return base::Value(static_cast<std::int32_t>(color()));
  if (same(m, "Visible")) return base::Value(integer(60, 0) == 0);
  if (same(m, "Linetype")) {
    std::string l = text(6);
    return base::Value(l.empty() ? std::string("BYLAYER") : l);
  }
  // A kind without a length and a shape whose length cannot be worked out end the same way, in
  // noMember().
  if (same(m, "Length")) {
    if (kind == Kind::Line || kind == Kind::LwPolyline || kind == Kind::Polyline)
      if (auto v = lengthOf(*this)) return base::Value(*v);
    noMember();
  }
  if (same(m, "Circumference")) {
    if (kind == Kind::Circle)
      if (auto v = circumferenceOf(*this)) return base::Value(*v);
    noMember();
  }
  if (same(m, "ArcLength")) {
    if (kind == Kind::Arc)
      if (auto v = arcLengthOf(*this)) return base::Value(*v);
    noMember();
  }
  if (same(m, "Area")) {
    if (auto v = areaOf(*this)) return base::Value(*v);
    noMember();
  }
  if (const Member* member = memberOf(kind, m)) {
    switch (member->form) {
      case Form::Real: return base::Value(real(member->code, member->fallback));
      // A stored 90 is returned as about 1.5708.
      case Form::Angle: return base::Value(real(member->code, member->fallback) * kDegree);
      case Form::Point: return pointValue(worldPoint(member->code));
      case Form::Text: return base::Value(text(member->code));
    }
  }
  if (kind == Kind::Insert) {
    if (same(m, "Name") || same(m, "EffectiveName")) {
      // The definition's name is preferred; when no definition is found, the text of group 2 is
      // returned as it stands.
      if (BlockDef* def = referencedBlock()) return base::Value(def->name);
      return base::Value(groupTwo());
    }
    if (same(m, "HasAttributes")) {
      for (const auto& c : children())
        if (c->kind == Kind::Attrib) return base::Value(true);
      return base::Value(false);
    }
  }
  if (kind == Kind::MText && same(m, "TextString")) {
    // Chunks are joined as stored and decoded once at the end, so a sequence split between two
    // groups is still decoded whole.
    std::string all;
    for (std::size_t i = 1; i < rec.tags.size(); ++i) {
      const int c = rec.tags[i].code();
      if (c == 101 || c >= 1000) break;
      if (c == 3 || c == 1) all += rec.tags[i].value();
    }
    return base::Value(doc()->decode(all));
  }
  noMember();
}

void EntityNode::set(std::string_view m, const base::Value& v) {
  checkAlive();
  if (same(m, "Layer")) {
    const std::string name = v.toText();
    // A layer must already exist in the drawing; assigning a name does not create one.
    if (!doc()->hasLayer(name)) base::raise(kErrKeyNotFound, "The layer '" + name + "' does not exist");
    setRaw(8, doc()->encode(name), "AcDbEntity");
    return;
  }
  if (same(m, "Color")) {
    const std::int32_t c = v.toLong();
    if (c < 0 || c > 256) base::raise(base::err::kInvalidCall, "A colour number goes from 0 to 256");
    // By-layer is written as the absence of group 62. Setting 256 on an entity without that group
    // changes nothing and counts no edit.
    if (c == 256 && find(62) >= 0) removeGroup(62);
    else if (c != 256) setRaw(62, std::to_string(c), "AcDbEntity");
    return;
  }
  if (same(m, "Visible")) {
    const bool visible = v.toBool();
    // An absent group 60 already means visible, so none is added just to store 0.
    if (visible) {
      if (find(60) >= 0) setRaw(60, "0", "AcDbEntity");
    } else {
      setRaw(60, "1", "AcDbEntity");
    }
    return;
  }
  const std::string_view sub = dataSubclass();
  if (const Member* member = memberOf(kind, m); member && !member->readOnly) {
    // The attributes are part of a reference's geometry: they follow its placement.
    std::optional<Placement> before;
    // The placement must be captured before the group changes. followPlacement() then gets the old
    // one and can compare it with what the record now holds.
    if (kind == Kind::Insert) before = placementOf(*this);
    const std::string_view where = member->subclass.empty() ? sub : member->subclass;
    switch (member->form) {
      case Form::Real: setReal(member->code, v.toDouble(), where); break;
      case Form::Angle: setReal(member->code, v.toDouble() / kDegree, where); break;
      // toPoint() raises for a bad array before anything is written, so a failed assignment leaves
      // the record as it was.
      case Form::Point: setWorldPoint(member->code, toPoint(v), where); break;
      case Form::Text: setRaw(member->code, doc()->encode(v.toText()), where); break;
    }
    if (before) followPlacement(*this, *before);
    return;
  }
  if (kind == Kind::Insert && same(m, "Name")) {
    BlockDef* def = doc()->findBlock(v.toText());
    if (!def) base::raise(kErrKeyNotFound, "The block '" + v.toText() + "' is not defined in the drawing");
    // The reference leaves the index under its old block name and returns under the new one, so
    // the group has to change between the two calls. The name written is the definition's own
    // stored form, whatever letter case the caller used.
    doc()->unindex(*this);
    setRaw(2, def->rawName, sub);
    doc()->reindex(*this);
    return;
  }
  if (kind == Kind::MText && same(m, "TextString")) {
    const std::string enc = doc()->encode(v.toText());
    // Chunks of 250 bytes in group 3, the rest in group 1 (never inside a character).
    auto& t = rec.tags;
    // Old chunks are removed first, or they would remain in front of the new text. The index does
    // not advance after an erase, because the next group has moved into its place.
    for (std::size_t i = 1; i < t.size();) {
      if (t[i].code() == 101 || t[i].code() >= 1000) break;
      if (t.code(i) == 3) t.erase(i);
      else ++i;
    }
    std::size_t pos = 0;
    std::vector<std::string_view> chunks;
    // Text of up to 250 bytes goes into group 1 alone; 600 ASCII bytes give two chunks of 250 and
    // leave 100 for group 1.
    while (enc.size() - pos > 250) {
      // The cut moves back while the byte after it is a UTF-8 continuation byte. If a two-byte
      // character occupies bytes 249 and 250, the length drops to 249 and the character starts the
      // next chunk whole.
      std::size_t len = 250;
      while (len > 1 && (static_cast<unsigned char>(enc[pos + len]) & 0xC0) == 0x80) --len;
      chunks.push_back(std::string_view(enc).substr(pos, len));
      pos += len;
    }
    setRaw(1, std::string_view(enc).substr(pos), sub);
    // Group 1 is written first so that its position is known, then the chunks go in front of it in
    // order. With group 1 at 5 and two chunks, they land at 5 and 6 and group 1 moves to 7. The
    // chunks are views into enc, which must live until this loop ends.
    const auto at = std::size_t(find(1));
    for (std::size_t k = 0; k < chunks.size(); ++k) t.insert(at + k, doc()->tag(3, chunks[k]));
    return;
  }
  noMember();
}

base::Value EntityNode::call(std::string_view m, std::span<const base::Value> args) {
  checkAlive();
  if (same(m, "Update")) return {};
  if (same(m, "Delete")) {
    if (kind == Kind::Attrib || kind == Kind::Vertex || kind == Kind::SeqEnd)
      base::raise(base::err::kInvalidCall, "A part of another entity cannot be deleted on its own");
    markErased();
    return {};
  }
  if (same(m, "GetAttributes") && kind == Kind::Insert) {
    std::vector<base::Value> out;
    // Other children, such as the closing SEQEND, are left out. A reference without attributes
    // gives an empty array.
    for (const auto& c : children())
      if (c->kind == Kind::Attrib) out.emplace_back(base::ObjectPtr(doc()->own(c)));
    return base::Value(std::move(out));
  }
  // A method name that reaches this point does not apply to the kind, such as GetAttributes on a
  // line. It must stop here: get() would hand it back to call() and the two would recurse without
  // end.
  for (auto method : kMethods)
    if (same(m, method)) noMember();
  if (args.empty()) return get(m);  // a property read as a call
  noMember();
}

}  // namespace cad::detail
