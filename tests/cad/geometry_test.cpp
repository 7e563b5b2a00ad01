/*
 * Checks lengths, areas, boxes, distances, transforms and hatch areas against values worked out by
 * hand. Where many shapes share one check, a table of rows pairs each shape with its expected
 * numbers, and a text carried by the row names it when a check fails. The later tests repeat box
 * and distance checks through a transform, so a shape is measured where it lands, not where it was
 * defined. The tests share only constants and small builders, so they can run in any order.
 */
#include "platform/cad/geometry.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace cad::geom;
using base::Point;

constexpr double kPi = std::numbers::pi;
// An absolute tolerance, so curves must be measured almost exactly: a circle cut into a few
// hundred chords would already miss it.
constexpr double kEps = 1e-9;

Polyline poly(std::vector<Vertex> v, bool closed) { return {std::move(v), closed}; }

void expectBox(const BoundingBox& box, double x0, double y0, double x1, double y1, const std::string& what) {
  // ASSERT leaves this helper only, not the test that called it: an empty box skips the four
  // corner checks and the next row still runs. Z is not compared.
  ASSERT_FALSE(box.empty()) << what;
  EXPECT_NEAR(box.min.x, x0, kEps) << what;
  EXPECT_NEAR(box.min.y, y0, kEps) << what;
  EXPECT_NEAR(box.max.x, x1, kEps) << what;
  EXPECT_NEAR(box.max.y, y1, kEps) << what;
}

// Listed counterclockwise, which is what makes its signed area +1 further down.
const Polyline kUnitSquare = poly({{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}}, true);
// A 2 x 1 rectangle whose top edge is a half circle bulging out (or in, with -1).
Polyline roundTop(double bulge) {
  // A bulge belongs to the segment that starts at its vertex, here (2, 1) to (0, 1). It is the
  // tangent of a quarter of the arc's angle, so 1 means 180 degrees: radius 1 about (1, 1), rising
  // to y = 2 when positive and dipping to y = 0 when negative.
  return poly({{{0, 0, 0}}, {{2, 0, 0}}, {{2, 1, 0}, bulge}, {{0, 1, 0}}}, true);
}

TEST(Geometry, PolylineLengthAreaAndBox) {
  struct Row {
    std::string what;
    Polyline p;
    double length, area, x0, y0, x1, y1;
  };
  // Curved rows add arc and circle segment to the straight part: bulging out gives 2 + 1 + 1 + pi
  // for the length and 2 + pi / 2 for the area. The quarter bulge is open, so its area is what
  // lies between arc and chord, pi / 4 - 0.5.
  const std::vector<Row> rows = {
      {"unit square", kUnitSquare, 4, 1, 0, 0, 1, 1},
      {"open square: no closing segment, area as if closed",
       poly({{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}}, false), 3, 1, 0, 0, 1, 1},
      {"clockwise square", poly({{{0, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}}, {{1, 0, 0}}}, true), 4, 1, 0, 0, 1, 1},
      {"half circle bulging out", roundTop(1), 4 + kPi, 2 + kPi / 2, 0, 0, 2, 2},
      {"half circle bulging in", roundTop(-1), 4 + kPi, 2 - kPi / 2, 0, 0, 2, 1},
      {"two bulges make a circle", poly({{{0, 0, 0}, 1}, {{2, 0, 0}, 1}}, true), 2 * kPi, kPi, 0, -1, 2, 1},
      {"quarter bulge", poly({{{1, 0, 0}, std::tan(kPi / 8)}, {{0, 1, 0}}}, false), kPi / 2, kPi / 4 - 0.5, 0, 0,
       1, 1},
      {"one vertex", poly({{{3, 4, 0}}}, true), 0, 0, 3, 4, 3, 4},
      {"3D straight segments", poly({{{0, 0, 0}}, {{1, 2, 2}}}, false), 3, 0, 0, 0, 1, 2},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(length(r.p), r.length, kEps) << r.what;
    EXPECT_NEAR(area(r.p), r.area, kEps) << r.what;
    expectBox(boundingBox(r.p), r.x0, r.y0, r.x1, r.y1, r.what);
  }
  EXPECT_NEAR(signedArea(kUnitSquare), 1, kEps);
  // Picks the clockwise square by its position in the table, so new rows belong after it or this
  // index must move too.
  EXPECT_NEAR(signedArea(rows[2].p), -1, kEps);
  // No vertices must give an empty box, not one standing at the origin.
  EXPECT_TRUE(boundingBox(Polyline{}).empty());
}

