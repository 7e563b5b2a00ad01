// Value determination: the raw value of each mode, its format and the picks.
#include <cmath>
#include <numbers>

#include "base/number_text.h"
#include "labels_fixture.h"

namespace labels_test {
namespace {

class ValuesTest : public LabelsTest {
 protected:
  // The dialog is run once and closed with OK, so that the attribute list has its rows and AttData
  // is set up before a test asks for values.
  ValuesTest() { Run("choose Combo2 Etiq3\nclick OKButton\n"); }

  // This hides the base class's Format(), which returns the format dialog. The decimals are passed
  // as a Value because an empty cell and a cell with text are treated differently.
  static void Format(int column, std::string prefix, std::string suffix, base::Value decimals) {
    labels::AttData().set(labels::att::kPrefix, column, base::Value(std::move(prefix)));
    labels::AttData().set(labels::att::kSuffix, column, base::Value(std::move(suffix)));
    labels::AttData().set(labels::att::kDecimals, column, std::move(decimals));
  }

  // A new label: every kind of pick is asked again.
  static void NewLabel() {
    // Clearing the flags makes the next value ask again, but the last pick point and object stay
    // stored. A cancelled pick falls back on them.
    Dialog().PointPicked = false;
    Dialog().EntityPicked = false;
    Dialog().PolyDone = false;
  }

  // Rows count from 1 and AttData columns from 0, so the format set for column 0 applies to row 1.
  static std::string Val(int row, int mode) { return Dialog().AutoVal(row, mode); }

  static void Comma() { base::thread().locale = base::Locale(',', ""); }
};

struct FormatCase {
  int mode;
  bool comma;  // a comma as the decimal separator
  const char* answer;  // script line for the pick
  const char* decimals;  // "" for an empty cell
  const char* prefix;
  const char* suffix;
  const char* expected;
};

const FormatCase kFormats[] = {
    {1, true, "point 1234.567,5", "2", "X=", "", "X=1234,57"},
    {1, false, "point 1234.567,5", "2", "X=", "", "X=1234.57"},
    {2, false, "point 1,-2.25", "1", "Y=", " m", "Y=-2.3 m"},
    {3, false, "point 1,2,7.5", "", "", "", "8"},
    {3, false, "point 1,2,12.4", "", "", "", "12"},
    {1, true, "point 12.4,0", "-1", "", "", "12,"},
    {1, false, "point 2.675,0", "2", "", "", "2.68"},
    {4, false, "pick 5,0", "", "L=", "", "L=10"},
    {4, false, "pick 22,0", "1", "", "", "14.0"},
    {6, true, "pick 41,0", "3", "P=", "", "P=6,283"},
    {4, false, "pick 52,0", "2", "", "", "3.14"},  // an arc, by its ArcLength
    {4, false, "pick 61,0", "2", "[", "]", "[]"},  // a reference has no length
    {8, false, "pick 22,0", "2", "", " m2", "12.00 m2"},
    {8, false, "pick 5,0", "2", "A=", "", "A="},  // a line has no area
    {8, false, "pick 41,0", "4", "", "", "3.1416"},
    {11, false, "pick 22,0", "2", "", "", "ZONES"},
    {12, false, "pick 22,0", "2", "c", "", "c3"},
    {12, false, "pick 5,0", "2", "", "", "256"},
};

TEST_F(ValuesTest, EachModeGivesItsValueWithTheFormatOfTheRow) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(std::string(c.answer) + " mode " + std::to_string(c.mode));
    // The locale is set for both kinds of case, since a comma would otherwise carry over into the
    // next one.
    base::thread().locale = c.comma ? base::Locale(',', "") : base::Locale();
    Script(c.answer);
    NewLabel();
    // An empty text in the table stands for an empty cell, so it becomes an empty Value and not a
    // Value holding "".
    Format(0, c.prefix, c.suffix, *c.decimals ? base::Value(c.decimals) : base::Value());
    EXPECT_EQ(Val(1, c.mode), c.expected);
  }
}

