// Selection sets: the filter, the group-2 index, on-screen selection.
#include "cad_test_support.h"

#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

class Selection : public CadTest {
 protected:
  // Counts what one filter selects, through a set that lives only for the call. Codes and values
  // are parallel lists: codes[i] is the group tested against values[i]. The set must be deleted
  // before returning, because Add refuses a name in use and the tests call this repeatedly on one
  // drawing.
  int count(cad::Drawing& d, std::vector<std::int16_t> codes, std::vector<base::Value> values) {
    auto set = d.SelectionSets().Add("count");
    // Mode 5 goes over the whole drawing without asking the user: BORNE gives 4, the three
    // references of model space and the layout's one.
    set->Select(5, cad::Filter{std::move(codes), std::move(values)});
    const int n = set->Count();
    set->Delete();
    return n;
  }
};

// All pairs of a filter must hold, so AcDbLine with BORNE gives 0. Group 100 matches a class
// anywhere in the chain: AcDbCircle gives 2, the circle and the arc. Entities without a group 2
// fail even a negated name: "*" gives 8 in the R2000 drawing, BORNE 4 and "~BORNE" the other 4,
// though the empty filter takes 17.
TEST_F(Selection, FilterMatchesClassChainGroupTwoAndOtherGroups) {
  using V = base::Value;
  struct Case {
    std::vector<std::int16_t> codes;
    std::vector<V> values;
    int r2000;
    int r12;  // -1: not in the R12 drawing
  } cases[] = {
      {{100, 2}, {V("AcDbEntity"), V("BORNE")}, 4, 4},
      {{100, 2}, {V("AcDbBlockreference"), V("borne")}, 4, 4},
      {{100, 2}, {V("AcDbLine"), V("BORNE")}, 0, 0},
      {{2}, {V("B*")}, 4, 4},
      {{2}, {V("*")}, 8, 6},
      {{2}, {V("`*D1")}, 1, -1},
      {{2}, {V("~BORNE")}, 4, 2},
      {{2}, {V("ARBRE,NESTED")}, 2, 2},
      {{2}, {V("[AN]*")}, 3, 2},
      {{2}, {V("ANSI31")}, 1, -1},
      {{0}, {V("CIRCLE")}, 1, 1},
      {{0, 2}, {V("INSERT"), V("@RBRE")}, 1, 1},
      {{8}, {V("walls")}, 4, 4},
      {{62}, {V(std::int16_t(5))}, 1, 1},
      {{67}, {V(std::int16_t(1))}, 1, 1},
      {{100}, {V("AcDbCircle")}, 2, 2},
      {{100}, {V("AcDbArc")}, 1, 1},
      {{100}, {V("AcDb3dPolyline")}, 1, 1},
      {{}, {}, 17, 13},
  };
  auto r2000 = open("plan_r2000.dxf");
  auto r12 = open("plan_r12.dxf");
  for (const auto& c : cases) {
    std::string what;
    // Labels a failure with its filter, such as "100=AcDbEntity 2=BORNE ". Rows need as many
    // values as codes, since both lists are read with the same index.
    for (std::size_t i = 0; i < c.codes.size(); ++i) what += std::to_string(c.codes[i]) + "=" + c.values[i].toText() + " ";
    EXPECT_EQ(count(*r2000, c.codes, c.values), c.r2000) << what;
    if (c.r12 >= 0) {
      EXPECT_EQ(count(*r12, c.codes, c.values), c.r12) << what << "(R12)";
    }
  }
}

TEST_F(Selection, BadFiltersAndModesRaise) {
  auto d = open("plan_r2000.dxf");
  auto set = d->SelectionSets().Add("S");
  // Two codes against one value: the lists must pair up, and a short one raises instead of
  // dropping the condition left over.
  EXPECT_EQ(errorOf([&] { set->Select(5, cad::Filter{{100, 2}, {base::Value("AcDbEntity")}}); })->number(),
            base::err::kInvalidCall);
  EXPECT_EQ(errorOf([&] { set->Select(0, {}); })->number(), base::err::kInvalidCall);
  // Operators under group -4, which would join conditions, raise instead of being passed over, so
  // a filter cannot quietly select by other rules than it states.
  EXPECT_EQ(errorOf([&] { set->Select(5, cad::Filter{{-4}, {base::Value("<or")}}); })->number(),
            base::err::kInvalidCall);
  // Group 62 holds a number. The lists pair up here, so the error is about the value's type and
  // not about the call.
  EXPECT_EQ(errorOf([&] { set->Select(5, cad::Filter{{62}, {base::Value("red")}}); })->number(),
            base::err::kTypeMismatch);
}