TEST(Geometry, CircleArcAndEllipseMeasures) {
  const Circle circle{{1, 1, 0}, 2};
  EXPECT_NEAR(circumference(circle), 4 * kPi, kEps);
  EXPECT_NEAR(area(circle), 4 * kPi, kEps);
  expectBox(boundingBox(circle), -1, -1, 3, 3, "circle");

  struct ArcRow {
    std::string what;
    Arc arc;
    double length, area, x0, y0, x1, y1;
  };
  // Arcs run counterclockwise in radians, and an end below its start gets a full turn: 270 to 90
  // degrees sweeps 180. The area is closed by the chord, r * r * (sweep - sin(sweep)) / 2, so at
  // three quarters the sine of -1 adds to it.
  const std::vector<ArcRow> arcs = {
      {"quarter", {{0, 0, 0}, 1, 0, kPi / 2}, kPi / 2, (kPi / 2 - 1) / 2, 0, 0, 1, 1},
      {"half through angle 0", {{0, 0, 0}, 2, 3 * kPi / 2, kPi / 2}, 2 * kPi, 2 * kPi, 0, -2, 2, 2},
      {"three quarters", {{0, 0, 0}, 1, 0, 3 * kPi / 2}, 3 * kPi / 2, (3 * kPi / 2 + 1) / 2, -1, -1, 1, 1},
      {"equal angles: full circle", {{0, 0, 0}, 1, 1, 1}, 2 * kPi, kPi, -1, -1, 1, 1},
  };
  for (const ArcRow& r : arcs) {
    EXPECT_NEAR(arcLength(r.arc), r.length, kEps) << r.what;
    EXPECT_NEAR(area(r.arc), r.area, kEps) << r.what;
    expectBox(boundingBox(r.arc), r.x0, r.y0, r.x1, r.y1, r.what);
  }

  struct EllipseRow {
    std::string what;
    Ellipse e;
    double area, x0, y0, x1, y1;
  };
  // The second point is the major half axis and 0.5 the ratio of minor to major, so the half axes
  // are 2 and 1 and the full area is 2 pi. Rotated by 45 degrees, the half width joins both axes:
  // sqrt(2 + 0.5).
  const std::vector<EllipseRow> ellipses = {
      {"full", {{0, 0, 0}, {2, 0, 0}, 0.5, 0, 2 * kPi}, 2 * kPi, -2, -1, 2, 1},
      {"major along Y", {{0, 0, 0}, {0, 2, 0}, 0.5, 0, 2 * kPi}, 2 * kPi, -1, -2, 1, 2},
      {"half: closed by its chord", {{0, 0, 0}, {2, 0, 0}, 0.5, 0, kPi}, kPi, -2, 0, 2, 1},
      {"quarter", {{0, 0, 0}, {2, 0, 0}, 0.5, 0, kPi / 2}, kPi / 2 - 1, 0, 0, 2, 1},
      {"rotated 45 degrees", {{0, 0, 0}, {std::sqrt(2.0), std::sqrt(2.0), 0}, 0.5, 0, 2 * kPi}, 2 * kPi,
       -std::sqrt(2.5), -std::sqrt(2.5), std::sqrt(2.5), std::sqrt(2.5)},
  };
  for (const EllipseRow& r : ellipses) {
    EXPECT_NEAR(area(r.e), r.area, kEps) << r.what;
    expectBox(boundingBox(r.e), r.x0, r.y0, r.x1, r.y1, r.what);
  }
}

