/*
 * Rebuilds LWPOLYLINE, ELLIPSE, SPLINE and MTEXT entities from the groups that R12 can hold. The
 * dispatcher at the end picks a converter by type name, and each converter creates its records
 * through a Maker tied to the source entity and its drawing. Ellipses and splines are first
 * described as a parametric curve and then share one routine that samples it and chooses a 2D or
 * 3D polyline. Polylines come out as a header with VERTEX children and a closing SEQEND, in that
 * order.
 */
#include "platform/cad/r12_conversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "platform/cad/curve_sampling.h"
#include "platform/cad/mtext_paragraphs.h"
#include "platform/cad/ocs.h"

namespace cad::detail {
namespace {

using geom::Ocs;

constexpr std::string_view kR12Kinds[] = {"LINE",   "POINT",  "CIRCLE", "ARC",    "TRACE",  "SOLID",
                                          "TEXT",   "SHAPE",  "INSERT", "ATTDEF", "ATTRIB", "POLYLINE",
                                          "VERTEX", "SEQEND", "3DFACE", "DIMENSION"};
// Keep in step with the branches of r12StandIns: a name listed here without a branch there would
// be reported as convertible yet yield nothing.
constexpr std::string_view kConverted[] = {"LWPOLYLINE", "ELLIPSE", "SPLINE", "MTEXT"};

constexpr double kTwoPi = 2 * std::numbers::pi;
// Chords stray from the curve by at most this part of its bounding box's diagonal.
constexpr double kChordTolerance = 1e-3;
// Vertices this near the plane (relative to the curve's size) lie in it.
constexpr double kPlaneTolerance = 1e-9;
// MTEXT lines stand 5/3 of the text height apart at spacing factor 1.
constexpr double kLineSpacing = 5.0 / 3.0;
constexpr double kDefaultMTextHeight = 2.5;

// The entity's own groups: up to an embedded object or extended data, past 102 groups.
std::vector<dxf::Tag> ownTags(const EntityNode& e) {
  std::vector<dxf::Tag> out;
  const auto& t = e.rec.tags;
  // Starts at 1 because tag 0 is the entity's type.
  for (std::size_t i = 1; i < t.size(); ++i) {
    const int c = t[i].code();
    if (c == 101 || c >= 1000) break;
    // Skips a braced 102 section. The inner loop stops just before the next 102, the step after it
    // lands on that closing tag, and the for loop's own step passes it. A section that is never
    // closed swallows the rest of the tags.
    if (c == 102 && !t[i].value().empty() && t[i].value().front() == '{') {
      while (i + 1 < t.size() && t[i + 1].code() != 102) ++i;
      ++i;
      continue;
    }
    out.push_back(t[i]);
  }
  return out;
}

double realOf(const dxf::Tag& t) { return dxf::parseReal(t.value()).value_or(0); }

// Every point of a group (code, code + 10, code + 20), in order.
std::vector<Point> pointsOf(const std::vector<dxf::Tag>& tags, int code) {
  // Y and Z count only when they directly follow the X in that order; otherwise they stay 0. This
  // lets 2D and 3D points be read alike.
  std::vector<Point> out;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].code() != code) continue;
    Point p{realOf(tags[i]), 0, 0};
    if (i + 1 < tags.size() && tags[i + 1].code() == code + 10) p.y = realOf(tags[++i]);
    if (i + 1 < tags.size() && tags[i + 1].code() == code + 20) p.z = realOf(tags[++i]);
    out.push_back(p);
  }
  return out;
}

std::vector<double> realsOf(const std::vector<dxf::Tag>& tags, int code) {
  std::vector<double> out;
  for (const auto& t : tags)
    if (t.code() == code) out.push_back(realOf(t));
  return out;
}

// Builds one R12 record in the source drawing's arena.
class Maker {
 public:
  Maker(const EntityNode& source, DrawingData& from) : src_(source), from_(from) {}

