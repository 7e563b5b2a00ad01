// Entities in object coordinate systems: members, picks, windows and block references
// work in world coordinates, against ezdxf's own conversion of fixtures/ocs_drawing.py.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cad_test_support.h"

#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

using base::Point;

// Absolute tolerance in drawing units and radians. It absorbs the rounding of the axis conversions
// at the coordinates used here.
constexpr double kEps = 1e-9;

// Per layer of ocs.dxf: the world reference point (the `list` point, a pick by handle,
// and InsertionPoint, Center, Coordinates or StartPoint where the kind has one), the
// world XY box windows see (an arc's by its full circle), and a world point on the
// geometry. From ezdxf: ocs().to_wcs, vertices_in_wcs and start_point; boxes from its
// virtual_entities (a block's lines, its attributes at their points) and from dense
// samples of its curves (bulge_to_arc, construction_tool), converted by to_wcs.
struct Row {
  // The layer name is the key to the entity: onLayer expects exactly one entity on it.
  const char* layer;
  // The window test uses only X and Y of the two box corners.
  Point ref, boxMin, boxMax, onShape;
};
// The flip rows show which kinds have their points stored in object coordinates. With a normal of
// (0,0,-1) the X axis and the height change sign, so OCS (10,50,2) is world (-10,50,-2), as for
// INSERT_flip. LINE, POINT, MTEXT and ELLIPSE are stored in world coordinates, and their flip rows
// keep a positive X and a height of 2.
const Row kRows[] = {
    {"INSERT_world", {10.0, 10.0, 2.0},
     {10.0, 9.566987298107781, 2.0}, {12.598076211353316, 12.366025403784437, 2.0},
     {10.0, 10.0, 2.0}},
    {"NESTED_world", {20.0, 10.0, 2.0},
     {18.034246949237083, 10.59767247746024, 2.0}, {18.973939570022992, 12.819077862357725, 2.0},
     {18.718287235888422, 10.59767247746024, 2.0}},
    {"TEXT_world", {30.0, 10.0, 2.0}, {30.0, 10.0, 2.0}, {30.0, 10.0, 2.0}, {30.0, 10.0, 2.0}},
    {"CIRCLE_world", {60.0, 10.0, 2.0}, {58.5, 8.5, 2.0}, {61.5, 11.5, 2.0}, {61.5, 10.0, 2.0}},
    {"ELLIPSE_world", {160.0, 10.0, 2.0}, {160.0, 10.0, 2.0}, {162.0, 11.0, 2.0}, {162.0, 10.0, 2.0}},
    {"INSERT_flip", {-10.0, 50.0, -2.0},
     {-12.598076211353316, 49.56698729810778, -2.0}, {-10.0, 52.36602540378444, -2.0},
     {-10.0, 50.0, -2.0}},
    {"NESTED_flip", {-20.0, 50.0, -2.0},
     {-18.973939570022992, 50.59767247746024, -2.0}, {-18.034246949237083, 52.81907786235773, -2.0},
     {-18.718287235888422, 50.59767247746024, -2.0}},
    {"TEXT_flip", {-30.0, 50.0, -2.0}, {-30.0, 50.0, -2.0}, {-30.0, 50.0, -2.0}, {-30.0, 50.0, -2.0}},
    {"ATTDEF_flip", {-40.0, 50.0, -2.0}, {-40.0, 50.0, -2.0}, {-40.0, 50.0, -2.0}, {-40.0, 50.0, -2.0}},
    {"SHAPE_flip", {-50.0, 50.0, -2.0}, {-50.0, 50.0, -2.0}, {-50.0, 50.0, -2.0}, {-50.0, 50.0, -2.0}},
    {"CIRCLE_flip", {-60.0, 50.0, -2.0}, {-61.5, 48.5, -2.0}, {-58.5, 51.5, -2.0}, {-61.5, 50.0, -2.0}},
    {"ARC_flip", {-70.0, 50.0, -2.0}, {-71.5, 48.5, -2.0}, {-68.5, 51.5, -2.0}, {-71.29903810567666, 50.75, -2.0}},
    {"SOLID_flip", {-80.0, 50.0, -2.0}, {-82.0, 50.0, -2.0}, {-80.0, 51.5, -2.0}, {-80.0, 50.0, -2.0}},
    {"TRACE_flip", {-90.0, 50.0, -2.0}, {-91.0, 50.0, -2.0}, {-90.0, 52.0, -2.0}, {-90.0, 50.0, -2.0}},
    {"LWPOLYLINE_flip", {-100.0, 50.0, -2.0}, {-102.0, 49.0, -2.0}, {-100.0, 51.0, -2.0}, {-100.0, 50.0, -2.0}},
    {"POLYLINE_flip", {-110.0, 50.0, -2.0}, {-112.0, 50.0, -2.0}, {-110.0, 51.0, -2.0}, {-110.0, 50.0, -2.0}},
    {"HATCH_flip", {-120.0, 50.0, -2.0}, {-122.0, 50.0, -2.0}, {-120.0, 51.0, -2.0}, {-120.0, 50.0, -2.0}},
    {"LINE_flip", {130.0, 50.0, 2.0}, {130.0, 50.0, 2.0}, {132.0, 51.0, 2.0}, {130.0, 50.0, 2.0}},
    {"POINT_flip", {140.0, 50.0, 2.0}, {140.0, 50.0, 2.0}, {140.0, 50.0, 2.0}, {140.0, 50.0, 2.0}},
    {"MTEXT_flip", {150.0, 50.0, 2.0}, {150.0, 50.0, 2.0}, {150.0, 50.0, 2.0}, {150.0, 50.0, 2.0}},
    {"ELLIPSE_flip", {160.0, 50.0, 2.0}, {158.0, 50.0, 2.0}, {160.0, 51.0, 2.0}, {158.0, 50.0, 2.0}},
    {"INSERT_oblique", {-42.6587134152339, -28.516577791502947, 74.6393928218746},
     {-45.108203158017076, -28.516577791502947, 74.28583943128133},
     {-42.6587134152339, -27.291832920111357, 76.57124447445273},
     {-42.6587134152339, -28.516577791502947, 74.6393928218746}},
    {"NESTED_oblique", {-49.72978122709937, -21.44550997963747, 74.6393928218746},
     {-50.15513065714751, -23.846761871145233, 75.1273903562355},
     {-49.06747220724317, -22.595816533854574, 76.94116025785873},
     {-49.06747220724317, -22.595816533854574, 75.1273903562355}},
    {"TEXT_oblique", {-56.80084903896485, -14.374442167771996, 74.6393928218746},
     {-56.80084903896485, -14.374442167771996, 74.6393928218746},
     {-56.80084903896485, -14.374442167771996, 74.6393928218746},
     {-56.80084903896485, -14.374442167771996, 74.6393928218746}},
    {"ATTDEF_oblique", {-63.871916850830324, -7.303374355906521, 74.6393928218746},
     {-63.871916850830324, -7.303374355906521, 74.6393928218746},
     {-63.871916850830324, -7.303374355906521, 74.6393928218746},
     {-63.871916850830324, -7.303374355906521, 74.6393928218746}},
    {"SHAPE_oblique", {-70.9429846626958, -0.23230654404104523, 74.6393928218746},
     {-70.9429846626958, -0.23230654404104523, 74.6393928218746},
     {-70.9429846626958, -0.23230654404104523, 74.6393928218746},
     {-70.9429846626958, -0.23230654404104523, 74.6393928218746}},
    {"CIRCLE_oblique", {-78.01405247456128, 6.83876126782443, 74.6393928218746},
     {-79.23879734588573, 5.614016396499998, 73.41464795048302},
     {-76.78930760323686, 8.063506139148863, 75.86413769326619},
     {-79.07471264634111, 7.899421439604253, 74.6393928218746}},
    {"ARC_oblique", {-85.08512028642676, 13.909829079689906, 74.6393928218746},
     {-86.30986515775119, 12.685084208365474, 73.41464795048302},
     {-83.86037541510234, 15.134573951014332, 75.86413769326619},
     {-86.30986515781835, 14.522201515385696, 75.2517652575704}},
    {"SOLID_oblique", {-92.15618809829223, 20.980896891555382, 74.6393928218746},
     {-94.18277409636113, 20.572648601091515, 74.6393928218746},
     {-92.15618809829223, 22.39511045392848, 75.86413769326619},
     {-92.15618809829223, 20.980896891555382, 74.6393928218746}},
    {"TRACE_oblique", {-99.22725591015771, 28.051964703420857, 74.6393928218746},
     {-100.75085927227198, 27.23546812249313, 74.6393928218746},
     {-99.22725591015771, 28.75907148460741, 76.27238598373005},
     {-99.22725591015771, 28.051964703420857, 74.6393928218746}},
    {"LWPOLYLINE_oblique", {-106.29832372202318, 35.12303251528633, 74.6393928218746},
     {-108.12078557486015, 35.12303251528633, 73.82289624094687},
     {-106.18893392340125, 36.64663587628137, 75.45588940280233},
     {-106.29832372202318, 35.12303251528633, 74.6393928218746}},
    {"POLYLINE_oblique", {-113.36939153388866, 42.19410032715181, 74.6393928218746},
     {-115.19185338672563, 42.19410032715181, 74.6393928218746},
     {-113.36939153388866, 43.6083138895249, 75.45588940280233},
     {-113.36939153388866, 42.19410032715181, 74.6393928218746}},
    {"HATCH_oblique", {-120.44045934575414, 49.265168139017284, 74.6393928218746},
     {-122.2629211985911, 49.265168139017284, 74.6393928218746},
     {-120.44045934575414, 50.679381701390376, 75.45588940280233},
     {-120.44045934575414, 49.265168139017284, 74.6393928218746}},
    {"LINE_oblique", {130.0, 90.0, 2.0}, {130.0, 90.0, 2.0}, {132.0, 91.0, 2.0}, {130.0, 90.0, 2.0}},
    {"MTEXT_oblique", {150.0, 90.0, 2.0}, {150.0, 90.0, 2.0}, {150.0, 90.0, 2.0}, {150.0, 90.0, 2.0}},
    {"ELLIPSE_oblique", {160.0, 90.0, 2.0},
     {158.52803985562227, 89.59175170953614, 2.0}, {159.59175170953614, 91.41421356237309, 2.8164965809277263},
     {158.5857864376269, 91.41421356237309, 2.0}},
};

