/*
 * Takes object points to world coordinates and back for a table of extrusions, then asks which
 * extrusion counts as the world's own. Points are compared axis by axis, so a failure names the
 * row and the coordinate that is off.
 */
#include "platform/cad/ocs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using base::Point;
using cad::geom::Ocs;

constexpr double kEps = 1e-12;

void expectPoint(const Point& got, const Point& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// World points as ezdxf's OCS(extrusion).to_wcs gives them.
TEST(Ocs, ConvertsAsTheArbitraryAxisAlgorithm) {
  struct Row {
    std::string what;
    Point extrusion, ocs, world;
  };
  const std::vector<Row> rows = {
      {"world", {0, 0, 1}, {5, 5, 2}, {5, 5, 2}},
      {"zero normal is the world's", {0, 0, 0}, {5, 5, 2}, {5, 5, 2}},
      {"flipped", {0, 0, -1}, {5, 5, 0}, {-5, 5, 0}},
      {"flipped with elevation", {0, 0, -1}, {5, 5, 3}, {-5, 5, -3}},
      {"unnormalized flip", {0, 0, -7}, {1, 2, 0}, {-1, 2, 0}},
      {"along X", {1, 0, 0}, {1, 2, 3}, {3, 1, 2}},
      {"oblique", {1, 1, 1}, {5, 5, 0}, {-5.576775358252053, 1.4942924536134226, 4.08248290463863}},
  };
  for (const Row& row : rows) {
    const Ocs ocs(row.extrusion);
    expectPoint(ocs.toWorld(row.ocs), row.world, row.what);
    // The way back is checked on the point just computed, so an error here lies in fromWorld or in
    // the rounding of both steps.
    expectPoint(ocs.fromWorld(ocs.toWorld(row.ocs)), row.ocs, row.what + " round trip");
  }
  // The flipped normal keeps the Z line but mirrors X, (5,5,0) to (-5,5,0), so it must not pass as
  // world.
  EXPECT_TRUE(Ocs({0, 0, 1}).isWorld());
  EXPECT_FALSE(Ocs({0, 0, -1}).isWorld());
}

}  // namespace