  // Starts a record with the type and then the shared properties, as their raw text. A property
  // the source lacks is left out here too, so its default goes on applying. Vertices and SEQEND
  // are made without thickness.
  NodePtr entity(std::string_view type, bool withThickness) {
    NodePtr n = from_.newNode();  // in the source drawing, which outlives the copy
    n->rec.tags.push_back(from_.tag(0, type));
    for (int code : {8, 6, 62, 39}) {
      if (code == 39 && !withThickness) continue;
      if (auto v = src_.raw(code)) n->rec.tags.push_back(from_.tag(code, *v));
    }
    n->kind = kindOfType(type);
    return n;
  }
  void add(EntityNode& n, int code, std::string_view value) { n.rec.tags.push_back(from_.tag(code, value)); }
  void add(EntityNode& n, int code, double value) { add(n, code, dxf::formatReal(value)); }
  void addInt(EntityNode& n, int code, long long value) { add(n, code, std::to_string(value)); }
  void addPoint(EntityNode& n, int code, const Point& p) {
    add(n, code, p.x);
    add(n, code + 10, p.y);
    add(n, code + 20, p.z);
  }
  // Leaves group 210 out for the world's plane, where its default already says the same.
  void addExtrusion(EntityNode& n, const Ocs& ocs) {
    if (!ocs.isWorld()) addPoint(n, 210, ocs.normal());
  }
  void child(const NodePtr& parent, const NodePtr& c) {
    parent->addChild(c.get());
  }
  void seqEnd(const NodePtr& parent) { child(parent, entity("SEQEND", false)); }

 private:
  const EntityNode& src_;
  DrawingData& from_;
};

// ---- LWPOLYLINE ------------------------------------------------------------------

struct LwVertex {
  // Widths and bulge stay as text and are written back unchanged, without a round trip through
  // double. An empty optional means the source had no such group, and then none is written.
  Point at;
  std::optional<std::string_view> startWidth, endWidth, bulge;
};

std::vector<NodePtr> fromLwPolyline(const EntityNode& e, DrawingData& from) {
  Maker m(e, from);
  std::vector<LwVertex> vertices;
  std::optional<std::string_view> elevation, width;
  std::vector<std::string_view> extrusion;
  long long flags = 0;
  for (const auto& t : ownTags(e)) {
    switch (t.code()) {
      // Group 10 opens a new vertex; the 20, 40, 41 and 42 that follow belong to the latest one.
      // Any of them met before the first 10 is ignored.
      case 10: vertices.push_back(LwVertex{{realOf(t), 0, 0}, {}, {}, {}}); break;
      case 20: if (!vertices.empty()) vertices.back().at.y = realOf(t); break;
      case 40: if (!vertices.empty()) vertices.back().startWidth = t.value(); break;
      case 41: if (!vertices.empty()) vertices.back().endWidth = t.value(); break;
      case 42: if (!vertices.empty()) vertices.back().bulge = t.value(); break;
      case 38: elevation = t.value(); break;
      case 43: width = t.value(); break;
      case 70: flags = dxf::parseInteger(t.value()).value_or(0); break;
      case 210: case 220: case 230: extrusion.push_back(t.value()); break;
      default: break;
    }
  }
  // An LWPOLYLINE has one elevation for all its vertices, whereas each R12 vertex carries its own
  // Z, so this value is repeated in the header and in every vertex.
  const double z = elevation ? dxf::parseReal(*elevation).value_or(0) : 0.0;
  NodePtr poly = m.entity("POLYLINE", true);
  m.add(*poly, 66, "1");
  m.addPoint(*poly, 10, {0, 0, z});
  // Closed, and the line type's pattern run along the whole polyline, as it says.
  m.addInt(*poly, 70, flags & (1 | 128));
  // The constant width becomes the header's default start and end width, which a vertex's own 40
  // and 41 override.
  if (width) {
    m.add(*poly, 40, *width);
    m.add(*poly, 41, *width);
  }
  // The extrusion is copied only when all three components were found. The vertices need no
  // conversion, since both kinds of polyline keep them in the object coordinate system.
  if (extrusion.size() == 3)
    for (std::size_t i = 0; i < 3; ++i) m.add(*poly, 210 + 10 * static_cast<int>(i), extrusion[i]);
  for (const LwVertex& v : vertices) {
    NodePtr vertex = m.entity("VERTEX", false);
    m.addPoint(*vertex, 10, {v.at.x, v.at.y, z});
    if (v.startWidth) m.add(*vertex, 40, *v.startWidth);
    if (v.endWidth) m.add(*vertex, 41, *v.endWidth);
    if (v.bulge) m.add(*vertex, 42, *v.bulge);
    m.addInt(*vertex, 70, 0);
    m.child(poly, vertex);
  }
  m.seqEnd(poly);
  return {poly};
}

