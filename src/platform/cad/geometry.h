// Plane geometry of drawing entities: lengths, areas, distances, bounding boxes and
// block-reference transforms, as value types and free functions.
//
// The host measures in the XY plane: areas, arcs, distances (a pick in plan view) and
// windows use X and Y only. Straight lengths are 3D (a 3D polyline, a sloping line),
// and transforms keep Z; a box's Z is exact for straight pieces, a curve's at its centre.
// Angles are radians, counter-clockwise. A shape given with a transform lies in the
// transform's inner system (an entity's OCS, a block's), and is measured where the
// transform puts it, projected on world XY; lengths and areas do not depend on it.
#pragma once

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "base/point.h"

namespace cad::geom {

using base::Point;

// An empty box holds nothing; extending it by a point makes it that point.
struct BoundingBox {
  Point min{kEmptyLow, kEmptyLow, kEmptyLow};
  Point max{kEmptyHigh, kEmptyHigh, kEmptyHigh};

  bool empty() const { return min.x > max.x; }
  void extend(const Point& p);
  void extend(const BoundingBox& box);

 private:
  static constexpr double kEmptyLow = 1e308;
  static constexpr double kEmptyHigh = -1e308;
};

// An affine placement in space: p' = M p + d, M's rows being (xx xy xz), (yx yy yz) and
// (zx zy zz). A block reference places its block in the reference's OCS (blockReference),
// and that OCS is then turned into the world (axes); picks and windows look at the
// result's X and Y.
struct Transform {
  double xx = 1, xy = 0, xz = 0;
  double yx = 0, yy = 1, yz = 0;
  double zx = 0, zy = 0, zz = 1;
  double dx = 0, dy = 0, dz = 0;

