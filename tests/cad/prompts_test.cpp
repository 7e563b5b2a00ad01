// The user-input utility: entity picks, points, angles and `list` answers.
#include <cmath>
#include <numbers>

#include "cad_test_support.h"

#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

// Tests the prompts of Utility against a scripted user. Answers are queued in user_.answers before
// the call and taken in order; a refused answer or a list request leaves the prompt open, so the
// next one in the queue must settle it. What the prompts printed, refused and listed is then read
// back from user_. Cancelled input and picks that hit nothing raise the invalid-input error.
constexpr double kPi = std::numbers::pi;

class Prompts : public CadTest {
 protected:
  // A fresh drawing for each test, so a changed aperture or a leftover set does not reach the next
  // one.
  void SetUp() override { d_ = open("plan_r2000.dxf"); }
  // The first entity of a type in drawing order. The temporary set is deleted again because its
  // name is built from the type, and a second set of the same name would be refused.
  cad::EntityPtr firstOf(const char* type) {
    auto set = d_->SelectionSets().Add(std::string("f") + type);
    set->Select(5, cad::Filter{{0}, {base::Value(type)}});
    auto e = set->Item(0);
    set->Delete();
    return e;
  }
  cad::DrawingPtr d_;
};

TEST_F(Prompts, PickByHandleAtItsReferencePointOrTheGivenPoint) {
  auto circle = firstOf("CIRCLE");
  user_.answers.push_back(pickHandle(circle->handle()));
  cad::EntityPick pick = d_->Utility().GetEntity("Pick: ");
  EXPECT_EQ(pick.entity, circle);
  // A pick by handle alone has no position, so the circle's reference point, its centre, stands
  // in.
  EXPECT_EQ(pick.pickPoint, (base::Point{100, 100, 0}));
  EXPECT_NE(user_.said().find("prompt entity \"Pick: \""), std::string::npos);

  user_.answers.push_back(pickHandle(circle->handle(), base::Point{1, 2, 3}));
  EXPECT_EQ(d_->Utility().GetEntity("Pick: ").pickPoint, (base::Point{1, 2, 3}));

  // An attribute's handle picks its reference; an unknown one is refused and asked again.
  auto ref = firstOf("INSERT");
  const base::Value atts = ref->call("GetAttributes", {});
  // The array gives base objects; the cast reaches the entity interface, which has the handle.
  auto att = std::dynamic_pointer_cast<cad::Entity>(atts.toArray()[0].toObject());
  // One GetEntity call consumes both answers: the unknown handle is refused, then the attribute's
  // handle is accepted.
  user_.answers.push_back(pickHandle("ABCDEF"));
  user_.answers.push_back(pickHandle(att->handle()));
  EXPECT_EQ(d_->Utility().GetEntity("Pick: ").entity, ref);
  EXPECT_EQ(user_.rejected.size(), 1u);
}

