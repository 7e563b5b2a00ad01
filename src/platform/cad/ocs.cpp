#include "platform/cad/ocs.h"

#include <cmath>

namespace cad::geom {
namespace {

using base::Point;

Point cross(const Point& a, const Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point normalized(const Point& v) {
  const double n = std::sqrt(dot(v, v));
  return {v.x / n, v.y / n, v.z / n};
}

// Normals this close to +Z are the world's; readers write (0,0,1) with rounding noise.
constexpr double kWorldTolerance = 1e-12;
// The arbitrary axis algorithm's threshold.
constexpr double kArbitraryAxisBound = 1.0 / 64.0;

}  // namespace

Ocs::Ocs(const Point& extrusion) {
  // Most entities lie in the world's plane: no square root for them.
  if (extrusion.x == 0 && extrusion.y == 0 && extrusion.z > 0 && std::isfinite(extrusion.z)) return;
  if (dot(extrusion, extrusion) == 0) return;
  const Point n = normalized(extrusion);
  if (std::abs(n.x) < kWorldTolerance && std::abs(n.y) < kWorldTolerance && n.z > 0) return;
  world_ = false;
  az_ = n;
  const Point axis = (std::abs(n.x) < kArbitraryAxisBound && std::abs(n.y) < kArbitraryAxisBound)
                         ? Point{0, 1, 0}
                         : Point{0, 0, 1};
  ax_ = normalized(cross(axis, n));
  ay_ = normalized(cross(n, ax_));
}

Point Ocs::toWorld(const Point& p) const {
  if (world_) return p;
  return {p.x * ax_.x + p.y * ay_.x + p.z * az_.x,  //
          p.x * ax_.y + p.y * ay_.y + p.z * az_.y,  //
          p.x * ax_.z + p.y * ay_.z + p.z * az_.z};
}

Point Ocs::fromWorld(const Point& p) const {
  if (world_) return p;
  return {dot(p, ax_), dot(p, ay_), dot(p, az_)};
}

}  // namespace cad::geom
