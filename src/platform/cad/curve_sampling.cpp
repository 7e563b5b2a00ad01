/*
 * Turns parametric curves into point lists and extents, and builds B-splines that can be evaluated
 * at a parameter. A range is cut at the given breaks, each piece is divided evenly, and refine
 * halves the parts until their chords lie close enough to the curve. B-splines come from make,
 * which replaces unfit knots and weights, or from through, which solves a linear system for the
 * control points and hands them to make. Evaluation finds the knot span, computes the basis
 * functions there and blends the control points they belong to.
 */
#include "platform/cad/curve_sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cad::geom {
namespace {

using base::Point;

Point operator+(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point operator-(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point operator*(double k, const Point& a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const Point& a) { return std::sqrt(dot(a, a)); }

// The foot of the perpendicular is clamped to the segment: for p = (12, 0) and a segment from (0,
// 0) to (10, 0), t = 1.2 becomes 1 and the distance is 2. With a = b it is the distance to that
// point.
double distanceToSegment(const Point& p, const Point& a, const Point& b) {
  const Point ab = b - a;
  const double len2 = dot(ab, ab);
  double t = len2 > 0 ? dot(p - a, ab) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return norm(p - (a + t * ab));
}

// The pieces' ends: from, the breaks inside (from, to), to.
std::vector<double> pieceEnds(double from, double to, const std::vector<double>& breaks) {
  // Breaks must ascend, since one not beyond the last accepted end is dropped. From 0 to 1, {0,
  // 0.3, 0.3, 1} gives {0, 0.3, 1}.
  std::vector<double> ends{from};
  for (double b : breaks)
    if (b > ends.back() && b < to) ends.push_back(b);
  ends.push_back(to);
  return ends;
}

// Chords checked at three inner points each, against half the tolerance: the curve is
// smooth inside a piece, so what lies between the checks strays little further.
constexpr double kCheckMargin = 0.5;
// Ends the halving where the tolerance cannot be met, such as at a jump in the curve.
constexpr int kMaxDepth = 40;

// Appends the points after `pa` up to and including `pb`; the caller must already have put `pa` in
// `out`. The left half goes first, which keeps the points in parameter order.
void refine(const CurveFunction& curve, double a, const Point& pa, double b, const Point& pb, double tolerance,
            int depth, std::vector<Point>& out) {
  double worst = 0;
  for (double f : {0.25, 0.5, 0.75}) worst = std::max(worst, distanceToSegment(curve(a + f * (b - a)), pa, pb));
  if (worst > kCheckMargin * tolerance && depth < kMaxDepth) {
    const double m = 0.5 * (a + b);
    const Point pm = curve(m);
    refine(curve, a, pa, m, pm, tolerance, depth + 1, out);
    refine(curve, m, pm, b, pb, tolerance, depth + 1, out);
    return;
  }
  out.push_back(pb);
}

}  // namespace

std::vector<Point> sampleCurve(const CurveFunction& curve, double from, double to, const std::vector<double>& breaks,
                               int minPieces, double tolerance) {
  const std::vector<double> ends = pieceEnds(from, to, breaks);
  const int pieces = std::max(1, minPieces);
  std::vector<Point> out{curve(from)};
  for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
    const double a = ends[k], b = ends[k + 1];
    for (int i = 0; i < pieces; ++i) {
      const double t0 = a + (b - a) * i / pieces;
      // The last part ends on b itself, not on a rounded product, so the breaks are hit exactly.
      const double t1 = i + 1 == pieces ? b : a + (b - a) * (i + 1) / pieces;
      // A copy, because refine takes the point by reference while appending to `out`, which may
      // move its elements.
      const Point p0 = out.back();
      refine(curve, t0, p0, t1, curve(t1), tolerance, 0, out);
    }
  }
  return out;
}

double sampledDiagonal(const CurveFunction& curve, double from, double to, const std::vector<double>& breaks) {
  const std::vector<double> ends = pieceEnds(from, to, breaks);
  // Two ends give 1024 / 2 = 512 steps for the one piece; 32 ends would give 32 and are raised to
  // 64.
  const int perPiece = std::max(64, static_cast<int>(1024 / ends.size()));
  constexpr double kInf = std::numeric_limits<double>::infinity();
  Point lo{kInf, kInf, kInf}, hi{-kInf, -kInf, -kInf};
  for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
    for (int i = 0; i <= perPiece; ++i) {
      const Point p = curve(ends[k] + (ends[k + 1] - ends[k]) * i / perPiece);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  return norm(hi - lo);
}

// t is the ellipse's parameter: 0 gives center + major, and pi / 2 gives center + minor.
Point EllipseCurve::at(double t) const { return center + std::cos(t) * major + std::sin(t) * minor; }

// ---- B-splines ----------------------------------------------------------------

namespace {

// Needs count > degree, or the unsigned subtraction wraps; make clamps the degree first. Five
// points of degree 3 give 0 0 0 0 0.5 1 1 1 1, that is 5 + 3 + 1 knots.
std::vector<double> clampedUniform(std::size_t count, int degree) {
  std::vector<double> k;
  const std::size_t inner = count - static_cast<std::size_t>(degree) - 1;
  for (int i = 0; i <= degree; ++i) k.push_back(0);
  for (std::size_t i = 1; i <= inner; ++i) k.push_back(static_cast<double>(i) / static_cast<double>(inner + 1));
  for (int i = 0; i <= degree; ++i) k.push_back(1);
  return k;
}

// The span s with knots[s] <= t < knots[s + 1] inside [degree, n - 1].
std::size_t spanOf(const std::vector<double>& knots, int degree, std::size_t n, double t) {
  const auto p = static_cast<std::size_t>(degree);
  // The end lies in no half-open span, so it takes the last non-empty one. With knots 0 0 0 0 0.5
  // 1 1 1 1 and n = 5, t = 1 gives span 4.
  if (t >= knots[n]) {
    std::size_t s = n - 1;
    while (s > p && knots[s] >= knots[n]) --s;  // the last non-empty span
    return s;
  }
  if (t <= knots[p]) {
    std::size_t s = p;
    while (s + 1 < n && knots[s + 1] <= knots[p]) ++s;
    return s;
  }
  // The first knot beyond t closes the span, which steps over repeated knots: t = 0.5 in the same
  // example finds index 5 and returns 4.
  auto it = std::upper_bound(knots.begin() + static_cast<std::ptrdiff_t>(p),
                             knots.begin() + static_cast<std::ptrdiff_t>(n) + 1, t);
  return static_cast<std::size_t>(it - knots.begin()) - 1;
}

// The degree + 1 basis functions that are not zero in the span (Cox-de Boor).
std::vector<double> basisAt(const std::vector<double>& knots, int degree, std::size_t span, double t) {
  // Entry j belongs to control point span - degree + j. For degree 1 and knots 0 0 1 1, t = 0.25
  // gives {0.75, 0.25}.
  const auto p = static_cast<std::size_t>(degree);
  std::vector<double> n(p + 1, 0.0), left(p + 1), right(p + 1);
  n[0] = 1;
  for (std::size_t j = 1; j <= p; ++j) {
    left[j] = t - knots[span + 1 - j];
    right[j] = knots[span + j] - t;
    double saved = 0;
    for (std::size_t r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      const double temp = den != 0 ? n[r] / den : 0;
      n[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    n[j] = saved;
  }
  return n;
}

// Solves a * x = b (b: one point per row) by elimination with partial pivoting. The
// interpolation's rows touch only the columns near their own (`band` either side),
// so the work stays linear in the number of points.
std::optional<std::vector<Point>> solve(std::vector<std::vector<double>> a, std::vector<Point> b, std::size_t band) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    const std::size_t rows = std::min(n, c + band + 1);
    // A pivot row comes from up to `band` rows below and reaches `band` columns past its own
    // diagonal, so entries can extend to c + 2 * band.
    const std::size_t cols = std::min(n, c + 2 * band + 1);
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < rows; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    // No usable pivot: the system counts as singular, and through falls back to degree 1.
    if (std::abs(a[pivot][c]) < 1e-14) return std::nullopt;
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (std::size_t r = c + 1; r < rows; ++r) {
      const double f = a[r][c] / a[c][c];
      if (f == 0) continue;
      for (std::size_t k = c; k < cols; ++k) a[r][k] -= f * a[c][k];
      b[r] = b[r] - f * b[c];
    }
  }
  std::vector<Point> x(n);
  for (std::size_t r = n; r-- > 0;) {
    Point s = b[r];
    for (std::size_t k = r + 1; k < std::min(n, r + 2 * band + 1); ++k) s = s - a[r][k] * x[k];
    x[r] = (1.0 / a[r][r]) * s;
  }
  return x;
}

}  // namespace

std::optional<BSpline> BSpline::make(int degree, std::vector<Point> control, std::vector<double> knots,
                                     std::vector<double> weights) {
  if (control.empty()) return std::nullopt;
  if (control.size() == 1) control.push_back(control.front());
  // Three points with degree 5 give degree 2. The knot count is checked against the clamped
  // degree, so knots made for the higher one are replaced.
  degree = std::clamp(degree, 1, static_cast<int>(control.size()) - 1);
  BSpline s;
  s.degree_ = degree;
  const std::size_t wanted = control.size() + static_cast<std::size_t>(degree) + 1;
  bool fits = knots.size() == wanted && std::is_sorted(knots.begin(), knots.end());
  // The parameter range must not be empty.
  if (fits) fits = knots[control.size()] > knots[static_cast<std::size_t>(degree)];
  s.knots_ = fits ? std::move(knots) : clampedUniform(control.size(), degree);
  // Weights of the wrong number or not all positive are ignored, and weights all equal to 1 change
  // nothing. In these cases weights_ stays empty, which `at` reads as 1 throughout.
  const bool rational = weights.size() == control.size() &&
                        std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0; }) &&
                        std::any_of(weights.begin(), weights.end(), [](double w) { return w != 1; });
  if (rational) s.weights_ = std::move(weights);
  s.control_ = std::move(control);
  return s;
}

