/*
 * Measures, distances, boxes and nesting of plane shapes, taken in XY apart from straight lengths
 * and box heights. Placed circles and arcs become ellipses, and transformed() reduces any placed
 * ellipse to one in the XY plane, so boxes and distances need just one curved case. Polylines are
 * split into straight pieces and bulge arcs that go the same way. Hatch loops take another route:
 * edges become parametric runs, whose line integrals give areas and whose sampled points decide
 * which loop lies in which. Functions keep no state between calls, and angles are in radians.
 */
#include "platform/cad/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad::geom {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTau = 2 * std::numbers::pi;

double hypotXY(double x, double y) { return std::hypot(x, y); }
double distXY(const Point& a, const Point& b) { return hypotXY(b.x - a.x, b.y - a.y); }

// The counter-clockwise run from `from` to `to` in (0, 2pi]; no run at all is a full turn.
double ccwSweep(double from, double to) {
  // fmod keeps the sign of its dividend, hence the added turn: from 350 to 10 degrees gives -340,
  // then 20. Equal angles, or a difference of whole turns, come out as a full turn, which is how a
  // circle can pass as an arc from 0 to 0.
  double s = std::fmod(to - from, kTau);
  if (s < 0) s += kTau;
  return s < 1e-12 ? kTau : s;
}

// The counter-clockwise offset of `angle` from `from`, in [0, 2pi).
double ccwOffset(double from, double angle) {
  double d = std::fmod(angle - from, kTau);
  return d < 0 ? d + kTau : d;
}

double paramSpan(const Ellipse& e) {
  // A span of a turn or more must be caught before ccwSweep reduces it: 0 to 3pi is a full ellipse
  // here, where ccwSweep alone would give pi.
  const double span = e.endParam - e.startParam;
  return span >= kTau - 1e-12 ? kTau : ccwSweep(e.startParam, e.endParam);
}

// The major axis turned a quarter turn counter-clockwise and scaled by the ratio: (2, 0) with
// ratio 0.5 gives (0, 1). Its Z is 0, so the ellipse is taken to have its minor axis in the XY
// plane.
Point minorAxis(const Ellipse& e) { return {-e.majorAxis.y * e.ratio, e.majorAxis.x * e.ratio, 0}; }

// The arc a bulged polyline segment runs on, counter-clockwise whatever the bulge's sign.
Arc bulgeArc(const Point& a, const Point& b, double bulge) {
  // The bulge is the tangent of a quarter of the arc's angle, and f is how far the centre lies
  // left of the chord's middle, in chord lengths. From (0, 0) to (2, 0) with bulge 0.5, f is
  // 0.375, the centre (1, 0.75) and the radius 1.25. Both the bulge and the chord must be nonzero,
  // which isArc checks.
  const double f = (1 - bulge * bulge) / (4 * bulge);
  const Point centre{(a.x + b.x) / 2 - (b.y - a.y) * f, (a.y + b.y) / 2 + (b.x - a.x) * f, a.z};
  const double r = distXY(centre, a);
  const double angleA = std::atan2(a.y - centre.y, a.x - centre.x);
  const double angleB = std::atan2(b.y - centre.y, b.x - centre.x);
  // A negative bulge runs clockwise from a to b, which is the same curve as counter-clockwise from
  // b to a.
  return bulge > 0 ? Arc{centre, r, angleA, angleB} : Arc{centre, r, angleB, angleA};
}

// Guards the divisions by bulge and by chord in the bulge formulas. A piece that fails this counts
// as straight, also when its bulge is infinite or not a number.
bool isArc(const Point& a, const Point& b, double bulge) {
  return bulge != 0 && std::isfinite(bulge) && (a.x != b.x || a.y != b.y);
}