TEST(Geometry, DistancesFromAPoint) {
  EXPECT_NEAR(distancePointToSegment({1, 1, 0}, {0, 0, 0}, {2, 0, 0}), 1, kEps);
  // The foot of the perpendicular falls before the start, so the distance is to the end point; on
  // the endless line it would be 0.
  EXPECT_NEAR(distancePointToSegment({-1, 0, 0}, {0, 0, 0}, {2, 0, 0}), 1, kEps);
  EXPECT_NEAR(distancePointToSegment({3, 4, 0}, {0, 0, 0}, {2, 0, 0}), std::sqrt(17.0), kEps);
  // Both ends coincide: the segment counts as a point, and its zero length must not be divided by.
  EXPECT_NEAR(distancePointToSegment({3, 4, 0}, {0, 0, 0}, {0, 0, 0}), 5, kEps);
  EXPECT_NEAR(distancePointToSegment({1, 1, 9}, {0, 0, 0}, {2, 0, 0}), 1, kEps) << "Z plays no part";

  const Circle circle{{0, 0, 0}, 2};
  EXPECT_NEAR(distance({5, 0, 0}, circle), 3, kEps);
  // Distance is to the curve, not to the disc, so the centre is a full radius away.
  EXPECT_NEAR(distance({0, 0, 0}, circle), 2, kEps);

  const Arc quarter{{0, 0, 0}, 1, 0, kPi / 2};
  EXPECT_NEAR(distance({2, 2, 0}, quarter), 2 * std::sqrt(2.0) - 1, kEps);
  // The direction from the centre to (-1, -1) lies outside the sweep, so the ends (1, 0) and (0,
  // 1) decide: sqrt(4 + 1).
  EXPECT_NEAR(distance({-1, -1, 0}, quarter), std::sqrt(5.0), kEps) << "nearest end";

  const Ellipse ellipse{{0, 0, 0}, {2, 0, 0}, 0.5, 0, 2 * kPi};
  EXPECT_NEAR(distance({3, 0, 0}, ellipse), 1, kEps);
  EXPECT_NEAR(distance({0, 3, 0}, ellipse), 2, kEps);
  EXPECT_NEAR(distance({0, 0, 0}, ellipse), 1, kEps);

  EXPECT_NEAR(distance({0.5, 2, 0}, kUnitSquare), 1, kEps);
  EXPECT_NEAR(distance({0.5, 0.5, 0}, kUnitSquare), 0.5, kEps);
  EXPECT_NEAR(distance({1, 3, 0}, roundTop(1)), 1, kEps) << "above the half circle's top";
  // The arc covers only the lower half about (1, 1), so from (1, 1.5) the nearest points are its
  // ends, (0, 1) and (2, 1): sqrt(1 + 0.25).
  EXPECT_NEAR(distance({1, 1.5, 0}, roundTop(-1)), std::sqrt(1.25), kEps) << "the inward arc dips to the bottom";
}

TEST(Geometry, BlockReferenceTransformPlacesAndNests) {
  // The last argument is the block's base point. It is subtracted before scaling and turning, so
  // it lands exactly on the insertion point.
  const Transform inner = Transform::blockReference({10, 5, 1}, 2, 3, 4, kPi / 2, {1, 1, 0});
  const Point base = inner.apply({1, 1, 0});
  EXPECT_NEAR(base.x, 10, kEps);
  EXPECT_NEAR(base.y, 5, kEps);
  EXPECT_NEAR(base.z, 1, kEps);
  // The quarter turn makes (2, 3) into (-3, 2), and the insertion point (10, 5) brings that to (7,
  // 7). Z is scaled by 4 and raised by 1.
  const Point p = inner.apply({2, 2, 1});  // (1, 1) from the base: scaled (2, 3), turned a quarter
  EXPECT_NEAR(p.x, 7, kEps);
  EXPECT_NEAR(p.y, 7, kEps);
  EXPECT_NEAR(p.z, 5, kEps);

  const Transform outer = Transform::blockReference({100, 0, 0}, 1, 1, 1, kPi);
  // The right-hand transform acts first: inner gives (7, 7), the half turn (-7, -7), and the shift
  // by 100 gives (93, -7).
  const Point nested = (outer * inner).apply({2, 2, 1});
  const Point stepwise = outer.apply(inner.apply({2, 2, 1}));
  EXPECT_NEAR(nested.x, 93, kEps);
  EXPECT_NEAR(nested.y, -7, kEps);
  EXPECT_NEAR(nested.x, stepwise.x, kEps);
  EXPECT_NEAR(nested.y, stepwise.y, kEps);
  EXPECT_NEAR(nested.z, stepwise.z, kEps);
  EXPECT_TRUE(Transform{}.isIdentity());
}

