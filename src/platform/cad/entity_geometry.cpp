// The shapes of entities, read from their groups, for measures, picks and windows.
// Shapes are read in the entity's own system (its OCS, a block's coordinates) and
// placed in the world by the transform that comes with them; measures take them as
// read, since a change of system keeps lengths and areas.
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <span>
#include <variant>

#include "platform/cad/drawing_data.h"
#include "platform/cad/geometry.h"

namespace cad::detail {

namespace {

// Turns degrees into radians: 90 * kDegree is pi / 2. Arc and hatch angles are stored in degrees
// and need it; an ellipse entity's parameters do not.
constexpr double kDegree = std::numbers::pi / 180;
// Bounds how deep visit() follows blocks. A block that refers to itself, directly or through
// others, would otherwise recurse without end.
constexpr int kMaxNesting = 16;

using Shape = std::variant<geom::Segment, geom::Circle, geom::Arc, geom::Ellipse, geom::Polyline, Point>;
using Visitor = std::function<void(const Shape&, const geom::Transform&)>;

// A value that does not parse reads as 0, so callers cannot tell it from a true zero.
double num(const dxf::Tag& t) { return dxf::parseReal(t.value()).value_or(0); }

geom::Polyline lwPolyline(const EntityNode& e) {
  geom::Polyline p;
  p.closed = (e.integer(70, 0) & 1) != 0;
  const double z = e.real(38, 0);
  const auto& t = e.rec.tags;
  for (std::size_t i = 1; i < t.size(); ++i) {
    const int c = t[i].code();
    if (c == 101 || c >= 1000) break;
    if (c == 10) p.vertices.push_back(geom::Vertex{Point{num(t[i]), 0, z}, 0});
    else if (c == 20 && !p.vertices.empty()) p.vertices.back().point.y = num(t[i]);
    else if (c == 42 && !p.vertices.empty()) p.vertices.back().bulge = num(t[i]);
  }
  return p;
}

geom::Polyline oldPolyline(const EntityNode& e) {
  geom::Polyline p;
  p.closed = (e.integer(70, 0) & 1) != 0;
  for (const auto& c : e.children()) {
    if (c->kind != Kind::Vertex) continue;
    const long long f = c->integer(70, 0);
    if (f & 16) continue;                  // a spline frame's control point
    if ((f & 128) && !(f & 64)) continue;  // a face record
    p.vertices.push_back(geom::Vertex{c->point(10), c->real(42, 0)});
  }
  return p;
}

geom::Circle circle(const EntityNode& e) { return geom::Circle{e.point(10), e.real(40, 0)}; }
geom::Arc arc(const EntityNode& e) {
  return geom::Arc{e.point(10), e.real(40, 0), e.real(50, 0) * kDegree, e.real(51, 0) * kDegree};
}
// Groups 41 and 42 are already in radians, so kDegree is not applied. Their defaults, 0 and 2 pi,
// describe a whole ellipse.
geom::Ellipse ellipse(const EntityNode& e) {
  return geom::Ellipse{e.point(10), e.point(11, Point{1, 0, 0}), e.real(40, 1), e.real(41, 0),
                       e.real(42, 2 * std::numbers::pi)};
}

// Reads groups in order; stops (and stays) at the first one that does not fit.
struct Cursor {
  const dxf::TagList& t;
  std::size_t i;
  bool ok = true;
  double take(int code) {
    if (ok && i < t.size() && t[i].code() == code) return num(t[i++]);
    ok = false;
    return 0;
  }
  bool next(int code) const { return ok && i < t.size() && t[i].code() == code; }
};

// Walks the boundary data strictly in file order, since the same codes return with other meanings:
// 72 is a bulge flag in a polyline loop but the edge type in an edge loop, and 93 counts vertices
// or edges.
std::vector<geom::HatchLoop> hatchLoops(const EntityNode& e) {
  std::vector<geom::HatchLoop> loops;
  const int at = e.find(91);
  if (at < 0) return loops;
  Cursor c{e.rec.tags, std::size_t(at)};
  const long long paths = static_cast<long long>(c.take(91));
  for (long long p = 0; p < paths && c.ok; ++p) {
    const long long flags = static_cast<long long>(c.take(92));
    // Bit 2 selects the form of the loop: one polyline, or a list of separate edges.
    if (flags & 2) {
      geom::Polyline pl;
      const bool bulges = c.take(72) != 0;
      pl.closed = true;
      // The closed flag is only read past, because a boundary loop is taken as closed anyway.
      if (c.next(73)) c.take(73);
      const long long n = static_cast<long long>(c.take(93));
      for (long long k = 0; k < n && c.ok; ++k) {
        geom::Vertex v;
        v.point.x = c.take(10);
        v.point.y = c.take(20);
        if (bulges && c.next(42)) v.bulge = c.take(42);
        pl.vertices.push_back(v);
      }
      loops.emplace_back(std::move(pl));
    } else {
      geom::EdgeLoop loop;
      const long long n = static_cast<long long>(c.take(93));
      for (long long k = 0; k < n && c.ok; ++k) {
        const int type = static_cast<int>(c.take(72));
        if (type == 1) {
          geom::Segment s;
          s.start.x = c.take(10);
          s.start.y = c.take(20);
          s.end.x = c.take(11);
          s.end.y = c.take(21);
          loop.edges.emplace_back(s);
        } else if (type == 2) {
          geom::ArcEdge a;
          a.centre.x = c.take(10);
          a.centre.y = c.take(20);
          a.radius = c.take(40);
          // Angles are kept as stored. For a clockwise edge they are measured clockwise too, and
          // whoever uses the edge has to mirror them, as visitLoops() does.
          a.startAngle = c.take(50) * kDegree;
          a.endAngle = c.take(51) * kDegree;
          a.counterClockwise = c.take(73) != 0;
          loop.edges.emplace_back(a);
        } else if (type == 3) {
          geom::EllipseEdge a;
          a.centre.x = c.take(10);
          a.centre.y = c.take(20);
          a.majorAxis.x = c.take(11);
          a.majorAxis.y = c.take(21);
          a.ratio = c.take(40);
          a.startParam = c.take(50) * kDegree;
          a.endParam = c.take(51) * kDegree;
          a.counterClockwise = c.take(73) != 0;
          loop.edges.emplace_back(a);
        } else if (type == 4) {
          // A spline edge: segments through its fit points, else its control points.
          c.take(94);
          if (c.next(73)) c.take(73);
          if (c.next(74)) c.take(74);
          const long long knots = static_cast<long long>(c.take(95));
          const long long controls = static_cast<long long>(c.take(96));
          // Knots are not used, but they must be consumed to reach the control points.
          for (long long q = 0; q < knots && c.ok; ++q) c.take(40);
          std::vector<Point> ctrl, fit;
          for (long long q = 0; q < controls && c.ok; ++q) {
            Point pt{c.take(10), c.take(20), 0};
            if (c.next(42)) c.take(42);
            ctrl.push_back(pt);
          }
          if (c.next(97)) {
            const long long fits = static_cast<long long>(c.take(97));
            for (long long q = 0; q < fits && c.ok; ++q) fit.push_back(Point{c.take(11), c.take(21), 0});
          }
          // End tangents are skipped as well; left unread, they would stop the next edge's 72 from
          // matching.
          if (c.next(12)) c.take(12), c.take(22);
          if (c.next(13)) c.take(13), c.take(23);
          // One fit point makes no segment, so at least two are needed to prefer them. Five points
          // give four segments.
          const auto& pts = fit.size() >= 2 ? fit : ctrl;
          for (std::size_t q = 1; q < pts.size(); ++q) loop.edges.emplace_back(geom::Segment{pts[q - 1], pts[q]});
        } else {
          // The length of an unknown edge type cannot be told, so there is no way to find the next
          // edge and reading ends.
          c.ok = false;
        }
      }
      loops.emplace_back(std::move(loop));
    }
    if (c.next(97)) {
      const long long sources = static_cast<long long>(c.take(97));
      // Skips the handles of the source objects so that the next loop's 92 comes up. Testing for
      // 330 first lets a short list end without clearing `ok`.
      for (long long q = 0; q < sources && c.ok && c.next(330); ++q) ++c.i;
    }
  }
  return loops;
}

void visitLoops(const std::vector<geom::HatchLoop>& loops, const geom::Transform& t, const Visitor& f) {
  const double turn = 2 * std::numbers::pi;
  for (const auto& loop : loops) {
    if (const auto* pl = std::get_if<geom::Polyline>(&loop)) {
      f(*pl, t);
      continue;
    }
    for (const auto& edge : std::get<geom::EdgeLoop>(loop).edges) {
      if (const auto* s = std::get_if<geom::Segment>(&edge)) {
        f(*s, t);
      } else if (const auto* a = std::get_if<geom::ArcEdge>(&edge)) {
        if (a->counterClockwise) f(geom::Arc{a->centre, a->radius, a->startAngle, a->endAngle}, t);
        else f(geom::Arc{a->centre, a->radius, turn - a->endAngle, turn - a->startAngle}, t);
      } else if (const auto* el = std::get_if<geom::EllipseEdge>(&edge)) {
        if (el->counterClockwise) f(geom::Ellipse{el->centre, el->majorAxis, el->ratio, el->startParam, el->endParam}, t);
        else f(geom::Ellipse{el->centre, el->majorAxis, el->ratio, turn - el->endParam, turn - el->startParam}, t);
      }
    }
  }
}

// The entity's OCS as a transform into the system around it, at its elevation.
geom::Transform ocsTransform(const EntityNode& e, double elevation = 0) {
  const geom::Ocs o = e.ocs();
  if (o.isWorld()) return geom::Transform::axes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, elevation});
  const Point& n = o.normal();
  return geom::Transform::axes(o.xAxis(), o.yAxis(), n, {n.x * elevation, n.y * elevation, n.z * elevation});
}