// Calls f(start, end, bulge) for every segment, the closing one when closed or asked.
template <class F>
void forEachSegment(const Polyline& pl, bool closing, F&& f) {
  // A vertex's bulge belongs to the piece that starts there, so the last one matters only when the
  // polyline is closed. A closing piece that is merely asked for is straight.
  const auto& v = pl.vertices;
  if (v.size() < 2) return;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) f(v[i].point, v[i + 1].point, v[i].bulge);
  if (pl.closed) f(v.back().point, v.front().point, v.back().bulge);
  else if (closing) f(v.back().point, v.front().point, 0.0);
}

// The segment between a bulged chord and its arc: r^2/2 (theta - sin theta).
double bulgeSegmentArea(const Point& a, const Point& b, double bulge) {
  // With chord 2 and bulge 1, theta is pi, r is 1 and the result pi/2, half a unit circle. Call it
  // only where isArc holds: a zero bulge would divide by zero.
  const double theta = 4 * std::atan(std::abs(bulge));
  const double chord = distXY(a, b);
  const double r = chord / (2 * std::sin(theta / 2));
  return r * r / 2 * (theta - std::sin(theta));
}


double distanceToExactArc(const Point& p, const Point& c, double r, double start, double sweepAngle) {
  const double d = distXY(p, c);
  // At the centre the direction to p means nothing, but all points of the arc are then r away, so
  // the radial distance holds.
  if (sweepAngle >= kTau || d == 0) return std::abs(d - r);
  // Within the sweep the nearest point lies straight out from the centre; outside it, the nearer
  // end of the arc is the nearest.
  if (ccwOffset(start, std::atan2(p.y - c.y, p.x - c.x)) <= sweepAngle) return std::abs(d - r);
  const Point a{c.x + r * std::cos(start), c.y + r * std::sin(start), 0};
  const Point b{c.x + r * std::cos(start + sweepAngle), c.y + r * std::sin(start + sweepAngle), 0};
  return std::min(distXY(p, a), distXY(p, b));
}

// The integral of (x dy - y dx) / 2 along a parametrised conic run from t0 to t1:
// point(t) = c + cos(t) u + sin(t) v.
double conicAreaIntegral(const Point& c, const Point& u, const Point& v, double t0, double t1) {
  auto at = [&](double t) {
    return Point{c.x + std::cos(t) * u.x + std::sin(t) * v.x, c.y + std::cos(t) * u.y + std::sin(t) * v.y, 0};
  };
  const Point p0 = at(t0), p1 = at(t1);
  const double cross = u.x * v.y - u.y * v.x;
  // The integral in closed form: a part for the centre's offset plus half the axes' cross product
  // times the run. For a full circle p0 and p1 coincide, leaving r * r * 2pi / 2. A run with t1
  // below t0 gives the opposite sign.
  return (c.x * (p1.y - p0.y) - c.y * (p1.x - p0.x) + cross * (t1 - t0)) / 2;
}

// The same integral along a straight line. Summed round a closed contour these give its area,
// positive when counter-clockwise.
double chordIntegral(const Point& a, const Point& b) { return (a.x * b.y - b.x * a.y) / 2; }

// An edge as a conic run (c, u, v, t0, t1), relative to `origin`; lines have none.
struct Run {
  // A point is c + cos(t) u + sin(t) v. Direction is held by the order of the limits: t1 is below
  // t0 on a clockwise run.
  Point c, u, v;
  double t0, t1;
};
Run edgeRun(const ArcEdge& e, const Point& origin) {
  const Point c{e.centre.x - origin.x, e.centre.y - origin.y, 0};
  const double s = ccwSweep(e.startAngle, e.endAngle);
  // Clockwise edges keep their angles measured clockwise, so they are negated: a clockwise edge
  // from 0 to 90 degrees runs from 0 to -90, ending below the centre.
  const double t0 = e.counterClockwise ? e.startAngle : -e.startAngle;
  return {c, {e.radius, 0, 0}, {0, e.radius, 0}, t0, e.counterClockwise ? t0 + s : t0 - s};
}
Run edgeRun(const EllipseEdge& e, const Point& origin) {
  const Point c{e.centre.x - origin.x, e.centre.y - origin.y, 0};
  // Built only to hand the axes to minorAxis, which doesn't read the parameters.
  const Ellipse shape{e.centre, e.majorAxis, e.ratio, 0, 0};
  const double s = ccwSweep(e.startParam, e.endParam);
  const double t0 = e.counterClockwise ? e.startParam : -e.startParam;
  return {c, {e.majorAxis.x, e.majorAxis.y, 0}, minorAxis(shape), t0, e.counterClockwise ? t0 + s : t0 - s};
}
Point runPoint(const Run& r, double t) {
  return {r.c.x + std::cos(t) * r.u.x + std::sin(t) * r.v.x, r.c.y + std::cos(t) * r.u.y + std::sin(t) * r.v.y, 0};
}

