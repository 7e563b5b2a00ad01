/*
 * Measures curve sampling and B-splines against geometry computed independently here. For
 * sampling, a dense walk along the curve finds how far it strays from the polyline, which must
 * stay within the tolerance passed to sampleCurve. For splines, known shapes check evaluation and
 * the handling of ill-fitting input, and a numeric nearest-point search checks that interpolation
 * meets its fit points. The helpers use plain distances only, so a mistake in the tested code is
 * not repeated in the check.
 */
#include "platform/cad/curve_sampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using base::Point;
using cad::geom::BSpline;
using cad::geom::CurveFunction;

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Projects p on the line through a and b and clamps the parameter to the segment. For p = (5, 4,
// 0), a = (0, 0, 0), b = (2, 0, 0) the parameter is 10 / 4 = 2.5, clamped to 1, so the distance is
// taken to b: hypot(3, 4) = 5. A segment of zero length measures to a instead of dividing by zero.
double toSegment(const Point& p, const Point& a, const Point& b) {
  const Point ab{b.x - a.x, b.y - a.y, b.z - a.z};
  const double len2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
  double t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y + (p.z - a.z) * ab.z) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return distance(p, {a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z});
}

// The farthest a dense walk along the curve strays from the polyline.
double worstChord(const CurveFunction& f, double from, double to, const std::vector<Point>& points) {
  constexpr int kSteps = 20000;
  double worst = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const Point p = f(from + (to - from) * i / kSteps);
    // Larger than any distance here, so a polyline with fewer than two points keeps this value and
    // fails the tolerance check.
    double nearest = 1e300;
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
      nearest = std::min(nearest, toSegment(p, points[k], points[k + 1]));
    worst = std::max(worst, nearest);
  }
  return worst;
}

TEST(CurveSampling, ChordsStayWithinTheTolerance) {
  const double pi = std::numbers::pi;
  const cad::geom::EllipseCurve flat{{1, 2, 0}, {10, 0, 0}, {0, 0.5, 0}};
  auto spline = BSpline::make(3, {{0, 0, 0}, {1, 5, 0}, {2, -5, 1}, {3, 5, 0}, {4, 0, 2}}, {}, {});
  ASSERT_TRUE(spline);
  struct Row {
    std::string what;
    CurveFunction f;
    double from, to;
    std::vector<double> breaks;
  };
  // The lambdas hold flat and spline by reference, so both must outlive rows.
  const std::vector<Row> rows = {
      {"circle", [](double t) { return Point{std::cos(t), std::sin(t), 0}; }, 0, 2 * pi, {}},
      {"flat ellipse", [&](double t) { return flat.at(t); }, 0.2, 5, {}},
      {"wavy spline", [&](double t) { return spline->at(t); }, spline->first(), spline->last(), spline->innerKnots()},
  };
  for (const Row& row : rows) {
    const double diagonal = cad::geom::sampledDiagonal(row.f, row.from, row.to, row.breaks);
    // The tolerance follows the size of the curve, so one rule serves the circle and the much
    // longer ellipse.
    const double tolerance = diagonal / 1000;
    const auto points = cad::geom::sampleCurve(row.f, row.from, row.to, row.breaks, 4, tolerance);
    EXPECT_LT(distance(points.front(), row.f(row.from)), 1e-12) << row.what;
    EXPECT_LT(distance(points.back(), row.f(row.to)), 1e-12) << row.what;
    EXPECT_LE(worstChord(row.f, row.from, row.to, points), tolerance) << row.what;
    EXPECT_LT(points.size(), 400u) << row.what;  // not needlessly dense
  }
}