// An ellipse in the plane of its extrusion: its minor axis is the extrusion crossed with
// its major one, so it runs clockwise as seen from above when the extrusion points down.
void visitEllipse(const EntityNode& e, const geom::Transform& t, const Visitor& f) {
  const geom::Ellipse shape = ellipse(e);
  const Point n = geom::Ocs(e.point(210, Point{0, 0, 1})).normal();
  const Point& m = shape.majorAxis;
  if (n.x == 0 && n.y == 0 && n.z > 0 && m.z == 0) {
    f(shape, t);
    return;
  }
  const double major = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
  if (major == 0) {
    f(shape.centre, t);
    return;
  }
  const Point x{m.x / major, m.y / major, m.z / major};
  const Point y{n.y * x.z - n.z * x.y, n.z * x.x - n.x * x.z, n.x * x.y - n.y * x.x};
  const geom::Ellipse local{{0, 0, 0}, {major, 0, 0}, shape.ratio, shape.startParam, shape.endParam};
  f(local, t * geom::Transform::axes(x, y, n, shape.centre));
}

// A reference's block placed in the reference's OCS, which `t` (the reference's
// own OCS in the system around) then takes there.
geom::Transform blockPlacement(const EntityNode& ref, const BlockDef& def, const geom::Transform& t) {
  return t * geom::Transform::blockReference(ref.point(10), ref.real(41, 1), ref.real(42, 1), ref.real(43, 1),
                                             ref.real(50, 0) * kDegree, def.base);
}