// An arc or ellipse edge's run (not for segments).
Run curveRun(const Edge& e, const Point& origin) {
  // A segment must be filtered out before this call, or the second std::get throws.
  return std::holds_alternative<ArcEdge>(e) ? edgeRun(std::get<ArcEdge>(e), origin)
                                            : edgeRun(std::get<EllipseEdge>(e), origin);
}

Point edgeStart(const Edge& e, const Point& origin) {
  if (const auto* s = std::get_if<Segment>(&e)) return {s->start.x - origin.x, s->start.y - origin.y, 0};
  const Run r = curveRun(e, origin);
  return runPoint(r, r.t0);
}

// Points along a loop, relative to `origin`, dense enough to decide which loop lies in
// which.
std::vector<Point> outline(const HatchLoop& loop, const Point& origin) {
  std::vector<Point> out;
  auto addRun = [&](const Run& r) {
    // About 32 points a turn, but at least 4: a 10 degree edge would otherwise get one. The end of
    // the run is left out because the next edge starts there and adds it.
    const int n = std::max(4, static_cast<int>(std::ceil(32 * std::abs(r.t1 - r.t0) / kTau)));
    for (int k = 0; k < n; ++k) out.push_back(runPoint(r, r.t0 + (r.t1 - r.t0) * k / n));
  };
  if (const auto* pl = std::get_if<Polyline>(&loop)) {
    // A hatch loop is closed whatever its flag says; setting it on a copy also brings in the last
    // vertex's bulge.
    Polyline closed = *pl;
    closed.closed = true;
    forEachSegment(closed, true, [&](const Point& a, const Point& b, double bulge) {
      const Point a0{a.x - origin.x, a.y - origin.y, 0}, b0{b.x - origin.x, b.y - origin.y, 0};
      if (!isArc(a, b, bulge)) {
        out.push_back(a0);
        return;
      }
      const Arc arc = bulgeArc(a0, b0, bulge);
      const double s = 4 * std::atan(std::abs(bulge));
      // bulgeArc swaps the ends for a negative bulge, so the angle at a is then the arc's end.
      // Starting there keeps the points in the loop's order.
      const double from = bulge > 0 ? arc.startAngle : arc.endAngle;
      addRun({arc.centre, {arc.radius, 0, 0}, {0, arc.radius, 0}, from, bulge > 0 ? from + s : from - s});
    });
    return out;
  }
  for (const Edge& e : std::get<EdgeLoop>(loop).edges) {
    if (std::holds_alternative<Segment>(e)) out.push_back(edgeStart(e, origin));
    else addRun(curveRun(e, origin));
  }
  return out;
}

bool insidePolygon(const Point& p, const std::vector<Point>& poly) {
  bool in = false;
  // Even-odd test with a ray towards +X. On an empty polygon j wraps round, but the loop body
  // isn't entered.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // The half-open comparison counts a vertex on the ray consistently for its two edges, and it
    // skips level edges before the division by their height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

Point loopOrigin(const HatchLoop& loop) {
  if (const auto* pl = std::get_if<Polyline>(&loop)) return pl->vertices.empty() ? Point{} : pl->vertices[0].point;
  const auto& edges = std::get<EdgeLoop>(loop).edges;
  return edges.empty() ? Point{} : edgeStart(edges[0], {});
}

double loopSignedArea(const HatchLoop& loop) {
  if (const auto* pl = std::get_if<Polyline>(&loop)) {
    Polyline closed = *pl;
    // Without this, signedArea would close an open polyline with a straight line and ignore its
    // last bulge.
    closed.closed = true;
    return signedArea(closed);
  }
  return signedArea(std::get<EdgeLoop>(loop));
}

}  // namespace

