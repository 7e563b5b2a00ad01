// Curves that R12 lacks (ellipses, B-splines), evaluated and cut into chords that
// stay within a distance of the curve, for the polylines that stand in for them.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/point.h"

namespace cad::geom {

// A point of a curve at a parameter.
using CurveFunction = std::function<base::Point(double)>;

// Points on the curve over [from, to], first and last included, such that no chord
// strays from the curve by more than `tolerance`. `breaks` (inside the range, in
// order) are parameters where the curve may bend sharply (knots); each piece between
// them is cut into at least `minPieces` chords.
std::vector<base::Point> sampleCurve(const CurveFunction& curve, double from, double to,
                                     const std::vector<double>& breaks, int minPieces, double tolerance);

// The diagonal of the bounding box of a dense sample of the curve (never more than
// the true box's).
double sampledDiagonal(const CurveFunction& curve, double from, double to, const std::vector<double>& breaks);

// An ellipse or an arc of it in space, for sampling: centre + major·cos t + minor·sin t
// (geom::Ellipse of geometry.h is the plane one the picks use).
struct EllipseCurve {
  base::Point center, major, minor;
  base::Point at(double t) const;
};

// A (rational) B-spline by its control points, knots and weights.
class BSpline {
 public:
  // nullopt without control points. The degree is brought into 1 .. points - 1;
  // knots that do not fit the points are replaced by a clamped uniform vector;
  // weights whose count does not fit, or that are not all positive, count as 1.
  static std::optional<BSpline> make(int degree, std::vector<base::Point> control, std::vector<double> knots,
                                     std::vector<double> weights);
  // Global interpolation through the points (chord-length parameters, averaged
  // knots), with end tangents when given; nullopt without points.
  static std::optional<BSpline> through(const std::vector<base::Point>& fit, int degree,
                                        std::optional<base::Point> startTangent,
                                        std::optional<base::Point> endTangent);

  double first() const { return knots_[degree_]; }
  double last() const { return knots_[control_.size()]; }
  // The distinct knots strictly inside [first, last].
  std::vector<double> innerKnots() const;
  base::Point at(double t) const;
  int degree() const { return degree_; }
  const std::vector<base::Point>& control() const { return control_; }

 private:
  int degree_ = 1;
  std::vector<base::Point> control_;
  std::vector<double> knots_;
  std::vector<double> weights_;  // empty when not rational
};

}  // namespace cad::geom