// Where the entity's points are kept, in the terms of the system around (outer).
geom::Transform ownSystem(const EntityNode& e, const geom::Transform& outer) {
  return e.keepsOcsPoints() ? outer * ocsTransform(e) : outer;
}

void visit(const EntityNode& e, const geom::Transform& outer, int depth, bool fullCircles, const Visitor& f) {
  const geom::Transform t = ownSystem(e, outer);
  switch (e.kind) {
    case Kind::Line: f(geom::Segment{e.point(10), e.point(11)}, t); return;
    case Kind::LwPolyline: f(lwPolyline(e), t); return;
    case Kind::Polyline: {
      geom::Polyline p = oldPolyline(e);
      if (e.keepsOcsPoints())  // a 2D polyline's vertices stand at its elevation
        for (auto& v : p.vertices) v.point.z = e.elevation();
      f(p, t);
      return;
    }
    case Kind::Circle: f(circle(e), t); return;
    case Kind::Arc:
      if (fullCircles) f(geom::Circle{e.point(10), e.real(40, 0)}, t);
      else f(arc(e), t);
      return;
    case Kind::Ellipse: visitEllipse(e, t, f); return;
    case Kind::Attdef:
      // Inside a block a variable definition shows through its references' attributes;
      // a constant one is drawn as part of the block.
      if (depth > 0 && !(e.integer(70, 0) & 2)) return;
      [[fallthrough]];
    case Kind::Text:
    case Kind::MText:
    case Kind::Point:
    case Kind::Attrib: f(e.point(10), t); return;
    case Kind::Insert: {
      if (const BlockDef* def = e.referencedBlock(); def && depth < kMaxNesting) {
        const geom::Transform inner = blockPlacement(e, *def, t);
        for (const auto& child : def->entities)
          if (!child->gone) visit(*child, inner, depth + 1, fullCircles, f);
      }
      // Each attribute in its own OCS, around the reference.
      for (const auto& c : e.children())
        if (c->kind == Kind::Attrib && !c->gone) f(c->point(10), outer * ocsTransform(*c));
      return;
    }
    case Kind::Dimension: {
      if (const BlockDef* def = e.referencedBlock(); def && depth < kMaxNesting) {
        for (const auto& child : def->entities)
          if (!child->gone) visit(*child, t, depth + 1, fullCircles, f);
        return;
      }
      f(e.point(10), t);
      return;
    }
    case Kind::Hatch: visitLoops(hatchLoops(e), outer * ocsTransform(e, e.elevation()), f); return;
    case Kind::Vertex:
    case Kind::SeqEnd: return;
    case Kind::Other: {
      const std::string_view type = e.rec.type();
      if (type == "SOLID" || type == "TRACE" || type == "3DFACE") {
        geom::Polyline p;
        p.closed = true;
        for (int code : {10, 11, 13, 12})  // a solid's third and fourth corners are swapped
          if (e.find(code) >= 0) p.vertices.push_back(geom::Vertex{e.point(code), 0});
        if (type == "3DFACE" && p.vertices.size() == 4) std::swap(p.vertices[2], p.vertices[3]);
        f(p, t);
        return;
      }
      if (e.find(10) >= 0) f(e.point(10), t);
      return;
    }
  }
}

}  // namespace