TEST_F(Prompts, PickAtAPointTakesTheNearestWithinTheAperture) {
  // The circle has radius 5 around (100, 100), so its edge is at x = 105.
  user_.answers.push_back(pickAt({105.3, 100, 0}));  // the circle's edge is 0.3 away
  EXPECT_EQ(d_->Utility().GetEntity("").entity->get("ObjectName").toText(), "AcDbCircle");

  // The distance to the centre is sqrt(0.81 + 0.25), about 1.03, which is 0.03 from the edge.
  user_.answers.push_back(pickAt({10.9, 10.5, 0}));  // near the first reference's circle (r 1 at 10,10)
  auto pick = d_->Utility().GetEntity("");
  EXPECT_EQ(pick.entity->get("ObjectName").toText(), "AcDbBlockReference");
  // A pick by point reports the point as given, not moved onto the geometry.
  EXPECT_EQ(pick.pickPoint, (base::Point{10.9, 10.5, 0}));

  user_.answers.push_back(pickAt({106, 100, 0}));  // 1 away: a miss
  // A miss ends the prompt with an error, unlike an unknown handle, which is asked for again.
  auto e = errorOf([&] { d_->Utility().GetEntity(""); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrInvalidInput);

  // The edge is still 1 away, now within 1.5, so the point that just missed hits.
  d_->setAperture(1.5);
  user_.answers.push_back(pickAt({106, 100, 0}));
  EXPECT_EQ(d_->Utility().GetEntity("").entity->get("ObjectName").toText(), "AcDbCircle");

  user_.answers.push_back(user::EntityAnswer{});  // Esc
  e = errorOf([&] { d_->Utility().GetEntity(""); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrInvalidInput);
}

TEST_F(Prompts, PickedReferencesByTheirTransformedBlockGeometry) {
  // NESTED at (60, 60) holds ARBRE at (5, 0): its line runs from (65, 60) to (67, 60).
  user_.answers.push_back(pickAt({66, 60.2, 0}));
  // The point is 0.2 from ARBRE's line, but the pick returns the outer reference that stands in
  // the drawing, not the one nested in its block.
  EXPECT_EQ(d_->Utility().GetEntity("").entity->get("Name").toText(), "NESTED");
  // The third BORNE turned a quarter at (30, 10): its NUM attribute stands at (30, 11).
  user_.answers.push_back(pickAt({30.1, 11, 0}));
  // The quarter turn tells this reference from the other BORNE ones.
  EXPECT_NEAR(d_->Utility().GetEntity("").entity->get("Rotation").toDouble(), kPi / 2, 1e-12);
}

TEST_F(Prompts, PointsWithAndWithoutBase) {
  user_.answers.push_back(pointAt({1, 2, 3}));
  EXPECT_EQ(d_->Utility().GetPoint(std::nullopt, "Point: "), (base::Point{1, 2, 3}));
  user_.answers.push_back(pointAt({4, 5, 0}));
  d_->Utility().GetPoint(base::Point{1, 1, 0}, "Next: ");
  // The line break right after the prompt shows that no base was printed when none was given.
  EXPECT_NE(user_.said().find("prompt point \"Point: \"\n"), std::string::npos) << user_.said();
  EXPECT_NE(user_.said().find("prompt point \"Next: \" base 1,1,0"), std::string::npos) << user_.said();

  user::PointAnswer enter;
  enter.kind = user::PointAnswer::Kind::Enter;
  // Enter and a default answer both leave no point, and both raise.
  for (const auto& a : {enter, user::PointAnswer{}}) {
    user_.answers.push_back(a);
    auto e = errorOf([&] { d_->Utility().GetPoint(std::nullopt, ""); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), cad::kErrInvalidInput);
  }
}

TEST_F(Prompts, AnglesTypedInDegreesOrPointedFromTheBase) {
  struct Case {
    user::AngleAnswer answer;
    double radians;
  };
  user::AngleAnswer typed;
  typed.kind = user::AngleAnswer::Kind::Degrees;
  typed.degrees = 90;
  user::AngleAnswer negative = typed;
  // -90 degrees comes back as 270, that is 3 * pi / 2: negative angles are turned into their
  // positive equal.
  negative.degrees = -90;
  user::AngleAnswer pointed;
  pointed.kind = user::AngleAnswer::Kind::Point;
  // Seen from the base (1, 1) this is the direction (-1, 1), so 135 degrees or 3 * pi / 4.
  pointed.point = {0, 2, 0};
  for (const auto& c : {Case{typed, kPi / 2}, Case{negative, 3 * kPi / 2}, Case{pointed, 3 * kPi / 4}}) {
    user_.answers.push_back(c.answer);
    EXPECT_NEAR(d_->Utility().GetAngle({1, 1, 0}, "Angle: "), c.radians, 1e-12);
  }
  EXPECT_NE(user_.said().find("prompt angle \"Angle: \" base 1,1,0"), std::string::npos);
  user_.answers.push_back(user::AngleAnswer{});
  auto e = errorOf([&] { d_->Utility().GetAngle({0, 0, 0}, ""); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrInvalidInput);
}

TEST_F(Prompts, ListAnswersComeFromTheDrawing) {
  auto circle = firstOf("CIRCLE");
  // The list request does not end the prompt, so the pick by handle must follow it in the queue.
  user_.answers.push_back(FakeUser::List{base::Point{100, 100, 0}, 6});
  user_.answers.push_back(pickHandle(circle->handle()));
  d_->Utility().GetEntity("");
  ASSERT_EQ(user_.listed.size(), 1u);
  // An entity in model space has no space part in its line.
  EXPECT_EQ(user_.listed[0], circle->handle() + " CIRCLE layer \"0\" at 100,100,0");

  user_.answers.push_back(FakeUser::List{});
  user_.answers.push_back(pointAt({0, 0, 0}));
  d_->Utility().GetPoint(std::nullopt, "");
  // Without a point the whole drawing is listed, layout included. The count is 17 and not 18, so
  // the circle of the first request is no longer in the list.
  EXPECT_EQ(user_.listed.size(), 17u);
  // Looks for the reference in the layout, whose line names its space.
  bool layout = false;
  for (const auto& l : user_.listed)
    if (l.find(" block \"BORNE\" space \"*Paper_Space\"") != std::string::npos) layout = true;
  EXPECT_TRUE(layout);
  EXPECT_NE(user_.listed[0].find(" INSERT layer \"Walls\" at 10,10,0 block \"BORNE\""), std::string::npos)
      << user_.listed[0];
}

}  // namespace
}  // namespace cadtest