// Checks each axis by itself, so a failure shows which one is off, for example a height that lost
// its sign. The text names the row or step at fault.
void expectPoint(const Point& got, const Point& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

// The point member of the kind, if it has one.
const char* pointMember(const std::string& objectName) {
  if (objectName == "AcDbBlockReference" || objectName == "AcDbText" || objectName == "AcDbAttributeDefinition" ||
      objectName == "AcDbMText")
    return "InsertionPoint";
  if (objectName == "AcDbCircle" || objectName == "AcDbArc" || objectName == "AcDbEllipse") return "Center";
  if (objectName == "AcDbPoint") return "Coordinates";
  if (objectName == "AcDbLine") return "StartPoint";
  // Polylines, solids, traces, shapes and hatches end up here. For these the caller checks the
  // pick by handle and leaves the member out.
  return nullptr;
}

// Each test gets a freshly loaded drawing in d_, so what one test moves or inserts is not seen by
// the next. The helpers below all work on that drawing.
class OcsEntities : public CadTest {
 protected:
  void SetUp() override {
    // The Python script that writes the drawing runs once per process: a static local is
    // initialised on the first call only. Later tests reuse the path and load the file again. If
    // the initialiser throws, the next SetUp tries anew.
    static const std::string path = [] {
      const fs::path dir = scratch() / "ocs";
      fs::create_directories(dir);
      python(readFile(fs::path(QUILL_SOURCE_DIR) / "tests/cad/fixtures/ocs_drawing.py"), {dir.string()});
      return (dir / "ocs.dxf").string();
    }();
    d_ = cad::Drawing::load(path);
  }
  // Selects by group code 8, the layer name, and returns the single entity found.
  cad::EntityPtr onLayer(const std::string& layer) {
    auto set = d_->SelectionSets().Add("L");
    set->Select(5, cad::Filter{{8}, {base::Value(layer)}});
    // Not an ASSERT, since those can only be used in functions that return void.
    EXPECT_EQ(set->Count(), 1) << layer;
    auto e = set->Item(0);
    // Removes the set so that the fixed name "L" is free for the next call on the same drawing.
    // The entity stays valid without it.
    set->Delete();
    return e;
  }
  // The qualified call is needed: this declaration hides the base class's window, so the plain
  // name would find only the version with two parameters.
  std::vector<cad::EntityPtr> window(const Point& a, const Point& b) { return CadTest::window(*d_, a, b); }
  cad::DrawingPtr d_;
};

TEST_F(OcsEntities, MembersAndPicksByHandleGiveWorldPoints) {
  for (const Row& row : kRows) {
    auto e = onLayer(row.layer);
    // The answer must be queued before GetEntity runs, as that call takes it from the queue.
    user_.answers.push_back(pickHandle(e->handle()));
    // Naming an entity by its handle supplies no picked position, so pickPoint has to be the
    // entity's own reference point, converted to world coordinates.
    expectPoint(d_->Utility().GetEntity("").pickPoint, row.ref, std::string(row.layer) + " pick by handle");
    // Kinds without a point member give null and skip this check.
    if (const char* member = pointMember(e->get("ObjectName").toText()))
      expectPoint(pointOf(e->get(member)), row.ref, std::string(row.layer) + " " + member);
  }
}

TEST_F(OcsEntities, WindowsSeeTheWorldBoxAndPicksTheWorldGeometry) {
  // The window is first grown by a hair so that rounding cannot push the entity out, then cut by a
  // hundred times as much, so the cut is clear of both the margin and the rounding.
  constexpr double kGrow = 1e-6, kCut = 1e-4;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.layer);
    auto e = onLayer(row.layer);
    // The corners have height 0 although the entities lie at 2, -2 or about 74: a window judges by
    // X and Y alone.
    const Point lo{row.boxMin.x - kGrow, row.boxMin.y - kGrow, 0}, hi{row.boxMax.x + kGrow, row.boxMax.y + kGrow, 0};
    const auto inside = window(lo, hi);
    // Fatal because the next line reads inside[0]. It also proves that no neighbour reaches into
    // the window.
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0], e);
    // Moving any side past the box's border leaves the entity out.
    for (int side = 0; side < 4; ++side) {
      // Each pass starts again from the grown window and cuts one side. For CIRCLE_world, side 0
      // moves the left edge from 58.499999 to 58.5001, past the circle's border at 58.5. For a
      // mere point such as TEXT_world the edge at 30.0001 even passes the right one at 30.000001,
      // and 30 lies outside whichever way the corners are ordered.
      Point a = lo, b = hi;
      if (side == 0) a.x = row.boxMin.x + kCut;
      if (side == 1) a.y = row.boxMin.y + kCut;
      if (side == 2) b.x = row.boxMax.x - kCut;
      if (side == 3) b.y = row.boxMax.y - kCut;
      EXPECT_TRUE(window(a, b).empty()) << "side " << side;
    }
    // The box alone is not enough for a pick, so the point lies on the geometry itself: for
    // CIRCLE_world it is (61.5, 10), on the curve, and not the centre.
    user_.answers.push_back(pickAt(row.onShape));
    EXPECT_EQ(d_->Utility().GetEntity("").entity, e);
  }
}

