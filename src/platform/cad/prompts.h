// The user-input utility: picks, points and angles asked of the user.
#pragma once

#include "platform/cad/drawing_data.h"

namespace cad::detail {

class UtilityImpl final : public Utility {
 public:
  explicit UtilityImpl(DrawingData* d) : d_(d) {}
  EntityPick GetEntity(std::string_view prompt) override;
  Point GetPoint(std::optional<Point> base, std::string_view prompt) override;
  double GetAngle(const Point& base, std::string_view prompt) override;

 private:
  DrawingData* d_;
};

}  // namespace cad::detail