TEST_F(ValuesTest, EmptyDecimalsBecomeZeroOnlyForTheMeasuringModes) {
  Script("point 1,2");
  EXPECT_EQ(Val(1, labels::kAbscisseX), "1");
  // Row 3 of AttData holds the decimals. Asking for the coordinate wrote the 0 back into the cell,
  // as an integer.
  EXPECT_EQ(Column(0)[3], "0");
  EXPECT_EQ(labels::AttData().at(labels::att::kDecimals, 0).type(), base::Value::Type::Integer);
  labels::AttData().set(labels::att::kCounter, 1, base::Value("2.5"));
  EXPECT_EQ(Val(2, labels::kIncrement), "2.5");
  // The counter is not a measuring mode, so its empty cell stays empty.
  EXPECT_TRUE(labels::AttData().at(labels::att::kDecimals, 1).isEmpty());
}

TEST_F(ValuesTest, OnePointServesTheThreeCoordinatesOfALabel) {
  Script("point 1.5,2.5,3.5");
  for (int c = 0; c < 3; ++c) Format(c, "", "", base::Value("1"));
  EXPECT_EQ(Val(1, labels::kAbscisseX), "1.5");
  EXPECT_EQ(Val(2, labels::kOrdonneeY), "2.5");
  EXPECT_EQ(Val(3, labels::kCoteZ), "3.5");
  // One prompt for three values: the first one sets PointPicked, and the other two reuse the
  // stored point.
  EXPECT_EQ(Prompts(), (Names{"prompt point \"Selectionner le point à repérer. \""}));
  EXPECT_EQ(labels::PickPoint(), (base::Point{1.5, 2.5, 3.5}));
}

TEST_F(ValuesTest, OneObjectServesLengthAreaAndLayerAndGivesThePickPoint) {
  Script("pick 22,0");
  Format(0, "", "", base::Value("0"));
  Format(1, "", "", base::Value("0"));
  EXPECT_EQ(Val(1, labels::kLongueurMonoclic), "14");
  EXPECT_EQ(Val(2, labels::kAireMonoclic), "12");
  EXPECT_EQ(Val(3, labels::kNomCalque), "ZONES");
  EXPECT_EQ(Prompts(), (Names{"prompt entity \"Selectionner le contour ou l'objet. \""}));
  // Picking an object also stores the place where it was clicked, which serves as the pick point.
  EXPECT_EQ(labels::PickPoint(), (base::Point{22, 0, 0}));
}

TEST_F(ValuesTest, OneContourServesLengthPerimeterAndArea) {
  Script("point 0,0\npoint 4,0\npoint 4,3\nenter");
  for (int c = 0; c < 3; ++c) Format(c, "", "", base::Value("0"));
  // The sides measure 4 and 3, so the open length is 7. The closing side of 5 makes the perimeter
  // 12, and the triangle's area is 4 * 3 / 2 = 6.
  EXPECT_EQ(Val(1, labels::kLongueurPolyclic), "7");
  EXPECT_EQ(Val(2, labels::kPerimetrePolyclic), "12");
  EXPECT_EQ(Val(3, labels::kAirePolyclic), "6");
  EXPECT_EQ(Prompts(),
            (Names{"prompt point \"Cliquer sur le premier point pour le contour polyclic : \"",
                   "prompt point \"Cliquer sur le point suivant pour le contour polyclic : \"",
                   "prompt point \"Cliquer sur le point suivant pour le contour polyclic : \"",
                   "prompt point \"Cliquer sur le point suivant pour le contour polyclic : \""}));
}

struct ContourCase {
  const char* script;
  double length, perimeter, area;
};

// The perimeter adds the way back to the first point, so a single segment of 5 gives 10. The area
// has no sign: the clockwise square of side 2 still gives 4. Cancel ends the clicking as enter
// does and keeps the points already given.
const ContourCase kContours[] = {
    {"point 0,0\npoint 4,0\npoint 4,3\nenter", 7, 12, 6},
    {"point 0,0\npoint 3,4\ncancel", 5, 10, 0},
    {"point 0,0,5\npoint 3,4,-2\nenter", 5, 10, 0},  // Z is ignored
    {"point 0,0\npoint 0,2\npoint 2,2\npoint 2,0\nenter", 6, 8, 4},  // clockwise
    {"point 7,7\nenter", 0, 0, 0},
    {"cancel", 0, 0, 0},
};