TEST_F(OcsEntities, ListedPointsAreWorldPoints) {
  // Two answers are queued for one call: a request to list what lies near the point, then the pick
  // that ends the prompt.
  user_.answers.push_back(FakeUser::List{Point{-10, 50, 0}, 0.01});
  user_.answers.push_back(pickAt({-10, 50, 0}));
  d_->Utility().GetEntity("");
  ASSERT_EQ(user_.listed.size(), 1u);
  // The pick was made at height 0 but the listing says -2, so the printed position is the entity's
  // own world point and not the one the user gave.
  EXPECT_NE(user_.listed[0].find(" INSERT layer \"INSERT_flip\" at -10,50,-2 block \"B\""), std::string::npos)
      << user_.listed[0];
}

// Rodrigues: v turned by `angle` about the unit normal n, v at right angles to n.
Point turned(const Point& v, const Point& n, double angle) {
  // The cross product n x v. As v has no part along n, the third term of the general formula
  // vanishes. For v = (1,0,0) and n = (0,0,-1) the cross product is (0,-1,0), so a quarter turn
  // leads to (0,-1,0): clockwise when seen from above.
  const Point cross{n.y * v.z - n.z * v.y, n.z * v.x - n.x * v.z, n.x * v.y - n.y * v.x};
  return {std::cos(angle) * v.x + std::sin(angle) * cross.x, std::cos(angle) * v.y + std::sin(angle) * cross.y,
          std::cos(angle) * v.z + std::sin(angle) * cross.z};
}

