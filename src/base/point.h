// A point of the drawing: three double-precision numbers.
#pragma once

namespace base {

struct Point {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace base