TEST_F(ValuesTest, ContourMeasuresUseXAndYOfTheClickedPoints) {
  for (const ContourCase& c : kContours) {
    SCOPED_TRACE(c.script);
    Script(c.script);
    // Called directly, the function asks for a new contour on each call, so NewLabel is not needed
    // between the cases.
    const auto v = Dialog().LongPeriAirePoly();
    EXPECT_DOUBLE_EQ(v[0], c.length);
    EXPECT_DOUBLE_EQ(v[1], c.perimeter);
    EXPECT_DOUBLE_EQ(v[2], c.area);
  }
}

struct CounterCase {
  const char* initial;
  const char* step;
  bool comma;
  Names labels;
};

// The first label shows the text as typed; the step then turns it into a number, so "001" is
// followed by 2 without its zeros. Text that is not a number counts as 0, which takes "A7" to 1,
// and an empty step adds 0.
const CounterCase kCounters[] = {
    {"001", "1", false, {"N001", "N2", "N3"}},
    {"", "2", false, {"N", "N2", "N4"}},
    {"001", "", false, {"N001", "N1", "N1"}},
    {"1.5", "1", false, {"N1.5", "N2.5", "N3.5"}},
    {"-3", "1.5", false, {"N-3", "N-1.5", "N0"}},
    {"A7", "1", false, {"NA7", "N1", "N2"}},
    // The counter keeps counting from the number it holds, whatever the separator.
    {"1", "0.5", true, {"N1", "N1,5", "N2"}},
    // A typed step reads with a point: "0,5" is 0.
    {"1", "0,5", true, {"N1", "N1", "N1"}},
};

TEST_F(ValuesTest, CounterShowsItsValueThenStepsOncePerLabel) {
  for (const CounterCase& c : kCounters) {
    SCOPED_TRACE(std::string(c.initial) + " step " + c.step);
    base::thread().locale = c.comma ? base::Locale(',', "") : base::Locale();
    // The counter cell is overwritten by each step, so it has to be set again for every case.
    labels::AttData().set(labels::att::kCounter, 0, base::Value(c.initial));
    labels::AttData().set(labels::att::kStep, 0, base::Value(c.step));
    Format(0, "N", "", base::Value("2"));  // never formatted with decimals
    Names shown;
    for (int i = 0; i < 3; ++i) shown.push_back(Val(1, labels::kIncrement));
    EXPECT_EQ(shown, c.labels);
  }
}

TEST_F(ValuesTest, IncremReturnsTheValueBeforeTheStep) {
  labels::AttData().set(labels::att::kCounter, 2, base::Value("10"));
  labels::AttData().set(labels::att::kStep, 2, base::Value("5"));
  EXPECT_EQ(Dialog().Increm(3), base::Value("10"));
  // The first call returned the text "10" as stored. The step wrote the sum back as a number,
  // hence the comparison with a double here.
  EXPECT_EQ(Dialog().Increm(3), base::Value(15.0));
}