TEST(Geometry, InverseUndoesAPlacementUnlessItFlattens) {
  const Transform t = Transform::blockReference({10, 5, 1}, -2, 3, 4, 1.2, {1, 1, 2});
  const auto back = t.inverse();
  ASSERT_TRUE(back);
  const Point p = back->apply(t.apply({2.5, -1, 3}));
  EXPECT_NEAR(p.x, 2.5, kEps);
  EXPECT_NEAR(p.y, -1, kEps);
  EXPECT_NEAR(p.z, 3, kEps);
  // A zero scale on one axis loses that coordinate, so there is no inverse. The next check does
  // the same with Z alone, although the plan would still be reversible.
  EXPECT_FALSE(Transform::blockReference({0, 0, 0}, 0, 1, 1, 0.3).inverse());
  EXPECT_FALSE(Transform::blockReference({0, 0, 0}, 1, 1, 0, 0).inverse());
}

TEST(Geometry, AxesPlaceAnOcsInSpaceAndNestWithBlockReferences) {
  // The OCS of extrusion (1,1,1): its axes in world terms (ezdxf's OCS.ux, uy, uz).
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0), r6 = std::sqrt(6.0);
  // The arguments are the images of the X, Y and Z unit vectors. For (5, 5, 0) the world X is
  // therefore -5 / r2 - 5 / r6, about -5.5768.
  const Transform ocs = Transform::axes({-1 / r2, 1 / r2, 0}, {-1 / r6, -1 / r6, 2 / r6}, {1 / r3, 1 / r3, 1 / r3});
  const Point p = ocs.apply({5, 5, 0});  // ezdxf: OCS((1,1,1)).to_wcs((5,5,0))
  EXPECT_NEAR(p.x, -5.576775358252053, kEps);
  EXPECT_NEAR(p.y, 1.4942924536134226, kEps);
  EXPECT_NEAR(p.z, 4.08248290463863, kEps);

  // The reference is placed within the OCS first and the OCS then turned into the world, so ocs
  // stands on the left; swapping them would turn the insertion point wrongly.
  const Transform place = ocs * Transform::blockReference({5, 5, 2}, 2, -1, 3, 0.7, {1, 0, 1});
  const Point local{0.5, -2, 4};
  const Point nested = place.apply(local);
  const Point stepwise = ocs.apply(Transform::blockReference({5, 5, 2}, 2, -1, 3, 0.7, {1, 0, 1}).apply(local));
  EXPECT_NEAR(nested.x, stepwise.x, kEps);
  EXPECT_NEAR(nested.y, stepwise.y, kEps);
  EXPECT_NEAR(nested.z, stepwise.z, kEps);
  const auto back = place.inverse();
  ASSERT_TRUE(back);
  const Point again = back->apply(nested);
  EXPECT_NEAR(again.x, local.x, kEps);
  EXPECT_NEAR(again.y, local.y, kEps);
  EXPECT_NEAR(again.z, local.z, kEps);
  EXPECT_FALSE(Transform::axes({1, 0, 0}, {0, 1, 0}, {1, 1, 0}).inverse()) << "a flattened space";

  // A flipped OCS mirrors X: a quarter arc from 0 to 90 degrees lies left of its centre.
  const Transform flip = Transform::axes({-1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  // The arc spans x from 5 to 6, which the flip turns into -6 to -5; y is unchanged. Its start (6,
  // 5) lands on (-6, 5), hence the distance 0 below.
  expectBox(boundingBox(Arc{{5, 5, 0}, 1, 0, kPi / 2}, flip), -6, 5, -5, 6, "flipped quarter");
  EXPECT_NEAR(distance({-6, 5, 0}, Arc{{5, 5, 0}, 1, 0, kPi / 2}, flip), 0, kEps);
  // Seen edge on, a circle is a segment.
  const Transform edgeOn = Transform::axes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  // The local axes X, Y, Z become world Y, Z, X. The centre's height 3 turns into x = 3 and the
  // box has no width in X.
  expectBox(boundingBox(Circle{{0, 0, 3}, 2}, edgeOn), 3, -2, 3, 2, "edge-on circle");
}

TEST(Geometry, TransformedBlockBoxAndWindow) {
  // A block of a unit circle and a segment, inserted at (10, 10) scaled (2, 1), turned a quarter.
  const Transform t = Transform::blockReference({10, 10, 0}, 2, 1, 1, kPi / 2);
  BoundingBox box = boundingBox(Circle{{0, 0, 0}, 1}, t);
  // The circle alone gives 9 to 11 by 8 to 12. The segment's end (3, 0) is scaled to 6 and turned
  // upwards, which stretches the box to y = 16.
  box.extend(boundingBox(Segment{{0, 0, 0}, {3, 0, 0}}, t));
  expectBox(box, 9, 8, 11, 16, "block");

  EXPECT_TRUE(insideWindow(box, {11, 16, 0}, {9, 8, 0})) << "borders count, corners in any order";
  EXPECT_TRUE(insideWindow(box, {0, 20, 0}, {20, 0, 0}));
  // The window starts at 8.1 and the box at 8: the whole box must fit, overlapping is not enough.
  EXPECT_FALSE(insideWindow(box, {9, 8.1, 0}, {11, 16, 0}));
  EXPECT_FALSE(insideWindow(BoundingBox{}, {0, 0, 0}, {100, 100, 0}));

  // The circle became an ellipse 4 high and 2 wide; distances follow it.
  EXPECT_NEAR(distance({13, 10, 0}, Circle{{0, 0, 0}, 1}, t), 2, kEps);
  EXPECT_NEAR(distance({10, 13, 0}, Circle{{0, 0, 0}, 1}, t), 1, kEps);
}

TEST(Geometry, MirroredArcKeepsItsPlace) {
  // A negative scale reverses the sense of the arc: it now runs through the upper left quarter.
  // Keeping the old sense would give the other three quarters of the circle.
  const Transform mirror = Transform::blockReference({0, 0, 0}, -1, 1, 1, 0);
  const Arc quarter{{0, 0, 0}, 1, 0, kPi / 2};
  expectBox(boundingBox(quarter, mirror), -1, 0, 0, 1, "mirrored quarter");
  EXPECT_NEAR(distance({-2, 2, 0}, quarter, mirror), 2 * std::sqrt(2.0) - 1, kEps);
  EXPECT_NEAR(distance({-1, -1, 0}, quarter, mirror), 1, kEps);
  EXPECT_NEAR(area(transformed(toEllipse(quarter), mirror)), area(quarter), kEps);

  // A bulged polyline under a non-uniform scale: its half circle becomes half an ellipse.
  const Transform stretch = Transform::blockReference({0, 0, 0}, 1, 2, 1, 0);
  expectBox(boundingBox(roundTop(1), stretch), 0, 0, 2, 4, "stretched round top");
  EXPECT_NEAR(distance({1, 5, 0}, roundTop(1), stretch), 1, kEps);
}

TEST(Geometry, HatchAreaByEvenOddNesting) {
  auto square = [](double x, double y, double side) {
    return HatchLoop{poly({{{x, y, 0}}, {{x + side, y, 0}}, {{x + side, y + side, 0}}, {{x, y + side, 0}}}, true)};
  };
  // A loop's depth sets its sign: the outer square adds 100, the one inside it takes away 16, and
  // the innermost adds 4 again.
  const std::vector<HatchLoop> nested = {square(0, 0, 10), square(2, 2, 4), square(3, 3, 2)};
  EXPECT_NEAR(hatchArea(nested), 100 - 16 + 4, kEps);
  const std::vector<HatchLoop> holeFirst = {square(2, 2, 4), square(0, 0, 10)};
  EXPECT_NEAR(hatchArea(holeFirst), 100 - 16, kEps) << "loop order does not matter";
  const std::vector<HatchLoop> apart = {square(0, 0, 1), square(5, 5, 2)};
  EXPECT_NEAR(hatchArea(apart), 5, kEps);
  // The shared corner (0, 0) lies on the outer border, so a test of that vertex alone can't settle
  // the nesting.
  const std::vector<HatchLoop> touching = {square(0, 0, 10), square(0, 0, 5)};
  EXPECT_NEAR(hatchArea(touching), 75, kEps) << "a hole sharing a corner with its boundary";

  // Edge loops: a half disc run both ways (a clockwise edge stores its angles negated).
  const EdgeLoop ccwHalf{{Segment{{-1, 0, 0}, {1, 0, 0}}, ArcEdge{{0, 0, 0}, 1, 0, kPi, true}}};
  // Negated, the stored angles pi to 2 pi run from -pi to -2 pi: from (-1, 0) over (0, 1) to (1,
  // 0). It is the same upper half disc as above, run clockwise, so only the sign changes.
  const EdgeLoop cwHalf{{ArcEdge{{0, 0, 0}, 1, kPi, 2 * kPi, false}, Segment{{1, 0, 0}, {-1, 0, 0}}}};
  EXPECT_NEAR(signedArea(ccwHalf), kPi / 2, kEps);
  EXPECT_NEAR(signedArea(cwHalf), -kPi / 2, kEps);
  const EdgeLoop ellipse{{EllipseEdge{{5, 5, 0}, {2, 0, 0}, 0.5, 0, 2 * kPi, true}}};
  EXPECT_NEAR(std::abs(signedArea(ellipse)), 2 * kPi, kEps);
  // Two opposite sides of a unit square; the straight joins supply the missing two.
  const EdgeLoop gap{{Segment{{0, 0, 0}, {1, 0, 0}}, Segment{{1, 1, 0}, {0, 1, 0}}}};
  EXPECT_NEAR(signedArea(gap), 1, kEps) << "gaps closed by straight lines";

  const std::vector<HatchLoop> discWithHole = {HatchLoop{EdgeLoop{{ArcEdge{{0, 0, 0}, 3, 0, 2 * kPi, true}}}},
                                               square(-1, -1, 2)};
  EXPECT_NEAR(hatchArea(discWithHole), 9 * kPi - 4, kEps);
}

TEST(Geometry, ClickedContourMeasures) {
  struct Row {
    std::string what;
    std::vector<Point> points;
    double length, perimeter, area;
  };
  // Length follows the points as given, and perimeter adds the way back to the first: 4 + 3 = 7,
  // then 5 more. Two points therefore count their distance twice.
  const std::vector<Row> rows = {
      {"right triangle", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, 7, 12, 6},
      {"clockwise triangle", {{4, 3, 0}, {4, 0, 0}, {0, 0, 0}}, 7, 12, 6},
      {"two points", {{0, 0, 0}, {3, 4, 0}}, 5, 10, 0},
      {"Z ignored", {{0, 0, 5}, {3, 4, -2}}, 5, 10, 0},
      {"one point", {{1, 1, 0}}, 0, 0, 0},
      {"none", {}, 0, 0, 0},
  };
  for (const Row& r : rows) {
    const ContourMeasures m = measureContour(r.points);
    EXPECT_NEAR(m.length, r.length, kEps) << r.what;
    EXPECT_NEAR(m.perimeter, r.perimeter, kEps) << r.what;
    EXPECT_NEAR(m.area, r.area, kEps) << r.what;
  }
}

}  // namespace