  // world = insertion + rotate(scale(local - base)), rotating about Z; Z is scaled and
  // moved apart from the plane.
  static Transform blockReference(const Point& insertion, double xScale, double yScale,
                                  double zScale, double rotation, const Point& basePoint = {});
  // The system whose axes, in the outer system's terms, are x, y and z, with its origin
  // at `origin` (an OCS: its axes, and its normal times the elevation).
  static Transform axes(const Point& x, const Point& y, const Point& z, const Point& origin = {});
  Point apply(const Point& p) const;
  Point applyToDirection(const Point& v) const;  // without the translation
  bool isIdentity() const;
  // The transform that undoes this one; none when it flattens space.
  std::optional<Transform> inverse() const;
  // (outer * inner).apply(p) == outer.apply(inner.apply(p)): a reference nested in a
  // block is placed by the inner reference's transform, then by the outer one's.
  friend Transform operator*(const Transform& outer, const Transform& inner);
};

// ---- shapes ------------------------------------------------------------------

struct Segment {
  Point start, end;
};

struct Circle {
  Point centre;
  double radius = 0;
};

// Runs counter-clockwise from startAngle to endAngle; equal angles make a full circle.
struct Arc {
  Point centre;
  double radius = 0;
  double startAngle = 0, endAngle = 0;
};

// point(t) = centre + cos(t)*majorAxis + sin(t)*ratio*perp(majorAxis), perp turning a
// quarter counter-clockwise; t runs from startParam up to endParam, a full turn or more
// being the whole ellipse (DXF's default 0 .. 2pi).
struct Ellipse {
  Point centre;
  Point majorAxis{1, 0, 0};  // from the centre
  double ratio = 1;          // minor / major
  double startParam = 0, endParam = 6.283185307179586;
};

// A bulge is tan(included angle / 4) of the arc from a vertex to the next: positive
// turns counter-clockwise, 0 is straight. The last vertex's bulge serves the closing
// segment of a closed polyline.
struct Vertex {
  Point point;
  double bulge = 0;
};
struct Polyline {
  std::vector<Vertex> vertices;
  bool closed = false;
};

// ---- measures (the host's Length, Circumference, ArcLength, Area) -------------

double length(const Segment& s);  // 3D
double length(const Polyline& p);  // bulge arcs, closing segment when closed
double circumference(const Circle& c);
double arcLength(const Arc& a);
double sweep(const Arc& a);  // (0, 2pi]

double area(const Circle& c);
// Enclosed by the arc and its chord: r^2/2 * (sweep - sin sweep).
double area(const Arc& a);
// The whole ellipse pi*a*b; a partial one, like an arc, the part cut off by its chord:
// a*b/2 * (span - sin span).
double area(const Ellipse& e);
// As if closed, bulge arcs included; never negative.
double area(const Polyline& p);
// Counter-clockwise positive.
double signedArea(const Polyline& p);

// ---- hatch boundaries ---------------------------------------------------------

// Edges as a hatch's boundary data stores them. Angles and parameters in radians; a
// clockwise edge (counterClockwise false) holds them as DXF writes them, negated
// (2pi - angle), and is run clockwise from the negated start to the negated end.
struct ArcEdge {
  Point centre;
  double radius = 0;
  double startAngle = 0, endAngle = 0;
  bool counterClockwise = true;
};
struct EllipseEdge {
  Point centre;
  Point majorAxis{1, 0, 0};
  double ratio = 1;
  double startParam = 0, endParam = 0;
  bool counterClockwise = true;
};
// A spline edge may be given as segments through its fit or control points.
using Edge = std::variant<Segment, ArcEdge, EllipseEdge>;
// Edges run one after the other; a gap between two is closed by a straight line.
struct EdgeLoop {
  std::vector<Edge> edges;
};
using HatchLoop = std::variant<Polyline, EdgeLoop>;  // a polyline loop counts as closed

// The hatched area by the even-odd rule: each loop's area counts positively when an
// even number of the other loops surround it (the outer boundary, an island in a hole)
// and negatively when an odd number do (a hole).
double signedArea(const EdgeLoop& loop);
double hatchArea(std::span<const HatchLoop> loops);

// ---- distances (XY) and boxes -----------------------------------------------

double distancePointToSegment(const Point& p, const Point& a, const Point& b);

// Distances to the shape placed by `t`. Arcs and circles are exact untransformed;
// ellipses, and arcs under a transform that is not a similarity, are found by dense
// sampling refined near the nearest sample.
double distance(const Point& p, const Segment& s, const Transform& t = {});
double distance(const Point& p, const Circle& c, const Transform& t = {});
double distance(const Point& p, const Arc& a, const Transform& t = {});
double distance(const Point& p, const Ellipse& e, const Transform& t = {});
double distance(const Point& p, const Polyline& pl, const Transform& t = {});

// Exact boxes of the shape placed by `t` (curves stay curves under any transform).
BoundingBox boundingBox(const Segment& s, const Transform& t = {});
BoundingBox boundingBox(const Circle& c, const Transform& t = {});
BoundingBox boundingBox(const Arc& a, const Transform& t = {});
BoundingBox boundingBox(const Ellipse& e, const Transform& t = {});
BoundingBox boundingBox(const Polyline& pl, const Transform& t = {});

// The image of a circle, arc or ellipse under a transform, as the ellipse it makes in
// world XY (a tilted plane is seen flattened; a mirror, or a plane seen from below,
// reverses its run, so the parameters are renumbered to keep it counter-clockwise).
Ellipse toEllipse(const Arc& a);
Ellipse transformed(const Ellipse& e, const Transform& t);
Point pointAt(const Ellipse& e, double param);

// True when the box lies wholly inside the window spanned by two opposite corners, in
// either order, borders included (XY), with room for rounding. An empty box is
// inside no window. With a `room` below 1, only that share of the room is given.
bool insideWindow(const BoundingBox& box, const Point& corner1, const Point& corner2, double room = 1);

// ---- a contour clicked point by point -----------------------------------------

struct ContourMeasures {
  double length = 0;     // open, through the points in order
  double perimeter = 0;  // closed back to the first point
  double area = 0;       // of the closed polygon, never negative
};
// XY only; fewer than two points measure 0.
ContourMeasures measureContour(std::span<const Point> points);

}  // namespace cad::geom