TEST_F(OcsEntities, SettingAReferencesPlacementMovesItAndItsAttributesInTheWorld) {
  struct Case {
    const char* layer;
    Point normal;
  };
  // Scales the direction (1,1,1) to length 1, since turned() expects a unit normal.
  const double s = 1 / std::sqrt(3.0);
  // INSERT_mixed: a flipped reference whose attribute lies in world XY.
  for (const Case& c : {Case{"INSERT_world", {0, 0, 1}}, Case{"INSERT_flip", {0, 0, -1}},
                        Case{"INSERT_oblique", {s, s, s}}, Case{"INSERT_mixed", {0, 0, -1}}}) {
    SCOPED_TRACE(c.layer);
    auto ref = onLayer(c.layer);
    auto att = attributesOf(ref).at(0);
    // Both positions are taken before anything moves. All expectations below are worked out from
    // them, not from values read back midway.
    const Point p0 = pointOf(ref->get("InsertionPoint")), a0 = pointOf(att->get("InsertionPoint"));
    // The three offsets differ in size and sign, so swapped axes, a mirrored X or a lost height
    // cannot go unnoticed.
    const Point to{p0.x + 1, p0.y - 2, p0.z + 0.5};
    ref->set("InsertionPoint", base::Value(std::vector<base::Value>{base::Value(to.x), base::Value(to.y),
                                                                    base::Value(to.z)}));
    expectPoint(pointOf(ref->get("InsertionPoint")), to, "moved reference");
    expectPoint(pointOf(att->get("InsertionPoint")), {a0.x + 1, a0.y - 2, a0.z + 0.5}, "moved attribute");

    // A turn in the reference's OCS is a turn about its normal in the world.
    const double r0 = ref->get("Rotation").toDouble();
    // Adds to the current angle, so that the attribute turns by exactly a quarter whatever
    // rotation the reference had before.
    ref->set("Rotation", base::Value(r0 + std::numbers::pi / 2));
    // The arm from reference to attribute can be taken from the old positions, because the move
    // shifted both alike. It has to lie in the reference's plane for turned() to hold.
    const Point arm = turned({a0.x - p0.x, a0.y - p0.y, a0.z - p0.z}, c.normal, std::numbers::pi / 2);
    // The turn is about the new insertion point: the attribute lands at the moved reference plus
    // the turned arm.
    expectPoint(pointOf(att->get("InsertionPoint")), {to.x + arm.x, to.y + arm.y, to.z + arm.z}, "turned attribute");
    EXPECT_NEAR(ref->get("Rotation").toDouble(), r0 + std::numbers::pi / 2, kEps);
  }
  // The world attribute of the flipped reference turned with it: clockwise, seen from above.
  auto mixed = attributesOf(onLayer("INSERT_mixed")).at(0);
  // A quarter turn about (0,0,-1) counts as minus 90 degrees in world XY. An angle of 0 therefore
  // reads 3 * pi / 2 afterwards, not -pi / 2. The entity is selected again, but it carries what
  // the last case of the loop did to it.
  EXPECT_NEAR(mixed->get("Rotation").toDouble(), 3 * std::numbers::pi / 2, kEps);
}

