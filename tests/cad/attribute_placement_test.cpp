// A reference's attributes follow its placement: a change of its insertion point,
// scales or rotation re-places them as InsertBlock would have with the new values.
#include <cmath>
#include <numbers>
#include <optional>

#include "cad_test_support.h"

#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

constexpr double kPi = std::numbers::pi;
// The geometry and read-back tests run on both drawings, since each stores its own reference and
// attributes.
const char* const kPlaques[] = {"plaque_r12.dxf", "plaque_r2018.dxf"};

// The arguments of InsertBlock in one bundle, by default unscaled and unturned. The rotation is in
// radians.
struct Place {
  base::Point at;
  double xs = 1, ys = 1, zs = 1, rotation = 0;
};

// One property assignment, passed to the reference's set by member name.
struct Change {
  const char* member;
  base::Value value;
};

// The final place must be the start with all changes applied, because it is used to insert the
// reference that serves as the expected result.
struct Case {
  const char* name;
  std::optional<Place> start;  // none: the drawing's own reference at (12, 8)
  std::vector<Change> changes;
  Place final;
};

// Points travel through the property interface as an array of three doubles.
base::Value pointValue(base::Point p) {
  return base::Value(std::vector<base::Value>{base::Value(p.x), base::Value(p.y), base::Value(p.z)});
}

// The tests match these entries to the result of applyAll by index, and one looks an entry up by
// its name, so renaming "a mirrored reference turned back" means changing that lookup too.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"a quarter turn", Place{{12, 8, 0}}, {{"Rotation", base::Value(kPi / 2)}}, Place{{12, 8, 0}, 1, 1, 1, kPi / 2}},
      {"X scale 2", Place{{12, 8, 0}}, {{"XScaleFactor", base::Value(2.0)}}, Place{{12, 8, 0}, 2, 1, 1, 0}},
      {"Y scale 3", Place{{12, 8, 0}}, {{"YScaleFactor", base::Value(3.0)}}, Place{{12, 8, 0}, 1, 3, 1, 0}},
      {"Z scale 4", Place{{12, 8, 2}}, {{"ZScaleFactor", base::Value(4.0)}}, Place{{12, 8, 2}, 1, 1, 4, 0}},
      {"moved", Place{{12, 8, 0}}, {{"InsertionPoint", pointValue({20, -5, 1})}}, Place{{20, -5, 1}}},
      {"scaled down from a turned reference", Place{{0, 0, 0}, 2, 2, 2, kPi / 4},
       {{"YScaleFactor", base::Value(0.5)}}, Place{{0, 0, 0}, 2, 0.5, 2, kPi / 4}},
      {"a mirrored reference turned back", Place{{12, 8, 0}, -1, 1, 1, 3 * kPi / 2},
       {{"Rotation", base::Value(1.5708)}}, Place{{12, 8, 0}, -1, 1, 1, 1.5708}},
      {"everything, mirrored in Y", Place{{12, 8, 0}, 1, 1, 1, kPi / 6},
       {{"InsertionPoint", pointValue({3, 4, 0})},
        {"XScaleFactor", base::Value(2.0)},
        {"YScaleFactor", base::Value(-3.0)},
        {"ZScaleFactor", base::Value(0.5)},
        {"Rotation", base::Value(1.2)}},
       Place{{3, 4, 0}, 2, -3, 0.5, 1.2}},
      {"the drawing's own reference turned", std::nullopt, {{"Rotation", base::Value(kPi / 2)}},
       Place{{12, 8, 0}, 1, 1, 1, kPi / 2}},
  };
  return all;
}

