/*
 * Checks the acad member functions against a real drawing loaded from the fixtures. Each fixture
 * test runs in its own thread scope, with the loaded drawing set as AcadDoc, then writes a member
 * through one call and reads it back through another. Failures are compared by error number
 * through errorOf.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "acad/acad.h"
#include "acad/mFunc.h"
#include "acad/mGlobals.h"
#include "base/error.h"
#include "base/locale.h"
#include "base/thread_state.h"
#include "platform/cad/drawing.h"
#include "platform/user/script.h"
#include "platform/user/transcript.h"
#include "support/error_number.h"

namespace {

const std::string kFixtures = QUILL_SOURCE_DIR "/tests/acad/fixtures";

using support::errorOf;

class AcadMembersTest : public ::testing::Test {
 protected:
  AcadMembersTest() {
    drawing_ = cad::Drawing::load(kFixtures + "/blocks.dxf");
    acad::globals().AcadDoc = drawing_;
  }

  // Declared before drawing_, so the scope exists before the constructor sets the thread's
  // document and is destroyed after the fixture's own pointer to the drawing.
  base::ThreadScope scope_;
  cad::DrawingPtr drawing_;
};

TEST_F(AcadMembersTest, TextGivenToNumericMembersIsReadInTheUserLocale) {
  // With a comma as the decimal separator, "2,5" is read as 2.5, while the number 3.0 needs no
  // parsing.
  base::thread().locale = base::Locale(',', "");
  auto ref = acad::InsertProbeBlock("Borne");
  acad::SetXScaleFactor(ref, base::Value("2,5"));
  acad::SetYScaleFactor(ref, base::Value(3.0));
  acad::SetZScaleFactor(ref, base::Value("0,5"));
  acad::SetRotation(ref, base::Value("1,25"));
  EXPECT_EQ(acad::XScaleFactor(ref), 2.5);
  EXPECT_EQ(acad::YScaleFactor(ref), 3.0);
  EXPECT_EQ(acad::ZScaleFactor(ref), 0.5);
  EXPECT_EQ(acad::Rotation(ref), 1.25);
  EXPECT_EQ(errorOf([&] { acad::SetXScaleFactor(ref, base::Value("2.5x")); }),
            base::err::kTypeMismatch);
}

TEST_F(AcadMembersTest, AttributesAndPointsRoundTrip) {
  auto ref = acad::InsertProbeBlock("Borne");
  acad::SetInsertionPoint(ref, {4, 5, 6});
  EXPECT_EQ(acad::InsertionPoint(ref), (acad::Point{4, 5, 6}));
  EXPECT_TRUE(acad::hasAttributes(ref));
  auto att = acad::GetAttributes(ref).at(0);
  acad::SetTextString(att, base::Value("B-12"));
  EXPECT_EQ(acad::TextString(acad::GetAttributes(ref).at(0)), "B-12");
  EXPECT_FALSE(acad::hasAttributes(acad::InsertProbeBlock("Arbre")));
  // A block without attributes gives an empty list, not an error, so callers may loop without
  // asking hasAttributes first.
  EXPECT_TRUE(acad::GetAttributes(acad::InsertProbeBlock("Arbre")).empty());
}

TEST_F(AcadMembersTest, MissingMembersNullObjectsAndErasedEntitiesRaise) {
  auto line = drawing_->ModelSpace().AddLine({0, 0, 0}, {3, 4, 0});
  EXPECT_EQ(acad::ObjectName(line), "AcDbLine");
  // Sides 3 and 4 give a length of 5.
  EXPECT_EQ(acad::Length(line), 5);
  EXPECT_EQ(errorOf([&] { acad::Name(line); }), base::err::kNoSuchMember);
  EXPECT_EQ(errorOf([&] { acad::Area(nullptr); }), base::err::kObjectNotSet);
  acad::Delete(line);
  // The handle is still non-null after Delete, so the error is the one for erased objects, not
  // kObjectNotSet.
  EXPECT_EQ(errorOf([&] { acad::Layer(line); }), cad::kErrObjectErased);
}

TEST_F(AcadMembersTest, ShellOpenGoesToTheTranscript) {
  std::ostringstream out;
  user::Transcript transcript(out);
  user::ScriptUser person("", "test.script", ".", transcript);
  user::setCurrent(&person);
  acad::ShellOpen("https://example.com/query.php?lng=English");
  // The current user is a pointer to the local person, so it is cleared before that object goes
  // out of scope.
  user::setCurrent(nullptr);
  EXPECT_EQ(out.str(), "open \"https://example.com/query.php?lng=English\"\n");
}

}  // namespace