TEST_F(ValuesTest, TypedValuePrefixAndSuffixFrameEveryMode) {
  Format(0, "<", ">", base::Value("3"));
  EXPECT_EQ(Val(1, labels::kSaisieManuel), "<n?>");
  // Modes 13 and -1 yield no value, so what remains is the frame.
  EXPECT_EQ(Val(1, 13), "<>");
  EXPECT_EQ(Val(1, -1), "<>");
  // A row that the list does not have gives prefix and suffix alone.
  labels::AttData().set(labels::att::kPrefix, 5, base::Value("p"));
  EXPECT_EQ(Val(6, labels::kSaisieManuel), "p");
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(ValuesTest, NoPickEverMadeGivesPrefixAndSuffixAlone) {
  // One cancel answers the point prompt and the other the object prompt.
  Script("cancel\ncancel\n");
  Format(0, "X=", "!", base::Value("2"));
  EXPECT_EQ(Val(1, labels::kAbscisseX), "X=!");
  EXPECT_EQ(Val(1, labels::kLongueurMonoclic), "X=!");
  EXPECT_FALSE(labels::PickPoint().has_value());
}

TEST_F(ValuesTest, CancelledPickKeepsTheEarlierResultAndIsNotAskedAgain) {
  Script("point 3,4\npick 5,0\ncancel\ncancel\n");
  Format(0, "", "", base::Value("0"));
  // These two calls are made for their picks alone: the point (3, 4), then the line at (5, 0),
  // which replaces the point.
  Val(1, labels::kAbscisseX);
  Val(1, labels::kLongueurMonoclic);
  NewLabel();
  // The object pick left the pick point at (5, 0).
  EXPECT_EQ(Val(1, labels::kAbscisseX), "5");
  EXPECT_EQ(Val(1, labels::kOrdonneeY), "0");
  EXPECT_EQ(Val(1, labels::kLongueurMonoclic), "10");
  EXPECT_EQ(Val(1, labels::kAireMonoclic), "");
  // Two prompts before NewLabel and two cancelled ones after it. The ordinate and the area add
  // none, because a cancelled pick counts as made for that label.
  EXPECT_EQ(Prompts().size(), 4u);
}

TEST_F(ValuesTest, ObjectThatWasErasedSinceGivesNoValue) {
  Script("pick 5,0\n");
  Format(0, "", "", base::Value("0"));
  EXPECT_EQ(Val(1, labels::kLongueurMonoclic), "10");
  // EntityPicked is still set, so the second call doesn't ask again but meets the erased object.
  acad::Delete(Dialog().PickedEntity);
  EXPECT_EQ(Val(1, labels::kLongueurMonoclic), "");
}

TEST_F(ValuesTest, OperationsNobodyCallsPickAndMeasureWithoutFormat) {
  // The answers follow the order of the calls below: five object picks, then a contour closed by
  // enter. These functions ask each time, even for an object that was just picked.
  Script("pick 41,0\npick 22,0\npick 22,0\npick 22,0\npick 22,0\npoint 0,0\npoint 4,0\npoint 4,3\n"
         "enter\n");
  EXPECT_DOUBLE_EQ(Dialog().ClicLong(1).toDouble(), 2 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(Dialog().ClicPerim(1).toDouble(), 14);
  EXPECT_DOUBLE_EQ(Dialog().ClicAire(1).toDouble(), 12);
  EXPECT_EQ(Dialog().ClicCalque(), base::Value("ZONES"));
  EXPECT_EQ(Dialog().ClicColor(), base::Value(std::int32_t{3}));
  // Argument 1 measures a picked object and 2 a clicked contour, here the triangle with area 6.
  // Argument 3, on the next line, gives an empty value.
  EXPECT_DOUBLE_EQ(Dialog().ClicAire(2).toDouble(), 6);
  EXPECT_TRUE(Dialog().ClicLong(3).isEmpty());
  // The contour's clicks leave the pick point where the last object pick put it.
  EXPECT_EQ(labels::PickPoint(), (base::Point{22, 0, 0}));
  const Names prompts = Prompts();
  // Checked first because the lines below index the list; the contour's prompts follow the five.
  ASSERT_GE(prompts.size(), 5u);
  EXPECT_EQ(prompts[0], "prompt entity \"Selectionner le contour pour la longueur. \"");
  EXPECT_EQ(prompts[1], "prompt entity \"Selectionner le contour pour le périmètre. \"");
  EXPECT_EQ(prompts[2], "prompt entity \"Selectionner le contour pour l'aire. \"");
  EXPECT_EQ(prompts[3], "prompt entity \"Selectionner l'objet pour le calque. \"");
  EXPECT_EQ(prompts[4], "prompt entity \"Selectionner l'objet pour la couleur. \"");
}

}  // namespace
}  // namespace labels_test