// ---- boxes and transforms -----------------------------------------------------

void BoundingBox::extend(const Point& p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void BoundingBox::extend(const BoundingBox& box) {
  // An empty box has no corners to take in, so it leaves this one as it was.
  if (box.empty()) return;
  extend(box.min);
  extend(box.max);
}

Transform Transform::blockReference(const Point& insertion, double xScale, double yScale, double zScale,
                                    double rotation, const Point& basePoint) {
  // Scales, then turns about Z, then shifts so that the base point lands on the insertion. With
  // base (1, 0), insertion (10, 5), scales of 2 and a quarter turn, yx is 2 and dy is 5 - 2 = 3,
  // so the base goes to (10, 5).
  const double c = std::cos(rotation), s = std::sin(rotation);
  Transform t;
  t.xx = xScale * c;
  t.xy = -yScale * s;
  t.yx = xScale * s;
  t.yy = yScale * c;
  t.dx = insertion.x - (t.xx * basePoint.x + t.xy * basePoint.y);
  t.dy = insertion.y - (t.yx * basePoint.x + t.yy * basePoint.y);
  t.zz = zScale;
  t.dz = insertion.z - zScale * basePoint.z;
  return t;
}

Transform Transform::axes(const Point& x, const Point& y, const Point& z, const Point& origin) {
  Transform t;
  // The columns are the images of the unit axes, and the shift is the image of zero.
  t.xx = x.x, t.xy = y.x, t.xz = z.x;
  t.yx = x.y, t.yy = y.y, t.yz = z.y;
  t.zx = x.z, t.zy = y.z, t.zz = z.z;
  t.dx = origin.x, t.dy = origin.y, t.dz = origin.z;
  return t;
}

// Leaves out the shift, as axes and other differences between points need.
Point Transform::applyToDirection(const Point& v) const {
  return {xx * v.x + xy * v.y + xz * v.z, yx * v.x + yy * v.y + yz * v.z, zx * v.x + zy * v.y + zz * v.z};
}

Point Transform::apply(const Point& p) const {
  const Point v = applyToDirection(p);
  return {v.x + dx, v.y + dy, v.z + dz};
}

bool Transform::isIdentity() const {
  // An exact comparison: a transform that is off by rounding just takes the general path.
  return xx == 1 && xy == 0 && xz == 0 && yx == 0 && yy == 1 && yz == 0 && zx == 0 && zy == 0 && zz == 1 &&
         dx == 0 && dy == 0 && dz == 0;
}

std::optional<Transform> Transform::inverse() const {
  // The adjugate over the determinant.
  const double cxx = yy * zz - yz * zy, cxy = yz * zx - yx * zz, cxz = yx * zy - yy * zx;
  const double det = xx * cxx + xy * cxy + xz * cxz;
  // A transform that flattens space, such as a block scale of 0 on one axis, has no inverse.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  Transform t;
  t.xx = cxx / det;
  t.xy = (xz * zy - xy * zz) / det;
  t.xz = (xy * yz - xz * yy) / det;
  t.yx = cxy / det;
  t.yy = (xx * zz - xz * zx) / det;
  t.yz = (xz * yx - xx * yz) / det;
  t.zx = cxz / det;
  t.zy = (xy * zx - xx * zy) / det;
  t.zz = (xx * yy - xy * yx) / det;
  // From p = M q + d follows q = inverse(M) p - inverse(M) d, so the shift goes through the matrix
  // just built, as a direction, and is negated.
  const Point d = t.applyToDirection({dx, dy, dz});
  t.dx = -d.x, t.dy = -d.y, t.dz = -d.z;
  return t;
}

Transform operator*(const Transform& o, const Transform& i) {
  // The product applies i first, then o: the columns of i pass through o as directions and its
  // shift as a point.
  const Point cx = o.applyToDirection({i.xx, i.yx, i.zx});
  const Point cy = o.applyToDirection({i.xy, i.yy, i.zy});
  const Point cz = o.applyToDirection({i.xz, i.yz, i.zz});
  const Point d = o.apply({i.dx, i.dy, i.dz});
  return Transform::axes(cx, cy, cz, d);
}

// ---- measures -----------------------------------------------------------------

double length(const Segment& s) {
  return std::sqrt((s.end.x - s.start.x) * (s.end.x - s.start.x) + (s.end.y - s.start.y) * (s.end.y - s.start.y) +
                   (s.end.z - s.start.z) * (s.end.z - s.start.z));
}

double length(const Polyline& p) {
  double total = 0;
  forEachSegment(p, false, [&](const Point& a, const Point& b, double bulge) {
    // Straight pieces count their rise in Z; arcs are measured in XY.
    if (!isArc(a, b, bulge)) {
      total += length(Segment{a, b});
      return;
    }
    const double b2 = bulge * bulge;
    // Angle times radius, with the radius as chord (1 + b2) / (4 |bulge|): chord 2 and bulge 1
    // give pi * 1.
    total += 4 * std::atan(std::abs(bulge)) * distXY(a, b) * (1 + b2) / (4 * std::abs(bulge));
  });
  return total;
}

double circumference(const Circle& c) { return kTau * c.radius; }
double sweep(const Arc& a) { return ccwSweep(a.startAngle, a.endAngle); }
double arcLength(const Arc& a) { return a.radius * sweep(a); }

double area(const Circle& c) { return kPi * c.radius * c.radius; }

double area(const Arc& a) {
  const double s = sweep(a);
  // The area between the arc and its chord, not the sector: a quarter circle of radius 2 gives 2
  // (pi/2 - 1), about 1.14. Past half a turn the sine is negative and the area grows on to the
  // full circle.
  return a.radius * a.radius / 2 * (s - std::sin(s));
}

double area(const Ellipse& e) {
  const double major = hypotXY(e.majorAxis.x, e.majorAxis.y);
  const double span = paramSpan(e);
  // The arc's formula stretched by the two half axes, major and major * ratio. Major 2 with ratio
  // 0.5 gives 2pi for the whole ellipse.
  return major * major * e.ratio / 2 * (span - std::sin(span));
}

double signedArea(const Polyline& p) {
  if (p.vertices.size() < 2) return 0;
  const Point o = p.vertices[0].point;  // near the shape, for precision far from the origin
  double sum = 0;
  forEachSegment(p, true, [&](const Point& a, const Point& b, double bulge) {
    sum += chordIntegral({a.x - o.x, a.y - o.y, 0}, {b.x - o.x, b.y - o.y, 0});
    // A bulge to the right of its chord adds to a counter-clockwise outline, one to the left cuts
    // into it. Two vertices 2 apart, both with bulge 1 and closed, have chords that cancel and two
    // halves of pi/2: a unit circle.
    if (isArc(a, b, bulge)) sum += (bulge > 0 ? 1 : -1) * bulgeSegmentArea(a, b, bulge);
  });
  return sum;
}

double area(const Polyline& p) { return std::abs(signedArea(p)); }

// ---- hatches ------------------------------------------------------------------

double signedArea(const EdgeLoop& loop) {
  if (loop.edges.empty()) return 0;
  const Point o = edgeStart(loop.edges[0], {});
  double sum = 0;
  Point previousEnd{};
  bool first = true;
  Point firstStart{};
  for (const Edge& e : loop.edges) {
    Point start, end;
    if (const auto* s = std::get_if<Segment>(&e)) {
      start = {s->start.x - o.x, s->start.y - o.y, 0};
      end = {s->end.x - o.x, s->end.y - o.y, 0};
      sum += chordIntegral(start, end);
    } else {
      const Run r = curveRun(e, o);
      start = runPoint(r, r.t0);
      end = runPoint(r, r.t1);
      sum += conicAreaIntegral(r.c, r.u, r.v, r.t0, r.t1);
    }
    // A gap between one edge's end and the next one's start is bridged by a straight line, so the
    // contour stays closed. Where the edges meet, this term is zero.
    if (first) firstStart = start;
    else sum += chordIntegral(previousEnd, start);
    first = false;
    previousEnd = end;
  }
  return sum + chordIntegral(previousEnd, firstStart);
}

double hatchArea(std::span<const HatchLoop> loops) {
  std::vector<std::vector<Point>> outlines;
  std::vector<double> areas;
  // All outlines share one origin so that they can be tested against each other; the areas don't
  // depend on it.
  const Point origin = loops.empty() ? Point{} : loopOrigin(loops[0]);
  for (const HatchLoop& loop : loops) {
    outlines.push_back(outline(loop, origin));
    areas.push_back(std::abs(loopSignedArea(loop)));
  }
  double total = 0;
  for (std::size_t i = 0; i < loops.size(); ++i) {
    // A loop lies in another when most of its points do: a hole may touch its boundary.
    int depth = 0;
    for (std::size_t j = 0; j < loops.size(); ++j) {
      if (i == j || outlines[j].size() < 3 || outlines[i].empty()) continue;
      std::size_t inside = 0;
      for (const Point& p : outlines[i]) inside += insidePolygon(p, outlines[j]);
      // Exactly half isn't enough: with 2 of 4 points inside, the loop isn't nested.
      if (2 * inside > outlines[i].size()) ++depth;
    }
    // Even depth fills, odd depth cuts out: an outer loop of 100, a hole of 16 and an island of 4
    // in it give 88.
    total += depth % 2 == 0 ? areas[i] : -areas[i];
  }
  return std::max(total, 0.0);
}

// ---- ellipses -----------------------------------------------------------------

Ellipse toEllipse(const Arc& a) {
  // Adding the sweep keeps the end above the start: 350 to 10 degrees becomes 350 to 370.
  return {a.centre, {a.radius, 0, 0}, 1, a.startAngle, a.startAngle + sweep(a)};
}

// The parameter isn't the direction from the centre: at 45 degrees, an ellipse with major (2, 0)
// and ratio 0.5 has its point about 26.6 degrees up.
Point pointAt(const Ellipse& e, double param) {
  const Point m = minorAxis(e);
  const double c = std::cos(param), s = std::sin(param);
  return {e.centre.x + c * e.majorAxis.x + s * m.x, e.centre.y + c * e.majorAxis.y + s * m.y,
          e.centre.z + c * e.majorAxis.z};
}

Ellipse transformed(const Ellipse& e, const Transform& t) {
  if (t.isIdentity()) return e;
  // The images of the two axes are conjugate diameters; the principal axes lie where
  // |cos(p) u + sin(p) v| is largest (major) and a quarter turn on (minor).
  const Point u = t.applyToDirection(e.majorAxis), v = t.applyToDirection(minorAxis(e));
  // The squared length peaks where tan(2p) = 2uv / (uu - vv), and atan2 picks the peak rather than
  // the trough. A unit circle stretched 3 times in Y has u = (1, 0) and v = (0, 3), so the shift
  // is 90 degrees, the major axis (0, 3) and the ratio 1/3.
  const double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y, uv = u.x * v.x + u.y * v.y;
  const double shift = std::atan2(2 * uv, uu - vv) / 2;
  const double c = std::cos(shift), s = std::sin(shift);
  const Point major{c * u.x + s * v.x, c * u.y + s * v.y, 0};
  const Point minor{-s * u.x + c * v.x, -s * u.y + c * v.y, 0};
  const double a = hypotXY(major.x, major.y), b = hypotXY(minor.x, minor.y);
  // Parameters now count from the new major axis, hence the shift. If the image shrinks to a point
  // in XY, the ratio of 1 avoids 0 / 0.
  Ellipse out{t.apply(e.centre), major, a > 0 ? b / a : 1, e.startParam - shift, e.endParam - shift};
  // minorAxis() places the minor axis counter-clockwise from the major, which a mirrored image
  // contradicts. Parameter p therefore becomes shift - p, and the ends swap so that the range
  // still rises: 0 to 90 degrees flipped in Y becomes -90 to 0.
  if (major.x * minor.y - major.y * minor.x < 0) {
    // Mirrored: the image runs clockwise, so run it the other way round.
    out.startParam = shift - e.endParam;
    out.endParam = shift - e.startParam;
  }
  return out;
}

BoundingBox boundingBox(const Ellipse& shape, const Transform& t) {
  const Ellipse e = transformed(shape, t);
  const Point m = minorAxis(e);
  const double span = paramSpan(e);
  BoundingBox box;
  box.extend(pointAt(e, e.startParam));
  box.extend(pointAt(e, e.startParam + span));
  // X along the curve is cos(p) major.x + sin(p) minor.x, with its extremes at this angle and half
  // a turn on; Y likewise. Z follows cos(p) alone, so its extremes are at 0 and pi. Those outside
  // the span are skipped.
  const double xPeak = std::atan2(m.x, e.majorAxis.x), yPeak = std::atan2(m.y, e.majorAxis.y);
  for (double p : {xPeak, xPeak + kPi, yPeak, yPeak + kPi, 0.0, kPi})
    if (span >= kTau || ccwOffset(e.startParam, p) <= span) box.extend(pointAt(e, p));
  return box;
}

double distance(const Point& p, const Ellipse& shape, const Transform& t) {
  const Ellipse e = transformed(shape, t);
  const double span = paramSpan(e);
  const double major = hypotXY(e.majorAxis.x, e.majorAxis.y);
  if (std::abs(e.ratio - 1) < 1e-12) {
    // On a circle the parameter differs from the true angle only by the direction of the major
    // axis.
    const double turn = std::atan2(e.majorAxis.y, e.majorAxis.x);
    return distanceToExactArc(p, e.centre, major, e.startParam + turn, span);
  }
  // The distance along an ellipse can have more than one local minimum, and the search below finds
  // just one, so sampling first picks the stretch to search.
  constexpr int kSamples = 512;
  auto at = [&](double param) { return distXY(p, pointAt(e, param)); };
  int best = 0;
  double bestDistance = at(e.startParam);
  for (int k = 1; k <= kSamples; ++k) {
    const double d = at(e.startParam + span * k / kSamples);
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  // Golden-section search between the neighbours of the nearest sample.
  double lo = e.startParam + span * std::max(best - 1, 0) / kSamples;
  double hi = e.startParam + span * std::min(best + 1, kSamples) / kSamples;
  // With this ratio one inner point of each interval serves again in the next, so a step costs one
  // new distance. Eighty steps shrink the interval by about 2e-17, past the precision of a double.
  const double g = (std::sqrt(5.0) - 1) / 2;
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = at(x1), f2 = at(x2);
  for (int k = 0; k < 80; ++k) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = at(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = at(x2);
    }
  }
  return std::min({bestDistance, f1, f2});
}

// ---- distances and boxes ------------------------------------------------------

double distancePointToSegment(const Point& p, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // The projection of p as a fraction of the segment, clamped to its ends: for (0, 0) to (4, 0)
  // and p = (7, 4) it is 1.75, cut to 1, at distance 5. A segment without length counts as the
  // point a.
  double f = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  f = std::clamp(f, 0.0, 1.0);
  return hypotXY(p.x - (a.x + f * dx), p.y - (a.y + f * dy));
}

double distance(const Point& p, const Segment& s, const Transform& t) {
  return distancePointToSegment(p, t.apply(s.start), t.apply(s.end));
}

double distance(const Point& p, const Circle& c, const Transform& t) {
  if (t.isIdentity()) return std::abs(distXY(p, c.centre) - c.radius);
  // An uneven scale or a tilt can turn the circle into an ellipse. The equal angles stand for a
  // full turn.
  return distance(p, toEllipse(Arc{c.centre, c.radius, 0, 0}), t);
}

double distance(const Point& p, const Arc& a, const Transform& t) {
  if (t.isIdentity()) return distanceToExactArc(p, a.centre, a.radius, a.startAngle, sweep(a));
  return distance(p, toEllipse(a), t);
}

double distance(const Point& p, const Polyline& pl, const Transform& t) {
  // Starting from the first vertex gives a polyline of one vertex a distance; an empty one is
  // infinitely far.
  double best = pl.vertices.empty() ? HUGE_VAL : distXY(p, t.apply(pl.vertices[0].point));
  forEachSegment(pl, false, [&](const Point& a, const Point& b, double bulge) {
    best = std::min(best, isArc(a, b, bulge) ? distance(p, bulgeArc(a, b, bulge), t)
                                             : distance(p, Segment{a, b}, t));
  });
  return best;
}

BoundingBox boundingBox(const Segment& s, const Transform& t) {
  BoundingBox box;
  box.extend(t.apply(s.start));
  box.extend(t.apply(s.end));
  return box;
}

BoundingBox boundingBox(const Circle& c, const Transform& t) {
  return boundingBox(toEllipse(Arc{c.centre, c.radius, 0, 0}), t);
}

BoundingBox boundingBox(const Arc& a, const Transform& t) { return boundingBox(toEllipse(a), t); }

BoundingBox boundingBox(const Polyline& pl, const Transform& t) {
  BoundingBox box;
  for (const Vertex& v : pl.vertices) box.extend(t.apply(v.point));
  forEachSegment(pl, false, [&](const Point& a, const Point& b, double bulge) {
    // The vertices alone would miss the part of an arc that swells beyond its chord.
    if (isArc(a, b, bulge)) box.extend(boundingBox(bulgeArc(a, b, bulge), t));
  });
  return box;
}

bool insideWindow(const BoundingBox& box, const Point& corner1, const Point& corner2, double room) {
  if (box.empty()) return false;
  // The corners may come in either order, and Z plays no part. The room grows with the
  // coordinates: with corners up to 1e6 and room 1 it is about 0.001.
  const double loX = std::min(corner1.x, corner2.x), hiX = std::max(corner1.x, corner2.x);
  const double loY = std::min(corner1.y, corner2.y), hiY = std::max(corner1.y, corner2.y);
  // Borders count as inside, with room for the rounding of transformed geometry.
  const double eps =
      room * 1e-9 * (1 + std::max({std::abs(loX), std::abs(hiX), std::abs(loY), std::abs(hiY)}));
  return box.min.x >= loX - eps && box.max.x <= hiX + eps && box.min.y >= loY - eps && box.max.y <= hiY + eps;
}

// ---- contours -----------------------------------------------------------------

ContourMeasures measureContour(std::span<const Point> points) {
  ContourMeasures m;
  const std::size_t n = points.size();
  if (n < 2) return m;
  double trapezoids = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const Point& a = points[i - 1];
    // The last round wraps to the first point, so the closing side counts for the area but not for
    // the length. A unit square given by 4 points has length 3, perimeter 4 and area 1.
    const Point& b = points[i % n];
    if (i < n) m.length += distXY(a, b);
    trapezoids += (b.x - a.x) * 0.5 * (a.y + b.y);
  }
  m.perimeter = m.length + distXY(points[n - 1], points[0]);
  m.area = std::abs(trapezoids);
  return m;
}

}  // namespace cad::geom