TEST_F(Selection, SetsByNameIgnoringCase) {
  auto d = open("plan_r12.dxf");
  auto& sets = d->SelectionSets();
  EXPECT_EQ(sets.Count(), 0);
  auto a = sets.Add("SS1");
  auto e = errorOf([&] { sets.Add("ss1"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrDuplicateKey);
  sets.Add("Selx0");
  EXPECT_EQ(sets.Count(), 2);
  EXPECT_EQ(sets.Item(0)->Name(), "SS1");
  // Positions count from 0, so with two sets the last valid one is 1.
  EXPECT_EQ(errorOf([&] { sets.Item(2); })->number(), base::err::kSubscript);
  a->Delete();
  EXPECT_EQ(sets.Count(), 1);
  EXPECT_EQ(sets.Item(0)->Name(), "Selx0");
  sets.Add("SS1");  // the name is free again
  // The new set of the same name does not revive the old object: a stays erased, whatever SS1 now
  // stands for.
  EXPECT_EQ(errorOf([&] { a->Count(); })->number(), cad::kErrObjectErased);
}

// Select adds to what the set holds and skips entities already in it: the second BORNE leaves 4,
// then ARBRE brings one more. Starting afresh takes Clear.
TEST_F(Selection, SelectAddsWithoutRepeatsAndClearEmpties) {
  auto d = open("plan_r2000.dxf");
  auto set = d->SelectionSets().Add("S");
  const cad::Filter borne{{2}, {base::Value("BORNE")}};
  set->Select(5, borne);
  set->Select(5, borne);
  EXPECT_EQ(set->Count(), 4);
  set->Select(5, cad::Filter{{2}, {base::Value("ARBRE")}});
  EXPECT_EQ(set->Count(), 5);
  set->Clear();
  EXPECT_EQ(set->Count(), 0);
}

TEST_F(Selection, TheNameIndexFollowsInsertsDeletesAndRenames) {
  auto d = open("plan_r2000.dxf");
  EXPECT_EQ(count(*d, {2}, {base::Value("BORNE")}), 4);
  auto ref = d->ModelSpace().InsertBlock({0, 0, 0}, "BORNE", 1, 1, 1, 0);
  EXPECT_EQ(count(*d, {2}, {base::Value("borne")}), 5);
  ref->call("Delete", {});
  EXPECT_EQ(count(*d, {2}, {base::Value("BORNE")}), 4);
  auto set = d->SelectionSets().Add("S");
  set->Select(5, cad::Filter{{2}, {base::Value("BORNE")}});
  // The set keeps the renamed reference although it no longer fits the filter that selected it.
  // The name reads back in the block's own spelling, ARBRE. One reference has moved from one name
  // to the other, so BORNE drops from 4 to 3 and ARBRE rises from 1 to 2.
  set->Item(0)->set("Name", base::Value("arbre"));
  EXPECT_EQ(set->Item(0)->get("Name").toText(), "ARBRE");
  EXPECT_EQ(count(*d, {2}, {base::Value("BORNE")}), 3);
  EXPECT_EQ(count(*d, {2}, {base::Value("ARBRE")}), 2);
  EXPECT_EQ(count(*d, {2}, {base::Value("A*")}), 3);  // and the hatch pattern ANSI31
  // The order of a selection is the drawing's, whether the index or a scan serves it.
  auto byIndex = d->SelectionSets().Add("I");
  byIndex->Select(5, cad::Filter{{2}, {base::Value("ARBRE")}});
  auto byScan = d->SelectionSets().Add("W");
  // The ? rules out a lookup by exact name but takes the same two references here. An index that
  // merely appended a renamed reference could list them in another order than this scan.
  byScan->Select(5, cad::Filter{{2}, {base::Value("ARBR?")}});
  ASSERT_EQ(byIndex->Count(), 2);
  ASSERT_EQ(byScan->Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(byIndex->Item(i), byScan->Item(i));
}

// Names whose upper-case keys coincide share a bucket of the index; the name
// filter still decides as its pattern does: "ﬁ" and "Fı" are no "fi".
TEST_F(Selection, AnExactNameTakesWhatItsPatternTakesFromAKeySharedWithOtherNames) {
  // AC1021 makes the text UTF-8, which the two names beyond ASCII need.
  std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n"
                     "0\nSECTION\n2\nENTITIES\n";
  // Of the six names, fi, FI and Fi must count for "fi". The ligature, the dotless i and the name
  // with a trailing blank must not, which makes 3.
  for (const char* name : {"fi", "FI", "\xEF\xAC\x81", "F\xC4\xB1", "fi ", "Fi"})
    text += std::string("0\nINSERT\n8\n0\n2\n") + name + "\n10\n0\n20\n0\n";
  text += "0\nENDSEC\n0\nEOF\n";
  auto d = cad::Drawing::fromText(text, "keys.dxf");
  EXPECT_EQ(count(*d, {2}, {base::Value("fi")}), 3);
  EXPECT_EQ(count(*d, {0, 2}, {base::Value("INSERT"), base::Value("FI")}), 3);
  EXPECT_EQ(count(*d, {2}, {base::Value("`f`i")}), 3);  // the same answer from a scan
  EXPECT_EQ(count(*d, {2}, {base::Value("\xEF\xAC\x81")}), 1);
}

TEST_F(Selection, OnScreenByWindowTakesWhatLiesWhollyInsideModelSpace) {
  auto d = open("plan_r2000.dxf");
  auto set = d->SelectionSets().Add("S");
  user::SelectionAnswer w;
  w.kind = user::SelectionAnswer::Kind::Window;
  // The corners come upper right first: the window must put them in order itself.
  w.corner1 = {25, 15, 0};
  w.corner2 = {5, 5, 0};  // the two first references, not the third nor the layout's
  user_.answers.push_back(w);
  set->SelectOnScreen(cad::Filter{{100, 2}, {base::Value("AcDbEntity"), base::Value("BORNE")}});
  EXPECT_EQ(set->Count(), 2);
  EXPECT_NE(user_.said().find("prompt selection \"Select objects:\""), std::string::npos) << user_.said();

  // A window that cuts the second reference's circle (radius 2 around 20,10) leaves it out.
  set->Clear();
  // That circle spans X 18 to 22 and the window ends at 21. The set was cleared first because a
  // selection on screen adds too, and the empty filter shows that nothing else lies inside.
  w.corner1 = {5, 5, 0};
  w.corner2 = {21, 15, 0};
  user_.answers.push_back(w);
  set->SelectOnScreen({});
  EXPECT_EQ(set->Count(), 1);
}

// A block's box, placed, answers for a reference only when it lies inside: here it
// is as tight as what the block draws, so a window cut by a hair on any side must
// still leave the reference out. One reference has an attribute beyond its block's
// lines; two an extrusion along X, which turns the block's Z into the world's X,
// one of them of a block whose circle stands in the block's YZ plane.
TEST_F(Selection, AWindowTakesAReferenceByAllItsBlockAndAttributesDraw) {
  std::string dxf;
  for (const char* line : {
           "0", "SECTION", "2", "BLOCKS",
           "0", "BLOCK", "8", "0", "2", "K", "70", "2", "10", "0", "20", "0", "30", "0",
           "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "1", "21", "1", "31", "0",
           "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "0", "21", "0", "31", "1",
           "0", "ATTDEF", "8", "0", "10", "3", "20", "0.5", "30", "0", "40", "0.2", "1", "v", "3", "P", "2", "T",
           "70", "0",
           "0", "ENDBLK", "8", "0",
           "0", "BLOCK", "8", "0", "2", "C", "70", "0", "10", "0", "20", "0", "30", "0",
           "0", "CIRCLE", "8", "0", "10", "0", "20", "0", "30", "0", "40", "1", "210", "1", "220", "0", "230", "0",
           "0", "ENDBLK", "8", "0",
           "0", "ENDSEC",
           "0", "SECTION", "2", "ENTITIES",
           "0", "INSERT", "8", "0", "66", "1", "2", "K", "10", "10", "20", "10", "30", "0",
           "0", "ATTRIB", "8", "0", "10", "13", "20", "10.5", "30", "0", "40", "0.2", "1", "v", "2", "T", "70", "0",
           "0", "SEQEND", "8", "0",
           "0", "INSERT", "8", "0", "2", "K", "10", "50", "20", "10", "30", "0", "210", "1", "220", "0", "230", "0",
           "0", "INSERT", "8", "0", "2", "C", "10", "100", "20", "0", "30", "0", "210", "1", "220", "0", "230", "0",
           "0", "ENDSEC", "0", "EOF"}) {
    dxf += line;
    dxf += '\n';
  }
  auto d = cad::Drawing::fromText(dxf, "window.dxf");
  auto inWindow = [&](base::Point lo, base::Point hi) { return static_cast<int>(window(*d, lo, hi).size()); };
  // Tight extents in the world's X and Y. With the extrusion along X, a block's (x, y, z) lands at
  // the world's (z, x, y): K inserted at (50,10,0) starts at (0,50,10), and its line to (0,0,1)
  // reaches X 1. The attribute counts by its insertion point, so the first box ends at X 13
  // exactly.
  struct Box {
    const char* what;
    base::Point lo, hi;
  } boxes[] = {
      {"the attribute at X 13", {10, 10, 0}, {13, 11, 0}},
      {"the block's Z along the world's X", {0, 50, 0}, {1, 51, 0}},
      {"a circle standing in its block, its block's Z along the world's X", {-1, 100, 0}, {1, 100, 0}},
  };
  // kGrow lets rounding pass; kCut must stay well above it, so that a cut side really misses the
  // drawing.
  constexpr double kGrow = 1e-6, kCut = 1e-4;
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.what);
    const base::Point lo{b.lo.x - kGrow, b.lo.y - kGrow, 0}, hi{b.hi.x + kGrow, b.hi.y + kGrow, 0};
    EXPECT_EQ(inWindow(lo, hi), 1);
    // Five units more on all sides still find one reference, as the others stand further away.
    EXPECT_EQ(inWindow({lo.x - 5, lo.y - 5, 0}, {hi.x + 5, hi.y + 5, 0}), 1);
    for (int side = 0; side < 4; ++side) {
      base::Point a = lo, c = hi;
      if (side == 0) a.x = b.lo.x + kCut;
      // The circle's box has no height, so this cut puts the lower corner above the upper one: Y
      // 100.0001 against 100.000001. In either order the window misses Y 100.
      if (side == 1) a.y = b.lo.y + kCut;
      if (side == 2) c.x = b.hi.x - kCut;
      if (side == 3) c.y = b.hi.y - kCut;
      EXPECT_EQ(inWindow(a, c), 0) << "side " << side;
    }
  }
  // Both references to K fit; the one to C stands at Y 100, above the window.
  EXPECT_EQ(inWindow({-1, -1, 0}, {20, 60, 0}), 2);
}

TEST_F(Selection, AWindowByNameTakesWhatAWindowByPatternTakes) {
  auto d = open("plan_r2000.dxf");
  // Three changes an index could miss: a new reference, one inserted and then deleted, and one
  // that gets the name by renaming.
  d->ModelSpace().InsertBlock({12, 8, 0}, "BORNE", 1, 1, 1, 0);
  auto gone = d->ModelSpace().InsertBlock({14, 8, 0}, "BORNE", 1, 1, 1, 0);
  gone->call("Delete", {});
  d->ModelSpace().InsertBlock({16, 8, 0}, "ARBRE", 1, 1, 1, 0)->set("Name", base::Value("borne"));
  // The name serves both as the set's name and as the pattern, so calls on one drawing need
  // different ones.
  auto window = [&](const char* name) {
    user::SelectionAnswer w;
    w.kind = user::SelectionAnswer::Kind::Window;
    w.corner1 = {-1000, -1000, 0};
    w.corner2 = {1000, 1000, 0};
    user_.answers.push_back(w);
    auto set = d->SelectionSets().Add(name);
    set->SelectOnScreen(cad::Filter{{100, 2}, {base::Value("AcDbBlockReference"), base::Value(name)}});
    return set;
  };
  auto byIndex = window("BORNE");
  auto byScan = window("BORN?");
  ASSERT_EQ(byIndex->Count(), byScan->Count());
  EXPECT_EQ(byIndex->Count(), 5);  // the three of model space, the new one and the renamed one
  for (int i = 0; i < byIndex->Count(); ++i) EXPECT_EQ(byIndex->Item(i), byScan->Item(i)) << i;
}

TEST_F(Selection, OnScreenByHandlesFiltersAndEscKeepsWhatWasSelected) {
  auto d = open("plan_r2000.dxf");
  auto all = d->SelectionSets().Add("all");
  all->Select(5, cad::Filter{{2}, {base::Value("BORNE")}});
  auto circle = d->SelectionSets().Add("c");
  circle->Select(5, cad::Filter{{0}, {base::Value("CIRCLE")}});
  auto set = d->SelectionSets().Add("S");

  user::SelectionAnswer h;
  h.kind = user::SelectionAnswer::Kind::Handles;
  h.handles = {"FFFF"};  // no such entity: refused, then asked again
  user_.answers.push_back(h);
  // The circle between the two references is a valid handle but fails the filter, so it is dropped
  // without a refusal: two of three remain, in the order given.
  h.handles = {all->Item(2)->handle(), circle->Item(0)->handle(), all->Item(3)->handle()};
  user_.answers.push_back(h);
  set->SelectOnScreen(cad::Filter{{100, 2}, {base::Value("AcDbBlockreference"), base::Value("BORNE")}});
  ASSERT_EQ(user_.rejected.size(), 1u);
  EXPECT_NE(user_.rejected[0].find("FFFF"), std::string::npos);
  ASSERT_EQ(set->Count(), 2);
  EXPECT_EQ(set->Item(0), all->Item(2));

  user_.answers.push_back(user::SelectionAnswer{});  // Esc
  // An empty answer ends the prompt without an error, and the two entities from before stay in the
  // set.
  set->SelectOnScreen({});
  EXPECT_EQ(set->Count(), 2);
}

TEST_F(Selection, ConstantAttributeDefinitionsShowInTheirReferencesForWindowsAndPicks) {
  // Block B: a line from (0,0) to (1,0), a constant attribute at (50,0) and a
  // variable one at (-50,0), which only its own reference attributes stand for.
  const std::string text =
      "0\nSECTION\n2\nBLOCKS\n"
      "0\nBLOCK\n8\n0\n2\nB\n70\n2\n10\n0\n20\n0\n30\n0\n3\nB\n"
      "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
      "0\nATTDEF\n8\n0\n10\n50\n20\n0\n30\n0\n40\n1\n1\nC\n3\np\n2\nFIXED\n70\n2\n"
      "0\nATTDEF\n8\n0\n10\n-50\n20\n0\n30\n0\n40\n1\n1\nV\n3\np\n2\nFREE\n70\n0\n"
      "0\nENDBLK\n8\n0\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
  auto d = cad::Drawing::fromText(text, "const.dxf");
  auto set = d->SelectionSets().Add("S");
  user::SelectionAnswer w;
  w.kind = user::SelectionAnswer::Kind::Window;
  w.corner1 = {-1, -1, 0};
  w.corner2 = {2, 2, 0};
  user_.answers.push_back(w);
  set->SelectOnScreen({});
  EXPECT_EQ(set->Count(), 0);  // the constant attribute at (50,0) lies outside
  // Reaching X 51 takes in the constant attribute at 50. The variable one at -50 is still outside
  // but does not hold the reference back.
  w.corner2 = {51, 2, 0};
  user_.answers.push_back(w);
  set->SelectOnScreen({});
  EXPECT_EQ(set->Count(), 1);

  user::EntityAnswer pick;
  pick.kind = user::EntityAnswer::Kind::At;
  // The block's line ends at X 1, so at X 50 only the constant attribute can be hit, and the pick
  // yields the reference that shows it.
  pick.point = {50, 0.1, 0};
  user_.answers.push_back(pick);
  EXPECT_EQ(d->Utility().GetEntity("").entity->get("Name").toText(), "B");
  // The variable definition draws nothing through a reference without attributes of its own, so
  // this pick finds no entity and raises.
  pick.point = {-50, 0.1, 0};
  user_.answers.push_back(pick);
  EXPECT_EQ(errorOf([&] { d->Utility().GetEntity(""); })->number(), cad::kErrInvalidInput);
}

}  // namespace
}  // namespace cadtest