std::optional<BSpline> BSpline::through(const std::vector<Point>& fit, int degree, std::optional<Point> startTangent,
                                        std::optional<Point> endTangent) {
  if (fit.empty()) return std::nullopt;
  if (fit.size() == 1) return make(1, {fit[0], fit[0]}, {}, {});
  const std::size_t n = fit.size();
  std::vector<double> u(n, 0.0);
  // Parameters follow the chord lengths: (0, 0), (3, 0), (3, 1) have chords 3 and 1, hence 0,
  // 0.75, 1.
  for (std::size_t k = 1; k < n; ++k) u[k] = u[k - 1] + norm(fit[k] - fit[k - 1]);
  const double total = u.back();
  // All points coincide, so there is no length to divide by.
  if (total <= 0) return make(1, {fit.front(), fit.back()}, {}, {});
  for (double& v : u) v /= total;
  // Tangents count as a pair: one missing or of zero length drops both.
  const bool tangents = startTangent && endTangent && norm(*startTangent) > 0 && norm(*endTangent) > 0;
  const std::size_t count = n + (tangents ? 2 : 0);
  const int p = std::max(1, std::min(degree, static_cast<int>(count) - 1));
  // Knots by averaging the parameters (the ends doubled when tangents add two points).
  std::vector<double> s;
  if (tangents) s.push_back(0);
  s.insert(s.end(), u.begin(), u.end());
  if (tangents) s.push_back(1);
  std::vector<double> knots(static_cast<std::size_t>(p) + 1, 0.0);
  // An inner knot is the mean of p successive parameters. For 0, 0.25, 0.5, 0.75, 1 and p = 3
  // there is one: (0.25 + 0.5 + 0.75) / 3 = 0.5.
  for (std::size_t j = 1; j + static_cast<std::size_t>(p) < count; ++j) {
    double sum = 0;
    for (std::size_t i = j; i < j + static_cast<std::size_t>(p); ++i) sum += s[i];
    knots.push_back(sum / p);
  }
  knots.insert(knots.end(), static_cast<std::size_t>(p) + 1, 1.0);

  std::vector<std::vector<double>> a;
  std::vector<Point> b;
  // One equation per fit point: the basis functions at its parameter, applied to the unknown
  // control points, give the point.
  for (std::size_t k = 0; k < n; ++k) {
    std::vector<double> row(count, 0.0);
    const std::size_t span = spanOf(knots, p, count, u[k]);
    const auto basis = basisAt(knots, p, span, u[k]);
    for (std::size_t j = 0; j < basis.size(); ++j) row[span - static_cast<std::size_t>(p) + j] = basis[j];
    a.push_back(std::move(row));
    b.push_back(fit[k]);
  }
  if (tangents) {
    // C'(0) = p / knots[p+1] (P1 - P0), C'(1) = p / (1 - knots[count-1]) (Pn - Pn-1), with
    // unit tangents scaled by the chord length, as for chord-length parameters.
    const Point d0 = (total / norm(*startTangent)) * *startTangent;
    const Point d1 = (total / norm(*endTangent)) * *endTangent;
    std::vector<double> r0(count, 0.0), r1(count, 0.0);
    const double f0 = p / knots[static_cast<std::size_t>(p) + 1];
    const double f1 = p / (1 - knots[count - 1]);
    r0[0] = -f0, r0[1] = f0;
    r1[count - 2] = -f1, r1[count - 1] = f1;
    // The tangent rows sit next to the fit rows of their ends, since solve expects entries near
    // the diagonal.
    a.insert(a.begin() + 1, std::move(r0));
    b.insert(b.begin() + 1, d0);
    a.push_back(std::move(r1));
    b.push_back(d1);
  }
  auto control = solve(std::move(a), std::move(b), 2 * static_cast<std::size_t>(p) + 2);
  if (!control) return make(1, fit, {}, {});  // points too close to tell apart: straight through them
  return make(p, std::move(*control), std::move(knots), {});
}

std::vector<double> BSpline::innerKnots() const {
  // knots_ ascends, so comparing with the last one taken removes repeats, and the result has the
  // order that pieceEnds needs.
  std::vector<double> out;
  for (double k : knots_)
    if (k > first() && k < last() && (out.empty() || k > out.back())) out.push_back(k);
  return out;
}

Point BSpline::at(double t) const {
  // Parameters outside the curve give its end points.
  t = std::clamp(t, first(), last());
  const std::size_t span = spanOf(knots_, degree_, control_.size(), t);
  const auto basis = basisAt(knots_, degree_, span, t);
  Point sum;
  double w = 0;
  for (std::size_t j = 0; j < basis.size(); ++j) {
    const std::size_t i = span - static_cast<std::size_t>(degree_) + j;
    // Weighted points and weights are summed separately; dividing one by the other at the end
    // gives the rational curve.
    const double wi = weights_.empty() ? 1.0 : weights_[i];
    sum = sum + (basis[j] * wi) * control_[i];
    w += basis[j] * wi;
  }
  return w != 0 ? (1.0 / w) * sum : sum;
}

}  // namespace cad::geom