TEST_F(OcsEntities, InsertBlockPlacesAFlippedDefinitionInWorldXy) {
  // FA's NUM at OCS (1,0,0) flipped, turned 30 degrees: world (-1,0,0), turned 150.
  auto ref = d_->ModelSpace().InsertBlock({100, 100, 0}, "FA", 2, 2, 1, std::numbers::pi / 2);
  auto att = attributesOf(ref).at(0);
  // Scaling (-1,0) by 2 gives (-2,0), the quarter turn takes it to (0,-2), and adding the
  // insertion point (100,100) gives (100,98).
  expectPoint(pointOf(att->get("InsertionPoint")), {100, 98, 0}, "placed attribute");
  // Flipping mirrors 30 degrees to 180 - 30 = 150, and the reference's own 90 degrees come on top,
  // which makes 240.
  EXPECT_NEAR(att->get("Rotation").toDouble(), (150.0 + 90) * std::numbers::pi / 180, kEps);
  const std::string out = ezdxf(saved(*d_, "ocs_fa.dxf"),
                                "(ref,) = msp.query('INSERT[name==\"FA\"]')\n"
                                "(a,) = ref.attribs\n"
                                "print('attrib', a.dxf.extrusion, a.ocs().to_wcs(a.dxf.insert))\n");
  EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
  // The new attribute is stored with the upward world normal and not with the flipped one of its
  // definition, so position and angle must already be converted when it is written.
  EXPECT_NE(out.find("attrib (0.0, 0.0, 1.0) (100.0, 98.0, 0.0)"), std::string::npos) << out;
}

