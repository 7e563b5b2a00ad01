#include "platform/cad/attribute_placement.h"

#include <cmath>
#include <numbers>

#include "platform/cad/drawing_data.h"
#include "platform/cad/geometry.h"

namespace cad::detail {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

geom::Transform transformOf(const Placement& p, double xs, double ys, double zs) {
  return geom::Transform::blockReference(p.insertion, xs, ys, zs, p.rotation, p.base);
}

// Scales 2 and 1 give 2; 2 and -2 give 1. A zero Y scale gives 1, which avoids the division.
double widthRatio(double xs, double ys) { return ys != 0 && xs != ys ? std::fabs(xs / ys) : 1; }

// A zero would make the transform singular and the height division infinite.
double undoable(double scale) { return scale == 0 ? 1 : scale; }

}  // namespace

AttributePose placed(const AttributePose& local, const Placement& p) {
  const geom::Transform t = transformOf(p, p.xScale, p.yScale, p.zScale);
  AttributePose out;
  out.insertion = t.apply(local.insertion);
  if (local.alignment) out.alignment = t.apply(*local.alignment);
  out.rotation = local.rotation + p.rotation / kDegree;
  out.height = local.height * std::fabs(p.yScale);
  if (local.widthFactor) out.widthFactor = *local.widthFactor * widthRatio(p.xScale, p.yScale);
  return out;
}

AttributePose unplaced(const AttributePose& world, const Placement& p) {
  const double xs = undoable(p.xScale), ys = undoable(p.yScale), zs = undoable(p.zScale);
  const auto inverse = transformOf(p, xs, ys, zs).inverse();
  auto back = [&](const Point& q) { return inverse ? inverse->apply(q) : q; };
  AttributePose out;
  out.insertion = back(world.insertion);
  if (world.alignment) out.alignment = back(*world.alignment);
  out.rotation = world.rotation - p.rotation / kDegree;
  // Undoes the product in `placed`: height 3 at Y scale 1 goes back to 3, and a new scale of 2
  // then makes it 6.
  out.height = world.height / std::fabs(ys);
  if (world.widthFactor) {
    const double ratio = widthRatio(xs, ys);
    out.widthFactor = ratio != 0 ? *world.widthFactor / ratio : *world.widthFactor;
  }
  return out;
}

Placement placementOf(const EntityNode& insert) {
  Placement p;
  p.insertion = insert.point(10);
  p.xScale = insert.real(41, 1);
  p.yScale = insert.real(42, 1);
  p.zScale = insert.real(43, 1);
  p.rotation = insert.real(50, 0) * kDegree;
  // With an undefined block the base stays at the default point.
  if (const BlockDef* def = insert.referencedBlock()) p.base = def->base;
  return p;
}

AttributePose poseOf(const EntityNode& text) {
  AttributePose pose;
  pose.insertion = text.point(10);
  if (text.find(11) >= 0) pose.alignment = text.point(11);
  pose.rotation = text.real(50, 0);
  pose.height = text.real(40, 1);
  if (text.find(41) >= 0) pose.widthFactor = text.real(41, 1);
  return pose;
}

AttributePose converted(const AttributePose& pose, const geom::Ocs& from, const geom::Ocs& to) {
  if (from.normal() == to.normal()) return pose;
  auto point = [&](const Point& p) { return to.fromWorld(from.toWorld(p)); };
  AttributePose out = pose;
  out.insertion = point(pose.insertion);
  if (pose.alignment) out.alignment = point(*pose.alignment);
  // The axes of one system in the other's plane: a turn, or a mirror when the normals
  // are opposite. Offsets of quarter turns are kept exact (a flipped system's X is -X).
  const Point x = to.directionFromWorld(from.xAxis()), y = to.directionFromWorld(from.yAxis());
  double degrees;
  if (std::abs(x.z) < 1e-12 && std::abs(y.z) < 1e-12) {
    double offset = std::atan2(x.y, x.x) / kDegree;
    if (const double quarter = std::round(offset / 90) * 90; std::abs(offset - quarter) < 1e-9) offset = quarter;
    degrees = x.x * y.y - x.y * y.x > 0 ? offset + pose.rotation : offset - pose.rotation;
  } else {
    // Planes at an angle: the direction the rotation gives, as seen in the other plane.
    const double r = pose.rotation * kDegree;
    const Point d = to.directionFromWorld(from.directionToWorld({std::cos(r), std::sin(r), 0}));
    degrees = std::atan2(d.y, d.x) / kDegree;
  }
  degrees = std::fmod(degrees, 360);
  out.rotation = degrees < 0 ? degrees + 360 : degrees;
  return out;
}

void followPlacement(EntityNode& insert, const Placement& before) {
  const Placement after = placementOf(insert);
  if (after == before) return;
  const geom::Ocs frame = insert.ocs();
  for (const auto& child : insert.children()) {
    if (child->kind != Kind::Attrib) continue;
    EntityNode& a = *child;
    // Placed in the reference's OCS; written back in the attribute's own.
    const geom::Ocs own = a.ocs();
    const AttributePose pose = converted(placed(unplaced(converted(poseOf(a), own, frame), before), after), frame, own);
    constexpr std::string_view sub = "AcDbText";
    a.setPoint(10, pose.insertion, sub);
    a.setReal(40, pose.height, sub);
    if (a.find(50) >= 0 || pose.rotation != 0) a.setReal(50, pose.rotation, sub);
    if (pose.widthFactor) a.setReal(41, *pose.widthFactor, sub);
    if (pose.alignment) a.setPoint(11, *pose.alignment, sub);
  }
}

}  // namespace cad::detail