class AttributePlacement : public CadTest {
 protected:
  // Finds the reference already in the drawing through a temporary selection set, filtered on the
  // block name. In applyAll other PLAQUE references have been inserted by then, so taking item 0
  // relies on the drawing's own one coming first. The reference is fetched before the set is
  // deleted and stays usable afterwards.
  cad::EntityPtr ownReference(cad::Drawing& d) {
    auto set = d.SelectionSets().Add("own");
    set->Select(5, cad::Filter{{2}, {base::Value("PLAQUE")}});
    auto ref = set->Item(0);
    set->Delete();
    return ref;
  }
  cad::EntityPtr insert(cad::Drawing& d, const Place& p) {
    return d.ModelSpace().InsertBlock(p.at, "PLAQUE", p.xs, p.ys, p.zs, p.rotation);
  }
  // Each case's changed reference and the one inserted with its final values.
  std::vector<std::pair<cad::EntityPtr, cad::EntityPtr>> applyAll(cad::Drawing& d) {
    std::vector<std::pair<cad::EntityPtr, cad::EntityPtr>> out;
    for (const Case& c : cases()) {
      auto changed = c.start ? insert(d, *c.start) : ownReference(d);
      // Changes are applied one at a time, so each starts from the placement the previous one left
      // and must carry the attributes on from there.
      for (const Change& ch : c.changes) changed->set(ch.member, ch.value);
      out.emplace_back(changed, insert(d, c.final));
    }
    return out;
  }
};

// Compares the attributes in memory. The expected values come from a real insertion with the final
// placement, not from numbers written here, so the test holds for whatever the block definition
// contains.
TEST_F(AttributePlacement, AChangedReferencePlacesItsAttributesAsInsertBlockWould) {
  for (const char* file : kPlaques) {
    auto d = open(file);
    const auto pairs = applyAll(*d);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      SCOPED_TRACE(std::string(file) + ": " + cases()[i].name);
      const auto& [changed, direct] = pairs[i];
      const auto got = attributesOf(changed), want = attributesOf(direct);
      // The counts are asserted because the loop below indexes both lists.
      ASSERT_EQ(got.size(), 2u);
      ASSERT_EQ(want.size(), 2u);
      for (std::size_t k = 0; k < 2; ++k) {
        // Attributes are paired by position, so their tags must come in the same order.
        EXPECT_EQ(got[k]->get("TagString").toText(), want[k]->get("TagString").toText());
        const base::Point p = pointOf(got[k]->get("InsertionPoint")), q = pointOf(want[k]->get("InsertionPoint"));
        EXPECT_NEAR(p.x, q.x, 1e-9) << k;
        EXPECT_NEAR(p.y, q.y, 1e-9) << k;
        EXPECT_NEAR(p.z, q.z, 1e-9) << k;
        EXPECT_NEAR(got[k]->get("Rotation").toDouble(), want[k]->get("Rotation").toDouble(), 1e-9) << k;
        EXPECT_NEAR(got[k]->get("Height").toDouble(), want[k]->get("Height").toDouble(), 1e-9) << k;
      }
      // Values stay: the file's reference keeps its own, an insertion its defaults.
      EXPECT_EQ(got[0]->get("TextString").toText(), cases()[i].start ? "F-0" : "F-A");
    }
  }
}