TEST_F(OcsEntities, SettingATextsInsertionPointWritesItInItsOcs) {
  for (const char* layer : {"TEXT_flip", "ATTDEF_oblique", "MTEXT_flip"}) {
    SCOPED_TRACE(layer);
    auto e = onLayer(layer);
    const Point to{3, -4, 5};
    // The value given is a world point. For TEXT_flip the file has to hold (-3,-4,-5), the same
    // place seen in the flipped system.
    e->set("InsertionPoint", base::Value(std::vector<base::Value>{base::Value(to.x), base::Value(to.y),
                                                                  base::Value(to.z)}));
    // Reading back alone proves little: it would also succeed if neither the write nor the read
    // converted anything. The check through the saved file below closes that gap.
    expectPoint(pointOf(e->get("InsertionPoint")), to, "read back");
  }
  const std::string path = saved(*d_, "ocs_set.dxf");
  // TEXT and ATTDEF store their point in object coordinates, so the script converts it before
  // printing. MTEXT stores a world point, which is printed as it stands.
  const std::string out = ezdxf(path,
                                "for name in ('TEXT_flip', 'ATTDEF_oblique', 'MTEXT_flip'):\n"
                                "    e = msp.query('*[layer==\"%s\"]' % name)[0]\n"
                                "    p = e.dxf.insert if e.dxftype() == 'MTEXT' else e.ocs().to_wcs(e.dxf.insert)\n"
                                "    print(name, ' '.join('%.9f' % v for v in p))\n");
  EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
  for (const char* layer : {"TEXT_flip", "ATTDEF_oblique", "MTEXT_flip"})
    EXPECT_NE(out.find(std::string(layer) + " 3.000000000 -4.000000000 5.000000000"), std::string::npos) << out;
}

TEST_F(OcsEntities, LengthsAndAreasDoNotDependOnTheSystem) {
  for (const char* kind : {"CIRCLE", "ARC", "LWPOLYLINE", "POLYLINE", "HATCH"}) {
    SCOPED_TRACE(kind);
    // The entity drawn in plain world coordinates is the yardstick. Most of these layers have no
    // row in kRows but are present in the drawing.
    auto world = onLayer(std::string(kind) + "_world");
    for (const char* label : {"_flip", "_oblique"}) {
      auto other = onLayer(kind + std::string(label));
      // Turning or mirroring a plane figure keeps its size. A difference here would mean that the
      // measure was taken from points flattened onto world XY.
      EXPECT_NEAR(other->get("Area").toDouble(), world->get("Area").toDouble(), kEps);
      // Length is read for the polylines only. A circle, for one, does not have that member and
      // would raise.
      if (std::string(kind) == "LWPOLYLINE" || std::string(kind) == "POLYLINE") {
        EXPECT_NEAR(other->get("Length").toDouble(), world->get("Length").toDouble(), kEps);
      }
    }
  }
}

}  // namespace
}  // namespace cadtest
