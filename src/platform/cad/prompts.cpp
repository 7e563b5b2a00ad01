/*
 * Answers the drawing program's requests for an entity, a point or an angle by asking the current
 * user, and supplies the listing and the nearest-entity search that those prompts rely on. Each
 * prompt hands the user a lister bound to the drawing, then turns the answer's kind into a result
 * or raises an error. An entity answer that names an unusable handle is rejected and asked again,
 * while a cancelled prompt or a pick that hits nothing raises.
 */
#include "platform/cad/prompts.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "base/error.h"
#include "platform/user/user.h"

namespace cad::detail {

namespace {

// The lister holds a bare pointer to the drawing, so it must not be kept beyond the drawing's
// life.
user::EntityLister listerOf(const DrawingData* d) {
  return [d](std::optional<Point> at, double radius) { return d->listEntities(at, radius); };
}

// Brings an angle into [0, 2π). The last test matters for tiny negative input: -1e-20 plus a full
// turn rounds to the full turn itself, which must come back as 0.
double normalized(double radians) {
  const double turn = 2 * std::numbers::pi;
  double a = std::fmod(radians, turn);
  if (a < 0) a += turn;
  return a >= turn ? 0 : a;
}

}  // namespace

std::vector<std::string> DrawingData::listEntities(std::optional<Point> at, double radius) const {
  std::vector<std::string> lines;
  for (const EntityNode* e : topLevel) {
    if (e->gone) continue;
    // Written as a negated <= so that a NaN distance also leaves the entity out.
    if (at && !(pickDistance(*e, *at) <= radius)) continue;
    std::string line = e->handle() + " " + std::string(e->rec.type()) + " layer " + user::quote(e->layer()) +
                       " at " + user::point(e->referencePoint());
    if (e->kind == Kind::Insert || e->kind == Kind::Dimension) {
      const BlockDef* b = e->referencedBlock();
      line += " block " + user::quote(b ? b->name : e->groupTwo());
    }
    if (e->spaceId != SpaceSet::kModel) line += " space " + user::quote(e->space()->name());
    lines.push_back(std::move(line));
  }
  return lines;
}

EntityNode* DrawingData::nearest(const Point& at) const {
  EntityNode* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (EntityNode* e : topLevel) {
    if (e->gone || e->spaceId != SpaceSet::kModel) continue;
    const double d = pickDistance(*e, at);
    if (d <= aperture && d <= bestDistance) {  // on a tie the later one, drawn on top
      best = e;
      bestDistance = d;
    }
  }
  return best;
}

EntityPick UtilityImpl::GetEntity(std::string_view prompt) {
  user::User& u = user::current();
  for (;;) {
    const user::EntityAnswer a = u.entity(prompt, listerOf(d_));
    switch (a.kind) {
      case user::EntityAnswer::Kind::Cancel: base::raise(kErrInvalidInput, "The pick was cancelled");
      case user::EntityAnswer::Kind::Handle: {
        // A handle may name a part held by another entity, so the climb through the parents ends
        // at the outermost one, which is what gets picked.
        NodePtr n = d_->byHandle(a.handle);
        while (n && n->parent()) n = d_->own(n->parent());
        if (!n || n->gone || !n->isTopLevel()) {
          u.reject("no entity of model space or a layout has the handle " + a.handle);
          continue;
        }
        return EntityPick{n, a.point.value_or(n->referencePoint())};
      }
      case user::EntityAnswer::Kind::At: {
        const Point p = a.point.value_or(Point{});
        EntityNode* e = d_->nearest(p);
        if (!e) base::raise(kErrInvalidInput, "Nothing was found at " + user::point(p));
        return EntityPick{d_->own(e), p};
      }
    }
  }
}

Point UtilityImpl::GetPoint(std::optional<Point> base, std::string_view prompt) {
  const user::PointAnswer a = user::current().point(prompt, base, listerOf(d_));
  switch (a.kind) {
    case user::PointAnswer::Kind::Point: return a.point;
    case user::PointAnswer::Kind::Enter: base::raise(kErrInvalidInput, "No point was given");
    case user::PointAnswer::Kind::Cancel: break;
  }
  base::raise(kErrInvalidInput, "The point was cancelled");
}

double UtilityImpl::GetAngle(const Point& base, std::string_view prompt) {
  const user::AngleAnswer a = user::current().angle(prompt, base, listerOf(d_));
  switch (a.kind) {
    // An answer of 450 degrees, for example, comes back as π/2.
    case user::AngleAnswer::Kind::Degrees: return normalized(a.degrees * std::numbers::pi / 180);
    case user::AngleAnswer::Kind::Point:
      if (a.point.x == base.x && a.point.y == base.y) return 0;
      return normalized(std::atan2(a.point.y - base.y, a.point.x - base.x));
    case user::AngleAnswer::Kind::Cancel: break;
  }
  base::raise(kErrInvalidInput, "The angle was cancelled");
}

}  // namespace cad::detail