// ---- curves ----------------------------------------------------------------------

// A curve over [first, last] with the parameters where its pieces meet.
struct Curve {
  geom::CurveFunction at;
  double first = 0, last = 0;
  std::vector<double> breaks;
  int minPieces = 4;
  bool closed = false;
  std::optional<Point> planeNormal;  // a 2D polyline is tried in this plane
};

// Samples the curve in world coordinates, drops a repeated closing point, and writes a 2D polyline
// if a plane was given and every sample lies in it, otherwise a 3D one. The chord tolerance scales
// with the curve: a diagonal of 200 allows a deviation of 0.2.
std::vector<NodePtr> polylineAlong(const EntityNode& e, DrawingData& from, const Curve& c) {
  const double diagonal = geom::sampledDiagonal(c.at, c.first, c.last, c.breaks);
  std::vector<Point> points;
  if (diagonal > 0) {
    points = geom::sampleCurve(c.at, c.first, c.last, c.breaks, c.minPieces, kChordTolerance * diagonal);
  } else {
    // With no extent there is no scale for a tolerance, so the two ends alone stand for the curve.
    points = {c.at(c.first), c.at(c.last)};
  }
  const auto same = [&](const Point& a, const Point& b) {
    // The added 1 keeps the tolerance above zero for very small curves.
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) <= kPlaneTolerance * (diagonal + 1);
  };
  // The closed flag already draws the segment from the last vertex to the first; keeping the
  // repeated point would add one of zero length.
  if (c.closed && points.size() > 2 && same(points.front(), points.back())) points.pop_back();

  std::optional<Ocs> plane;
  double elevation = 0;
  if (c.planeNormal) {
    const Ocs ocs(*c.planeNormal);
    // The first sample sets the plane's height, and the others are measured against it. The height
    // also enters the scale below, because rounding errors grow with the distance from the origin.
    elevation = ocs.fromWorld(points.front()).z;
    const double scale = diagonal + std::abs(elevation) + 1;
    const bool flat = std::all_of(points.begin(), points.end(), [&](const Point& p) {
      return std::abs(ocs.fromWorld(p).z - elevation) <= kPlaneTolerance * scale;
    });
    if (flat) plane = ocs;
  }

  Maker m(e, from);
  NodePtr poly = m.entity("POLYLINE", true);
  m.add(*poly, 66, "1");
  m.addPoint(*poly, 10, {0, 0, plane ? elevation : 0.0});
  // Bit 1 closes the polyline and bit 8 makes it a 3D one, so a closed curve outside any plane
  // gets 9. The vertices must agree: 32 marks a 3D polyline vertex, 0 a plain one.
  m.addInt(*poly, 70, (c.closed ? 1 : 0) | (plane ? 0 : 8));
  if (plane) m.addExtrusion(*poly, *plane);
  for (const Point& p : points) {
    NodePtr vertex = m.entity("VERTEX", false);
    if (plane) {
      const Point local = plane->fromWorld(p);
      // Writes the common elevation rather than the point's own local Z, so that all vertices
      // agree exactly despite rounding.
      m.addPoint(*vertex, 10, {local.x, local.y, elevation});
    } else {
      m.addPoint(*vertex, 10, p);
    }
    m.addInt(*vertex, 70, plane ? 0 : 32);
    m.child(poly, vertex);
  }
  m.seqEnd(poly);
  return {poly};
}

