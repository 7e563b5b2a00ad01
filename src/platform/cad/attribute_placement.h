// How a block reference carries its attributes. InsertBlock places each attribute
// definition through the reference's placement; a later change of the placement
// (insertion point, scales, rotation) re-places the attributes as if the reference
// had been inserted with the new values.
#pragma once

#include <optional>

#include "base/point.h"
#include "platform/cad/ocs.h"

namespace cad::detail {

using base::Point;
class EntityNode;

// What InsertBlock is given, and the block's base point.
struct Placement {
  Point insertion;
  double xScale = 1, yScale = 1, zScale = 1;
  double rotation = 0;  // radians
  Point base;

  friend bool operator==(const Placement&, const Placement&) = default;
};

// The groups of an attribute that follow its reference; the others (text, tag,
// style, layer, flags) stay as they are.
struct AttributePose {
  Point insertion;                    // 10
  std::optional<Point> alignment;     // 11, when the attribute has one
  double rotation = 0;                // 50, degrees
  double height = 1;                  // 40
  std::optional<double> widthFactor;  // 41, when the attribute has one
};

// A definition's pose (block coordinates) as the reference shows it. Heights follow
// the Y scale and width factors the ratio of X to Y, both as magnitudes: a mirrored
// reference mirrors positions only.
AttributePose placed(const AttributePose& local, const Placement& p);
// The inverse of `placed`. A zero scale has flattened what it scaled, which is then
// taken as it stands.
AttributePose unplaced(const AttributePose& world, const Placement& p);

// In the reference's OCS.
Placement placementOf(const EntityNode& insert);
AttributePose poseOf(const EntityNode& text);  // an ATTDEF or ATTRIB, in its own OCS
// The pose taken from one OCS to another: points through the world, the rotation as
// the direction it gives (exact when the two normals are parallel).
AttributePose converted(const AttributePose& pose, const geom::Ocs& from, const geom::Ocs& to);

// Re-places the attributes of `insert`, whose placement was `before`.
void followPlacement(EntityNode& insert, const Placement& before);

}  // namespace cad::detail
