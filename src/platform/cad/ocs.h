// An entity's object coordinate system (OCS): the plane whose normal is the entity's
// extrusion (group 210), with its X axis chosen by DXF's arbitrary axis algorithm.
//
// Entities such as references, circles, arcs, texts and 2D polylines keep their points in
// it; the members, windows and picks work in world coordinates, so readers convert
// through this one type.
#pragma once

#include "base/point.h"

namespace cad::geom {

class Ocs {
 public:
  // The world system: extrusion (0,0,1).
  Ocs() = default;
  // A zero vector counts as the world's normal, as readers of DXF files take it.
  explicit Ocs(const base::Point& extrusion);

  // True when the normal is (0,0,1) within rounding, so points need no conversion.
  bool isWorld() const { return world_; }
  const base::Point& xAxis() const { return ax_; }
  const base::Point& yAxis() const { return ay_; }
  const base::Point& normal() const { return az_; }

  base::Point toWorld(const base::Point& p) const;
  base::Point fromWorld(const base::Point& p) const;
  // Directions (no elevation involved; the same formulas, named for the reader).
  base::Point directionToWorld(const base::Point& d) const { return toWorld(d); }
  base::Point directionFromWorld(const base::Point& d) const { return fromWorld(d); }

 private:
  base::Point ax_{1, 0, 0};
  base::Point ay_{0, 1, 0};
  base::Point az_{0, 0, 1};
  bool world_ = true;
};

}  // namespace cad::geom