// Repeats the comparison on the saved file as ezdxf reads it, which also covers what the in-memory
// test leaves out: layer, style, width and alignment point.
TEST_F(AttributePlacement, ChangedReferencesReadBackLikeInsertedOnes) {
  for (const char* file : kPlaques) {
    SCOPED_TRACE(file);
    auto d = open(file);
    const auto pairs = applyAll(*d);
    // Positions of two special cases, found by searching. The loops have no end check, so both
    // cases must stay in the table.
    std::size_t mirrored = 0, own = 0;
    while (std::string_view(cases()[mirrored].name) != "a mirrored reference turned back") ++mirrored;
    while (cases()[own].start) ++own;
    // Builds the inside of a Python list of handle pairs; Python accepts the trailing comma.
    std::string list;
    for (const auto& [changed, direct] : pairs) list += "('" + changed->handle() + "', '" + direct->handle() + "'), ";
    const std::string path = saved(*d, std::string("placed_") + file);
    // The script looks up each pair by handle and prints one line per case. Numbers may differ by
    // less than 1e-9. The alignment point is compared only where the inserted attribute has one,
    // because the file's own REF carries an extra one, which is checked separately against its
    // insertion point.
    const std::string out = ezdxf(
        path,
        "def pose(a, align):\n"
        "    return [a.dxf.tag, a.dxf.layer, a.dxf.get('style', 'STANDARD'), tuple(a.dxf.insert), a.dxf.height,\n"
        "            a.dxf.get('rotation', 0), a.dxf.get('width', 1), tuple(a.dxf.align_point) if align else None]\n"
        "def same(x, y):\n"
        "    if isinstance(x, (list, tuple)): return len(x) == len(y) and all(same(u, v) for u, v in zip(x, y))\n"
        "    if isinstance(x, float): return abs(x - y) < 1e-9\n"
        "    return x == y\n"
        "for k, (c, n) in enumerate([" + list + "]):\n"
        "    a, b = doc.entitydb[c].attribs, doc.entitydb[n].attribs\n"
        "    print('case', k, len(a) == 2 and all(same(pose(u, v.dxf.hasattr('align_point')),\n"
        "                                              pose(v, v.dxf.hasattr('align_point'))) for u, v in zip(a, b)))\n"
        // ezdxf gave the file's REF an alignment point of its own, on its insertion point.
        "ref = doc.entitydb['" + pairs[own].first->handle() + "'].get_attrib('REF')\n"
        "print('own REF', same(tuple(ref.dxf.align_point), tuple(ref.dxf.insert)), round(ref.dxf.insert[0], 6))\n"
        "ref = doc.entitydb['" + pairs[mirrored].first->handle() + "'].get_attrib('REF')\n"
        "print('REF', round(ref.dxf.insert[0], 3), round(ref.dxf.insert[1], 3), ref.dxf.text)\n");
    EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
    // The space before True keeps the line of one case from matching another whose number starts
    // with the same digits.
    for (std::size_t k = 0; k < pairs.size(); ++k)
      EXPECT_NE(out.find("case " + std::to_string(k) + " True"), std::string::npos) << cases()[k].name << "\n" << out;
    // The mirrored reference turned a quarter: REF, 0.3 above the base point, goes left.
    EXPECT_NE(out.find("\nREF 11.7 8.0 F-0"), std::string::npos) << out;
    // The same quarter turn about (12, 8) takes the own REF from 0.3 above the base point to 0.3
    // left of it: 12 - 0.3 = 11.7.
    EXPECT_NE(out.find("own REF True 11.7"), std::string::npos) << out;
  }
}

// Attributes are moved on from their current position, so a zero scale loses their offset and
// height for good, and a later scale of 2 has nothing left to enlarge.
TEST_F(AttributePlacement, AZeroScaleFlattensTheAttributesWithoutBreakingThem) {
  auto d = open("plaque_r2018.dxf");
  auto ref = insert(*d, Place{{12, 8, 0}});
  ref->set("XScaleFactor", base::Value(0.0));
  ref->set("YScaleFactor", base::Value(0.0));
  ref->set("XScaleFactor", base::Value(2.0));
  ref->set("YScaleFactor", base::Value(2.0));
  // What the zero scales flattened stays flat: on the insertion point, no height.
  for (const auto& a : attributesOf(ref)) {
    const base::Point p = pointOf(a->get("InsertionPoint"));
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 8);
    EXPECT_DOUBLE_EQ(a->get("Height").toDouble(), 0);
  }
  ref->set("Rotation", base::Value(kPi));  // still followed
  // The attribute has a tilt of 10 degrees of its own, which the zero scales did not erase; the
  // half turn is added to it.
  EXPECT_NEAR(attributesOf(ref)[0]->get("Rotation").toDouble(), kPi + 10 * kPi / 180, 1e-12);
  const std::string out = ezdxf(saved(*d, "flattened.dxf"), "");
  EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
}

// The value has to be converted before anything is changed, so that a refused one leaves no
// half-moved reference behind.
TEST_F(AttributePlacement, AFailedConversionMovesNothing) {
  auto d = open("plaque_r2018.dxf");
  // The text of the whole drawing is compared, so a stray change to any entity would show, not
  // just one to the reference. Looking up the reference through a selection set must leave no
  // trace in it either.
  const std::string before = d->text();
  auto ref = ownReference(*d);
  auto e = errorOf([&] { ref->set("Rotation", base::Value("abc")); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), base::err::kTypeMismatch);
  EXPECT_EQ(d->text(), before);
}

}  // namespace
}  // namespace cadtest