TEST(CurveSampling, SplinesEvaluateTheirDefinition) {
  // A clamped quadratic with weights: a quarter of the unit circle.
  const double w = std::sqrt(0.5);
  auto arc = BSpline::make(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1}, {1, w, 1});
  ASSERT_TRUE(arc);
  // At t = 0.5 the weighted basis values are 0.25, 0.3536 and 0.25, which sum to 0.8536. Both x
  // and y are then 0.6036 / 0.8536 = 0.7071, at distance 1 from the origin. Without the weights
  // the curve would be a parabola and miss the circle.
  for (double t : {0.0, 0.3, 0.5, 0.9, 1.0}) EXPECT_NEAR(distance(arc->at(t), {0, 0, 0}), 1, 1e-12) << t;
  // Knots that do not fit the points give a clamped uniform vector: the ends are the end points.
  auto bad = BSpline::make(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {0, 1}, {1, 2});
  // Four points of degree 3 need 4 + 3 + 1 = 8 knots, but two are given, and the two weights do
  // not match the four points either.
  ASSERT_TRUE(bad);
  EXPECT_LT(distance(bad->at(bad->first()), {0, 0, 0}), 1e-12);
  EXPECT_LT(distance(bad->at(bad->last()), {3, 1, 0}), 1e-12);
  // Fewer points than the degree needs lowers the degree: two points make a line.
  auto line = BSpline::make(3, {{0, 0, 0}, {2, 2, 0}}, {}, {});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->degree(), 1);
  EXPECT_LT(distance(line->at(0.5 * (line->first() + line->last())), {1, 1, 0}), 1e-12);
  EXPECT_FALSE(BSpline::make(3, {}, {}, {}));
  // A degree below 1 is raised to 1, whereas an empty point list, just above, gives no spline at
  // all.
  auto flat = BSpline::make(0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}, {});
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->degree(), 1);
}

// The nearest the curve comes to p: a walk of `steps`, then a ternary search around
// the best step.
double distanceToCurve(const BSpline& s, const Point& p, int steps) {
  const double h = (s.last() - s.first()) / steps;
  const auto at = [&](double t) { return distance(p, s.at(t)); };
  double best = s.first();
  for (int i = 1; i <= steps; ++i)
    if (at(s.first() + i * h) < at(best)) best = s.first() + i * h;
  // The minimum lies within one step of the best sample. Each round drops a third of the interval,
  // so 100 rounds shrink it by about 2.5e-18, down to rounding error. The search needs a single
  // dip inside the bracket, which is why the walk must be fine enough.
  double lo = best - h, hi = best + h;
  for (int k = 0; k < 100; ++k) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (at(m1) < at(m2)) hi = m2;
    else lo = m1;
  }
  return at(0.5 * (lo + hi));
}

TEST(CurveSampling, InterpolationPassesThroughTheFitPoints) {
  const std::vector<Point> few = {{0, 0, 0}, {2, 3, 0}, {5, 1, 1}, {7, 4, 0}, {8, 0, 0}};
  std::vector<Point> many;
  many.reserve(300);
  // The i % 3 term makes the points zigzag more and more, by up to 5.98 at i = 299, so the long
  // case is not a smooth curve that would be easy to fit.
  for (int i = 0; i < 300; ++i) many.push_back({i * 0.5, std::sin(i * 0.7) + 0.01 * i * (i % 3), 0.1 * (i % 5)});
  struct Row {
    std::string what;
    const std::vector<Point>& fit;
    std::optional<Point> start, end;
  };
  const std::vector<Row> rows = {{"no tangents", few, {}, {}},
                                 {"tangents", few, Point{0, 1, 0}, Point{1, -1, 0}},
                                 {"many points", many, {}, {}},
                                 {"many points, tangents", many, Point{1, 0, 0}, Point{0, 1, 0}}};
  for (const Row& row : rows) {
    const auto& fit = row.fit;
    auto s = BSpline::through(fit, 3, row.start, row.end);
    ASSERT_TRUE(s) << row.what;
    // Twenty steps per fit point, 100 for the short list and 6000 for the long one, so the walk
    // lands near the right stretch of curve before the search refines it.
    const int steps = 20 * static_cast<int>(fit.size());
    for (const Point& p : fit) EXPECT_LT(distanceToCurve(*s, p, steps), 1e-9) << row.what;
    EXPECT_LT(distance(s->at(s->first()), fit.front()), 1e-9) << row.what;
    EXPECT_LT(distance(s->at(s->last()), fit.back()), 1e-9) << row.what;
    if (row.start) {
      // The curve leaves its first point along the start tangent.
      const Point q = s->at(s->first() + 1e-9 * (s->last() - s->first()));
      // Only the direction in the xy plane is compared, taken over a billionth of the parameter
      // range; the length of the tangent plays no part.
      EXPECT_NEAR(std::atan2(q.y - fit[0].y, q.x - fit[0].x), std::atan2(row.start->y, row.start->x), 1e-5) << row.what;
    }
  }
}

}  // namespace