std::optional<double> lengthOf(const EntityNode& e) {
  switch (e.kind) {
    case Kind::Line: return geom::length(geom::Segment{e.point(10), e.point(11)});
    case Kind::LwPolyline: return geom::length(lwPolyline(e));
    case Kind::Polyline: return geom::length(oldPolyline(e));
    default: return std::nullopt;
  }
}

// Open shapes count as closed by a straight line: an arc gives the area between itself and its
// chord.
std::optional<double> areaOf(const EntityNode& e) {
  switch (e.kind) {
    case Kind::Circle: return geom::area(circle(e));
    case Kind::Arc: return geom::area(arc(e));
    case Kind::Ellipse: return geom::area(ellipse(e));
    case Kind::LwPolyline: return geom::area(lwPolyline(e));
    case Kind::Polyline: return geom::area(oldPolyline(e));
    case Kind::Hatch: {
      const auto loops = hatchLoops(e);
      return geom::hatchArea(loops);
    }
    default: return std::nullopt;
  }
}

std::optional<double> circumferenceOf(const EntityNode& e) {
  if (e.kind != Kind::Circle) return std::nullopt;
  return geom::circumference(circle(e));
}

std::optional<double> arcLengthOf(const EntityNode& e) {
  if (e.kind != Kind::Arc) return std::nullopt;
  return geom::arcLength(arc(e));
}