Point crossed(const Point& a, const Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Group 10 is the centre, 11 the major axis as a vector from it, 40 the ratio of the axes, and 41
// and 42 the start and end parameters. Centre and axis are in world coordinates, unlike those of a
// circle.
std::vector<NodePtr> fromEllipse(const EntityNode& e, DrawingData& from) {
  const Point center = e.point(10);
  const Point major = e.point(11, {1, 0, 0});
  const Point normal = e.point(210, {0, 0, 1});
  const double ratio = e.real(40, 1);
  const double start = e.real(41, 0);
  // The span runs forward from the start. From 3π/2 to π/2 the difference is -π, which becomes π.
  // Equal ends, or ends a full turn apart, leave about 0 and count as the whole ellipse.
  double span = std::fmod(e.real(42, kTwoPi) - start, kTwoPi);
  if (span < 0) span += kTwoPi;
  const bool full = span <= 1e-12 || kTwoPi - span <= 1e-12;
  if (full) span = kTwoPi;
  // The minor axis: the normal's unit vector across the major axis, ratio times as long.
  const Ocs axes(normal);
  // Taken from the coordinate system because that one has unit length; the raw group 210 may not,
  // and would stretch the minor axis.
  const Point n = axes.normal();
  const Point across = crossed(n, major);
  const geom::EllipseCurve ellipse{center, major, {ratio * across.x, ratio * across.y, ratio * across.z}};
  Curve c;
  c.at = [ellipse](double t) { return ellipse.at(t); };
  c.first = start;
  c.last = start + span;
  // At least 16 pieces for a full turn and in proportion for less: 8 for half of it, never under
  // 4.
  c.minPieces = std::max(4, static_cast<int>(std::ceil(16 * span / kTwoPi)));
  c.closed = full;
  c.planeNormal = normal;
  return polylineAlong(e, from, c);
}

std::vector<NodePtr> fromSpline(const EntityNode& e, DrawingData& from) {
  const std::vector<dxf::Tag> tags = ownTags(e);
  const long long flags = e.integer(70, 0);
  const int degree = static_cast<int>(e.integer(71, 3));
  // Bit 1 means closed and bit 2 periodic; either one closes the polyline.
  const bool closed = (flags & (1 | 2)) != 0;
  std::vector<Point> control = pointsOf(tags, 10);
  std::optional<geom::BSpline> spline;
  // Control points win, with their knots (40) and weights (41). Only a spline without them is
  // interpolated through its fit points.
  if (!control.empty()) {
    spline = geom::BSpline::make(degree, std::move(control), realsOf(tags, 40), realsOf(tags, 41));
  } else {
    std::vector<Point> fit = pointsOf(tags, 11);
    // The interpolation ends at the last point it is given, so a closed spline needs its first fit
    // point again at the end, unless it is already there.
    if (closed && fit.size() > 1 && !(fit.front() == fit.back())) fit.push_back(fit.front());
    const auto tangent = [&](int code) -> std::optional<Point> {
      if (e.find(code) < 0) return std::nullopt;
      return e.point(code);
    };
    spline = geom::BSpline::through(fit, degree, tangent(12), tangent(13));
  }
  if (!spline) return {};
  Curve c;
  // The function owns a copy of the spline, so it does not depend on the local variable.
  c.at = [s = *spline](double t) { return s.at(t); };
  c.first = spline->first();
  c.last = spline->last();
  // Inner knots are where the polynomial pieces meet, and the sampling is told to break there.
  c.breaks = spline->innerKnots();
  c.minPieces = std::max(2, spline->degree());
  c.closed = closed;
  // Bit 8 marks a planar spline. It only makes the plane worth trying: samples that stray from it
  // still give a 3D polyline.
  if (flags & 8) c.planeNormal = e.point(210, {0, 0, 1});
  return polylineAlong(e, from, c);
}

// ---- MTEXT -------------------------------------------------------------------------

std::string contentsOf(const EntityNode& e) {
  // Long text is stored as chunks in group 3 with the rest in group 1. They are joined in file
  // order before any parsing, since a formatting code may be split between two chunks.
  std::string s;
  for (const auto& t : ownTags(e))
    if (t.code() == 3 || t.code() == 1) s += t.value();
  return s;
}

// Makes a TEXT for each paragraph that is not empty, placing it by computing base lines downward
// from the insertion point. Lines are not wrapped to the MTEXT's width.
std::vector<NodePtr> fromMText(const EntityNode& e, DrawingData& from) {
  const Ocs ocs(e.point(210, {0, 0, 1}));
  const double height = e.real(40, kDefaultMTextHeight);
  const double spacing = kLineSpacing * height * e.real(44, 1);
  // 50 in degrees, as writers put it (and TEXT takes it); 11, a world direction, wins.
  std::string rotation(e.raw(50).value_or("0"));
  double angle = e.real(50, 0) * std::numbers::pi / 180;
  if (e.find(11) >= 0) {
    const Point d = ocs.directionFromWorld(e.point(11));
    if (d.x != 0 || d.y != 0) {
      angle = std::atan2(d.y, d.x);
      rotation = dxf::formatReal(angle * 180 / std::numbers::pi);
    }
  }
  long long attachment = e.integer(71, 1);
  // An attachment outside 1 to 9 is taken as top left. Otherwise, 6 for example gives column 2 and
  // row 1: right, middle.
  if (attachment < 1 || attachment > 9) attachment = 1;
  const long long column = (attachment - 1) % 3;  // left, centre, right
  const long long row = (attachment - 1) / 3;     // top, middle, bottom

  const std::vector<std::string> paragraphs = mtextParagraphs(contentsOf(e));
  // Converted to double before the subtraction below: with no paragraphs, an unsigned count minus
  // 1 would wrap round.
  const auto lines = static_cast<double>(paragraphs.size());
  // Distance along the downward direction from 10 to the first line's base line.
  const double total = height + spacing * (lines - 1);
  const double firstBase = row == 0 ? height : row == 1 ? height - total / 2 : -spacing * (lines - 1);
  // MTEXT keeps its insertion point in world coordinates, but TEXT wants it in the object system.
  const Point origin = ocs.fromWorld(e.point(10));
  const Point down{std::sin(angle), -std::cos(angle), 0};

  Maker m(e, from);
  std::vector<NodePtr> out;
  for (std::size_t k = 0; k < paragraphs.size(); ++k) {
    if (paragraphs[k].empty()) continue;  // an empty line keeps its place, but needs no text
    const double along = firstBase + spacing * static_cast<double>(k);
    const Point at{origin.x + along * down.x, origin.y + along * down.y, origin.z};
    NodePtr text = m.entity("TEXT", true);
    m.addPoint(*text, 10, at);
    m.add(*text, 40, height);
    m.add(*text, 1, paragraphs[k]);
    if (angle != 0) m.add(*text, 50, rotation);
    if (auto style = e.raw(7)) m.add(*text, 7, *style);
    // A TEXT with a justification other than left is placed by its alignment point, group 11, so
    // the same point is given there as well.
    if (column != 0) {
      m.addInt(*text, 72, column);
      m.addPoint(*text, 11, at);
    }
    m.addExtrusion(*text, ocs);
    out.push_back(text);
  }
  return out;
}

}  // namespace

bool r12HasKind(std::string_view type) {
  return std::find(std::begin(kR12Kinds), std::end(kR12Kinds), type) != std::end(kR12Kinds);
}

bool r12Converts(std::string_view type) {
  return std::find(std::begin(kConverted), std::end(kConverted), type) != std::end(kConverted);
}

std::vector<NodePtr> r12StandIns(const EntityNode& e, DrawingData& from) {
  const std::string_view type = e.rec.type();
  if (type == "LWPOLYLINE") return fromLwPolyline(e, from);
  if (type == "ELLIPSE") return fromEllipse(e, from);
  if (type == "SPLINE") return fromSpline(e, from);
  if (type == "MTEXT") return fromMText(e, from);
  return {};
}

}  // namespace cad::detail
