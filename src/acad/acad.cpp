/*
 * Gives typed access to the current drawing and to entity members that the engine reaches by name.
 * The drawing's parts are all fetched through Doc(), which reads the shared globals().AcadDoc on
 * each call, so a document must be set first. Member access goes through checked(), which turns a
 * null object into an error before it is used. Getters convert the Value they receive to a C++
 * type, while most setters pass the caller's Value on untouched.
 */
#include "acad/acad.h"

#include <span>

#include "acad/mGlobals.h"
#include "base/error.h"

namespace acad {

cad::Document& Doc() {
  auto& doc = globals().AcadDoc;
  // Raising here covers the five accessors below as well. The reference returned does not own the
  // document, so it should not be kept after AcadDoc is replaced.
  if (!doc) base::raise(base::err::kObjectNotSet);
  return *doc;
}

cad::Space& ModelSpace() { return Doc().ModelSpace(); }
cad::Blocks& Blocks() { return Doc().Blocks(); }
cad::SelectionSets& SelectionSets() { return Doc().SelectionSets(); }
cad::Utility& Utility() { return Doc().Utility(); }
cad::Application& Application() { return Doc().Application(); }

Filter BlockFilter(std::string_view blockName) {
  Filter f;
  // The two lists pair by position and must stay the same length.
  f.codes = {100, 2};
  f.values = {base::Value("AcDbEntity"), base::Value(blockName)};
  return f;
}

base::Value ToValue(const Point& p) {
  return base::Value(std::vector<base::Value>{base::Value(p.x), base::Value(p.y), base::Value(p.z)});
}

Point ToPoint(const base::Value& v) {
  const auto& a = v.toArray();
  // The size is tested before indexing: a two-coordinate array raises a type mismatch instead of
  // reading past its end.
  if (a.size() != 3) base::raise(base::err::kTypeMismatch);
  return Point{a[0].toDouble(), a[1].toDouble(), a[2].toDouble()};
}

namespace {
// Get, Set, invoke and GetAttributes all pass through here, so no wrapper needs a null test of its
// own.
base::Object& checked(const base::ObjectPtr& o) {
  if (!o) base::raise(base::err::kObjectNotSet);
  return *o;
}

void invoke(const base::ObjectPtr& o, std::string_view member) {
  // The member is called without arguments and its result is dropped, which suits Update and
  // Delete.
  checked(o).call(member, std::span<const base::Value>{});
}
}  // namespace

base::Value Get(const base::ObjectPtr& o, std::string_view member) { return checked(o).get(member); }

void Set(const base::ObjectPtr& o, std::string_view member, const base::Value& value) {
  checked(o).set(member, value);
}

std::string ObjectName(const base::ObjectPtr& e) { return Get(e, "ObjectName").toText(); }
std::string Layer(const base::ObjectPtr& e) { return Get(e, "Layer").toText(); }
void SetLayer(const base::ObjectPtr& e, const base::Value& layer) { Set(e, "Layer", layer); }
std::int32_t Color(const base::ObjectPtr& e) { return Get(e, "Color").toLong(); }
void SetColor(const base::ObjectPtr& e, const base::Value& color) { Set(e, "Color", color); }
bool Visible(const base::ObjectPtr& e) { return Get(e, "Visible").toBool(); }
void SetVisible(const base::ObjectPtr& e, const base::Value& visible) { Set(e, "Visible", visible); }
void Update(const base::ObjectPtr& e) { invoke(e, "Update"); }
void Delete(const base::ObjectPtr& e) { invoke(e, "Delete"); }

double Length(const base::ObjectPtr& e) { return Get(e, "Length").toDouble(); }
double Perimeter(const base::ObjectPtr& e) { return Get(e, "Perimeter").toDouble(); }
double Circumference(const base::ObjectPtr& e) { return Get(e, "Circumference").toDouble(); }
double ArcLength(const base::ObjectPtr& e) { return Get(e, "ArcLength").toDouble(); }
double Area(const base::ObjectPtr& e) { return Get(e, "Area").toDouble(); }

std::string Name(const base::ObjectPtr& ref) { return Get(ref, "Name").toText(); }
Point InsertionPoint(const base::ObjectPtr& ref) { return ToPoint(Get(ref, "InsertionPoint")); }
// All three coordinates are written together. To move a reference along one axis, read
// InsertionPoint, change that coordinate and pass the whole point back.
void SetInsertionPoint(const base::ObjectPtr& ref, const Point& p) {
  Set(ref, "InsertionPoint", ToValue(p));
}
double XScaleFactor(const base::ObjectPtr& ref) { return Get(ref, "XScaleFactor").toDouble(); }
double YScaleFactor(const base::ObjectPtr& ref) { return Get(ref, "YScaleFactor").toDouble(); }
double ZScaleFactor(const base::ObjectPtr& ref) { return Get(ref, "ZScaleFactor").toDouble(); }
double Rotation(const base::ObjectPtr& ref) { return Get(ref, "Rotation").toDouble(); }
void SetXScaleFactor(const base::ObjectPtr& ref, const base::Value& v) { Set(ref, "XScaleFactor", v); }
void SetYScaleFactor(const base::ObjectPtr& ref, const base::Value& v) { Set(ref, "YScaleFactor", v); }
void SetZScaleFactor(const base::ObjectPtr& ref, const base::Value& v) { Set(ref, "ZScaleFactor", v); }
void SetRotation(const base::ObjectPtr& ref, const base::Value& radians) { Set(ref, "Rotation", radians); }
bool hasAttributes(const base::ObjectPtr& ref) { return Get(ref, "hasAttributes").toBool(); }

std::vector<base::ObjectPtr> GetAttributes(const base::ObjectPtr& ref) {
  // The result stays in a named local so that whatever toArray() refers to lives through the loop
  // below.
  base::Value all = checked(ref).call("GetAttributes", std::span<const base::Value>{});
  std::vector<base::ObjectPtr> out;
  // An empty Value counts as no attributes and gives an empty list, so callers must check the size
  // before indexing.
  if (all.isEmpty()) return out;
  for (const auto& a : all.toArray()) out.push_back(a.toObject());
  return out;
}

std::string TagString(const base::ObjectPtr& att) { return Get(att, "TagString").toText(); }
std::string TextString(const base::ObjectPtr& att) { return Get(att, "TextString").toText(); }
void SetTextString(const base::ObjectPtr& att, const base::Value& text) { Set(att, "TextString", text); }

}  // namespace acad