double pickDistance(const EntityNode& e, const Point& at) {
  double best = std::numeric_limits<double>::infinity();
  visit(e, geom::Transform{}, 0, false, [&](const Shape& s, const geom::Transform& t) {
    double d = 0;
    if (const auto* p = std::get_if<Point>(&s)) {
      const Point q = t.apply(*p);
      d = std::hypot(q.x - at.x, q.y - at.y);
    } else {
      d = std::visit(
          [&](const auto& shape) -> double {
            if constexpr (std::is_same_v<std::decay_t<decltype(shape)>, Point>) return 0;
            else return geom::distance(at, shape, t);
          },
          s);
    }
    if (d < best) best = d;
  });
  return best;
}

namespace {

// The box of a shape, placed by t.
void extendBy(geom::BoundingBox& box, const Shape& s, const geom::Transform& t) {
  if (const auto* p = std::get_if<Point>(&s)) {
    box.extend(t.apply(*p));
    return;
  }
  std::visit(
      [&](const auto& shape) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(shape)>, Point>)
          box.extend(geom::boundingBox(shape, t));
      },
      s);
}

}  // namespace

const geom::BoundingBox& BlockBoxes::of(const BlockDef& def) {
  const auto [it, fresh] = boxes_.try_emplace(&def);
  geom::BoundingBox& box = it->second;
  if (!fresh) return box;
  // As a reference's visit goes through the block: one level down, circles whole.
  const Visitor boxed = [&](const Shape& s, const geom::Transform& t) { extendBy(box, s, t); };
  for (const auto& child : def.entities)
    if (!child->gone) visit(*child, geom::Transform{}, 1, true, boxed);
  return box;
}

bool insideWindow(const EntityNode& e, const Point& corner1, const Point& corner2, BlockBoxes& blocks) {
  // A reference is inside when its block's box, placed, is inside with its
  // attributes: what the block draws lies within that box. The box is sure in X
  // and Y only (a tilted curve's is flat), so this holds for a placement that
  // keeps the block's Z out of the world's X and Y. Only half the room for
  // rounding is given, so that this never says inside where the whole visit would not.
  if (const BlockDef* def = e.kind == Kind::Insert ? e.referencedBlock() : nullptr) {
    const geom::Transform inner = blockPlacement(e, *def, ownSystem(e, geom::Transform{}));
    const geom::BoundingBox& inBlock = blocks.of(*def);
    if (inner.xz == 0 && inner.yz == 0 && !inBlock.empty()) {
      geom::BoundingBox box;
      for (const double x : {inBlock.min.x, inBlock.max.x})
        for (const double y : {inBlock.min.y, inBlock.max.y}) box.extend(inner.apply(Point{x, y, inBlock.min.z}));
      for (const auto& c : e.children())
        if (c->kind == Kind::Attrib && !c->gone) box.extend(ocsTransform(*c).apply(c->point(10)));
      if (geom::insideWindow(box, corner1, corner2, 0.5)) return true;
    }
  }
  geom::BoundingBox box;
  visit(e, geom::Transform{}, 0, true, [&](const Shape& s, const geom::Transform& t) { extendBy(box, s, t); });
  if (box.empty()) box.extend(e.referencePoint());
  return geom::insideWindow(box, corner1, corner2);
}

}  // namespace cad::detail
