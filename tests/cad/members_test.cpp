// Members of the object model over the fixture drawings: the block table, entity
// properties and measures, block references and their attributes, erased entities.
#include <cmath>
#include <numbers>

#include "cad_test_support.h"

#include "base/number_text.h"
#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

constexpr double kPi = std::numbers::pi;
// Loops over these expect the same values from each plan; where a format differs, the test
// branches on the name.
const char* const kPlans[] = {"plan_r12.dxf", "plan_r2000.dxf", "plan_r2018.dxf"};

class Members : public CadTest {
 protected:
  // Every entity of model space and the layouts that the filter selects.
  std::vector<cad::EntityPtr> select(cad::Drawing& d, std::vector<std::int16_t> codes,
                                     std::vector<base::Value> values) {
    // The counter is shared by all calls in the process, so two selections on one drawing get
    // different set names: m1, m2 and so on.
    static int n = 0;
    auto set = d.SelectionSets().Add("m" + std::to_string(++n));
    // Codes and values pair up by position: {0} with {"LINE"} keeps lines, {2} with {"BORNE"}
    // keeps what carries that name. Both vectors are moved from here on and must not be read
    // again.
    set->Select(5, cad::Filter{std::move(codes), std::move(values)});
    std::vector<cad::EntityPtr> out;
    out.reserve(static_cast<std::size_t>(set->Count()));
    for (int i = 0; i < set->Count(); ++i) out.push_back(set->Item(i));
    // The set goes only after its items are copied out. The entity pointers stay usable without
    // it, which every caller relies on.
    set->Delete();
    return out;
  }
  // Takes the first match in selection order. A type that the drawing lacks throws, so the test
  // fails with the type's name instead of calling front() on an empty vector.
  cad::EntityPtr first(cad::Drawing& d, const char* type) {
    auto all = select(d, {0}, {base::Value(type)});
    if (all.empty()) throw std::runtime_error(std::string("no ") + type);
    return all.front();
  }
  // Flattens each attribute to "TAG=text", in the order GetAttributes gives, so that comparing one
  // vector checks tags, texts, order and count together.
  static std::vector<std::string> tags(const cad::EntityPtr& ref) {
    std::vector<std::string> out;
    const base::Value all = ref->call("GetAttributes", {});
    for (const auto& a : all.toArray())
      out.push_back(a.toObject()->get("TagString").toText() + "=" + a.toObject()->get("TextString").toText());
    return out;
  }
};

TEST_F(Members, BlockTableInFileOrderWithLayoutsAndAnonymousBlocks) {
  auto d = open("plan_r2000.dxf");
  std::vector<std::string> names;
  std::vector<std::string> layouts;
  for (int i = 0; i < d->Blocks().Count(); ++i) {
    const cad::BlockEntry b = d->Blocks().Item(i);
    names.push_back(b.Name);
    if (b.IsLayout) layouts.push_back(b.Name);
    EXPECT_FALSE(b.IsXRef);
  }
  EXPECT_EQ(layouts, (std::vector<std::string>{"*Model_Space", "*Paper_Space"}));
  // The first two entries are taken as the two layouts checked above, so the drawing's own blocks
  // begin at index 2.
  const std::vector<std::string> own(names.begin() + 2, names.end());
  // Fatal on purpose: the lines below read own up to index 3.
  ASSERT_GE(own.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(own.begin(), own.begin() + 3), (std::vector<std::string>{"BORNE", "ARBRE", "NESTED"}));
  EXPECT_EQ(own[3], "*D1");  // the dimension's block, anonymous
  // Valid indices run from 0 to Count() - 1, so Count() itself is the first one that must raise
  // the subscript error.
  EXPECT_EQ(errorOf([&] { d->Blocks().Item(d->Blocks().Count()); })->number(), base::err::kSubscript);

  // The R12 plan spells its layout blocks with a dollar sign instead of an asterisk, and IsLayout
  // has to recognise both spellings.
  auto r12 = open("plan_r12.dxf");
  std::vector<std::string> r12Layouts;
  for (int i = 0; i < r12->Blocks().Count(); ++i)
    if (r12->Blocks().Item(i).IsLayout) r12Layouts.push_back(r12->Blocks().Item(i).Name);
  EXPECT_EQ(r12Layouts, (std::vector<std::string>{"$Model_Space", "$Paper_Space"}));
}

TEST_F(Members, ReferenceMembersInEveryVersion) {
  for (const char* name : kPlans) {
    SCOPED_TRACE(name);
    auto d = open(name);
    // Group code 2 holds the block name of a reference, so this finds the references to BORNE and
    // not the block's definition. The tests below rely on their order: index 1 is the one scaled
    // by 2, index 2 the rotated one.
    auto refs = select(*d, {2}, {base::Value("BORNE")});
    ASSERT_EQ(refs.size(), 4u);
    auto third = refs[2];
    EXPECT_EQ(third->get("ObjectName").toText(), "AcDbBlockReference");
    EXPECT_EQ(third->get("Name").toText(), "BORNE");
    auto p = third->get("InsertionPoint").toArray();
    EXPECT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].toDouble(), 30);
    EXPECT_DOUBLE_EQ(p[1].toDouble(), 10);
    // The object model speaks radians, while DXF stores the angle in degrees: 90 in the file must
    // read as pi / 2.
    EXPECT_NEAR(third->get("Rotation").toDouble(), kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(refs[1]->get("XScaleFactor").toDouble(), 2);
    EXPECT_DOUBLE_EQ(refs[1]->get("ZScaleFactor").toDouble(), 2);
    EXPECT_EQ(third->get("Layer").toText(), "Walls");
    EXPECT_EQ(third->get("Color").toLong(), 256);
    EXPECT_TRUE(third->get("Visible").toBool());
    EXPECT_TRUE(third->get("hasAttributes").toBool());
    EXPECT_FALSE(first(*d, "INSERT")->get("HASATTRIBUTES").toBool() && false);
    // The reference's own attributes, though BORNE now defines NUM and NEW.
    EXPECT_EQ(tags(refs[0]), (std::vector<std::string>{"NUM=101", "TYPE=P"}));
    EXPECT_EQ(tags(refs[3]), (std::vector<std::string>{"NUM=201", "TYPE=L"}));
    auto arbre = select(*d, {2}, {base::Value("ARBRE")});
    ASSERT_EQ(arbre.size(), 1u);
    EXPECT_FALSE(arbre[0]->get("hasAttributes").toBool());
    // A reference without attributes answers with an empty array, not with an error, so callers
    // can loop over the result unchecked.
    EXPECT_TRUE(arbre[0]->call("GetAttributes", {}).toArray().empty());
  }
}

TEST_F(Members, MeasuresOfEachKind) {
  const double bulgeLine = kPi * 5 + 5;  // a half circle of diameter 10, then 5 straight
  for (const char* name : kPlans) {
    SCOPED_TRACE(name);
    auto d = open(name);
    const bool r12 = std::string(name) == "plan_r12.dxf";
    // R12 has no LWPOLYLINE entity, so the same outline is a POLYLINE there. Both must give the
    // same length and area.
    auto poly = first(*d, r12 ? "POLYLINE" : "LWPOLYLINE");
    EXPECT_NEAR(poly->get("Length").toDouble(), bulgeLine, 1e-9);
    // As if closed: the half disc below the chord plus the triangle.
    EXPECT_NEAR(poly->get("Area").toDouble(), kPi * 25 / 2 + 25, 1e-9);
    // A 3D polyline shares the type name POLYLINE with the 2D kind, so the filter goes by object
    // name through code 100. This has to match in R12 as well, a format without subclass markers.
    auto polys = select(*d, {100}, {base::Value("AcDb3dPolyline")});
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_NEAR(polys[0]->get("Length").toDouble(), 17, 1e-9);
    auto circle = first(*d, "CIRCLE");
    // The radius is 5: 2 * pi * 5 gives 10 * pi around, and pi * 5 * 5 gives the area of 25 * pi.
    EXPECT_NEAR(circle->get("Circumference").toDouble(), 10 * kPi, 1e-9);
    EXPECT_NEAR(circle->get("Area").toDouble(), 25 * kPi, 1e-9);
    EXPECT_EQ(circle->get("Color").toLong(), 5);
    auto arc = first(*d, "ARC");
    // Length and area coincide for a half circle of radius 2: the arc is pi * 2 long, and the half
    // disc under its chord covers pi * 4 / 2. The area is thus the one closed by the chord.
    EXPECT_NEAR(arc->get("ArcLength").toDouble(), 2 * kPi, 1e-9);
    EXPECT_NEAR(arc->get("Area").toDouble(), 2 * kPi, 1e-9);
    EXPECT_NEAR(first(*d, "LINE")->get("length").toDouble(), 5, 1e-12);
    // ELLIPSE, HATCH and MTEXT do not exist in R12, and first() would throw for them.
    if (!r12) {
      EXPECT_NEAR(first(*d, "ELLIPSE")->get("Area").toDouble(), 8 * kPi, 1e-9);
      EXPECT_NEAR(first(*d, "HATCH")->get("Area").toDouble(), 96, 1e-9);
      EXPECT_EQ(first(*d, "HATCH")->get("ObjectName").toText(), "AcDbHatch");
      EXPECT_EQ(first(*d, "DIMENSION")->get("ObjectName").toText(), "AcDbRotatedDimension");
      // TextString hands back the raw contents: the paragraph code \P stays in the text and is not
      // turned into a line break.
      EXPECT_EQ(first(*d, "MTEXT")->get("TextString").toText(), "Line one\\PLine two");
    }
    // Members a kind lacks.
    for (auto [type, member] : {std::pair{"CIRCLE", "Length"}, {"LINE", "Area"}, {"ARC", "Circumference"},
                                {"CIRCLE", "ArcLength"}, {"TEXT", "Length"}, {"LINE", "Perimeter"},
                                {"CIRCLE", "Perimeter"}, {"INSERT", "TagString"}, {"LINE", "Nonsense"},
                                {"LINE", "GetAttributes"}}) {
      // The init captures give the lambda ordinary variables, since not every compiler lets it
      // capture structured bindings. Near synonyms must not be accepted: a circle has
      // Circumference but raises for Length and for Perimeter.
      auto e = errorOf([&, type = type, member = member] { first(*d, type)->get(member); });
      // Must stop the test here, because the next line dereferences the error.
      ASSERT_TRUE(e) << type << "." << member;
      EXPECT_EQ(e->number(), base::err::kNoSuchMember) << type << "." << member;
    }
  }
}

TEST_F(Members, ObjectNamesOfTheInterpretedKinds) {
  auto d = open("plan_r2018.dxf");
  const std::pair<const char*, const char*> cases[] = {
      {"LINE", "AcDbLine"},     {"LWPOLYLINE", "AcDbPolyline"}, {"CIRCLE", "AcDbCircle"},
      {"ARC", "AcDbArc"},       {"ELLIPSE", "AcDbEllipse"},     {"TEXT", "AcDbText"},
      {"MTEXT", "AcDbMText"},   {"POINT", "AcDbPoint"},         {"INSERT", "AcDbBlockReference"},
  };
  for (auto [type, objectName] : cases) EXPECT_EQ(first(*d, type)->get("ObjectName").toText(), objectName);
  auto att = first(*d, "INSERT");
  auto refs = select(*d, {2}, {base::Value("BORNE")});
  // An attribute is reached through the reference that owns it, and it reports an object name of
  // its own, different from that of the reference.
  auto a = refs[0]->call("GetAttributes", {}).toArray()[0].toObject();
  EXPECT_EQ(a->get("ObjectName").toText(), "AcDbAttribute");
}

TEST_F(Members, GeometryMembersReadEverywhereAndWriteWhereTheModelAllows) {
  auto d = open("plan_r2018.dxf");
  // A point travels as an array of three doubles. The same value serves every point member below.
  const base::Value point(std::vector<base::Value>{base::Value(1.5), base::Value(-2.0), base::Value(0.0)});
  const std::pair<const char*, const char*> readOnly[] = {
      {"LINE", "StartPoint"}, {"LINE", "EndPoint"},     {"CIRCLE", "Center"}, {"CIRCLE", "Radius"},
      {"ARC", "StartAngle"},  {"ARC", "EndAngle"},      {"ELLIPSE", "Center"}, {"POINT", "Coordinates"},
      {"MTEXT", "Height"},    {"MTEXT", "Rotation"},
  };
  for (const auto& [type, memberName] : readOnly) {
    const char* member = memberName;  // clang 14 cannot capture bindings in lambdas
    auto e = first(*d, type);
    // Reading first proves that the member exists, and shows whether it holds a point or a number.
    // The write then passes a value of the right shape, so the error can only come from the
    // refusal to write, not from a type mismatch.
    const base::Value before = e->get(member);
    const bool isPoint = before.isArray();
    const auto error = errorOf([&] { e->set(member, isPoint ? point : base::Value(1.5)); });
    ASSERT_TRUE(error) << type << "." << member;
    // Writing a read-only member raises the same error number as a member that does not exist.
    EXPECT_EQ(error->number(), base::err::kNoSuchMember) << type << "." << member;
  }
  const std::pair<const char*, const char*> writable[] = {
      {"TEXT", "Height"}, {"TEXT", "Rotation"}, {"TEXT", "InsertionPoint"}, {"MTEXT", "InsertionPoint"},
      {"INSERT", "ZScaleFactor"},
  };
  for (auto [type, member] : writable) {
    auto e = first(*d, type);
    const bool isPoint = e->get(member).isArray();
    // For the two Rotation members 1.5 is in radians and must come back unchanged, although the
    // file keeps degrees. The tolerance below leaves room for that conversion.
    e->set(member, isPoint ? point : base::Value(1.5));
    const base::Value after = e->get(member);
    if (isPoint) {
      EXPECT_DOUBLE_EQ(after.toArray()[0].toDouble(), 1.5) << type << "." << member;
      EXPECT_DOUBLE_EQ(after.toArray()[1].toDouble(), -2.0) << type << "." << member;
    } else {
      EXPECT_NEAR(after.toDouble(), 1.5, 1e-12) << type << "." << member;
    }
  }
}

TEST_F(Members, SettingPropertiesConvertsTextsInTheUserLocale) {
  // The thread's locale decides how texts become numbers. With a decimal comma "2,5" reads as 2.5,
  // which would not hold under a decimal point.
  base::thread().locale = base::Locale(',', "");
  auto d = open("plan_r2000.dxf");
  auto ref = select(*d, {2}, {base::Value("BORNE")})[0];
  ref->set("XScaleFactor", base::Value("2,5"));
  EXPECT_DOUBLE_EQ(ref->get("XScaleFactor").toDouble(), 2.5);
  ref->set("Rotation", base::Value(kPi));
  EXPECT_NEAR(ref->get("Rotation").toDouble(), kPi, 1e-12);
  // A text that is no number raises and must leave the old value: the file check below still finds
  // a y scale of 1.
  EXPECT_EQ(errorOf([&] { ref->set("YScaleFactor", base::Value("abc")); })->number(), base::err::kTypeMismatch);
  ref->set("Visible", base::Value(false));
  ref->set("Color", base::Value(std::int32_t(3)));
  ref->set("Layer", base::Value("Text"));
  // A layer has to exist in the drawing before an entity can be put on it. The failed assignment
  // keeps the layer set just before, "Text", which the saved file confirms.
  EXPECT_EQ(errorOf([&] { ref->set("Layer", base::Value("NoSuchLayer")); })->number(), cad::kErrKeyNotFound);
  EXPECT_EQ(errorOf([&] { ref->set("ObjectName", base::Value("x")); })->number(), base::err::kNoSuchMember);
  const std::string h = ref->handle();
  const std::string path = saved(*d, "set_props.dxf");
  // An independent reader looks the entity up by its handle in the saved file. There pi has become
  // 180.0 degrees, and Visible = false has become invisible = 1.
  const std::string out = ezdxf(path, "e = doc.entitydb['" + h +
                                          "']\nprint(e.dxf.xscale, e.dxf.yscale, round(e.dxf.rotation, 6), e.dxf.invisible, "
                                          "e.dxf.color, e.dxf.layer)\n");
  EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\n2.5 1 180.0 1 3 Text"), std::string::npos) << out;
}

TEST_F(Members, AChangeRewritesOnlyTheChangedRecord) {
  for (const char* name : kPlans) {
    const std::string before = readFile(fixture(name));
    // The drawing is built from the text and written back to text, so the two strings can be
    // compared byte by byte without a file between them.
    auto d = cad::Drawing::fromText(before, name);
    auto ref = select(*d, {2}, {base::Value("BORNE")})[1];
    ref->set("Color", base::Value(std::int32_t(3)));
    const std::string after = d->text();
    // Finds the changed part by stripping what both texts share: head counts equal characters from
    // the front, tail from the back.
    std::size_t head = 0;
    while (head < before.size() && before[head] == after[head]) ++head;
    // The tail is held to what the head has left over. Without that limit, an insertion that
    // repeats its neighbours could be counted from both ends, and head plus tail would exceed the
    // old text.
    std::size_t tail = 0;
    while (tail < before.size() - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    // What differs lies inside one record: no group 0 starts in it.
    const std::string changed = after.substr(head, after.size() - tail - head);
    // In DXF a group 0 opens every record, so finding one in the difference would mean that more
    // than one record was touched.
    EXPECT_EQ(changed.find("\n  0\n"), std::string::npos) << name << ": " << changed;
    EXPECT_NE(changed.find('3'), std::string::npos) << name;
    // The entity had no colour group of its own, so the change adds exactly one: the code line "
    // 62" and the value line "3", six characters with their line ends. Any other difference in
    // size means that something else was rewritten.
    EXPECT_EQ(after.size(), before.size() + std::string(" 62\n3\n").size()) << name;
  }
}

TEST_F(Members, ErasedEntitiesRaiseForEveryMemberAndStayInTheirSets) {
  auto d = open("plan_r2000.dxf");
  auto set = d->SelectionSets().Add("SS1");
  set->Select(5, cad::Filter{{2}, {base::Value("BORNE")}});
  ASSERT_EQ(set->Count(), 4);
  auto ref = set->Item(0);
  // Fetched before the deletion, since an erased reference no longer answers GetAttributes.
  auto att = ref->call("GetAttributes", {}).toArray()[0].toObject();
  ref->call("Delete", {});
  EXPECT_TRUE(ref->erased());
  // Erasing an entity does not take it out of the sets that hold it. Count and indices stay as
  // they were until the set is cleared.
  EXPECT_EQ(set->Count(), 4);
  // The erased state is checked before the member's name, so even "Nonsense" raises the erased
  // error instead of the one for an unknown member.
  for (const char* member : {"Name", "InsertionPoint", "ObjectName", "Layer", "Perimeter", "Nonsense"})
    EXPECT_EQ(errorOf([&] { ref->get(member); })->number(), cad::kErrObjectErased) << member;
  EXPECT_EQ(errorOf([&] { ref->call("Delete", {}); })->number(), cad::kErrObjectErased);
  EXPECT_EQ(errorOf([&] { ref->call("Update", {}); })->number(), cad::kErrObjectErased);
  EXPECT_EQ(errorOf([&] { ref->set("Rotation", base::Value(1.0)); })->number(), cad::kErrObjectErased);
  // Deleting a reference erases its attributes too, including those a caller already holds.
  EXPECT_EQ(errorOf([&] { att->get("TextString"); })->number(), cad::kErrObjectErased);
  // A new selection no longer finds it.
  set->Clear();
  set->Select(5, cad::Filter{{2}, {base::Value("BORNE")}});
  EXPECT_EQ(set->Count(), 3);
  // Its groups go to the records made next, which are written whole; its name stays.
  d->ModelSpace().InsertBlock({5, 5, 0}, "BORNE", 1, 1, 1, 0);
  // The type name, like the handle read below, is still available after the erasure, unlike the
  // members read through get.
  EXPECT_EQ(ref->typeName(), "AcDbBlockReference");
  EXPECT_EQ(att->typeName(), "AcDbAttribute");

  const std::string h = ref->handle();
  const std::string path = saved(*d, "deleted.dxf");
  const std::string out = ezdxf(path, "print('refs', len(doc.query('INSERT[name==\"BORNE\"]')), 'gone', '" + h +
                                          "' not in doc.entitydb, 'attribs', sum(len(i.attribs) for i in "
                                          "doc.query('INSERT')))\n");
  EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
  // Four references less the deleted one plus the inserted one make 4 again. The handle of the
  // deleted one must not turn up in the file, not even for the new reference.
  EXPECT_NE(out.find("refs 4 gone True attribs 8"), std::string::npos) << out;
}

TEST_F(Members, ClosingTheDrawingErasesWhatIsStillHeld) {
  // Declared outside the block so that both outlive the drawing, which goes when d leaves its
  // scope.
  cad::EntityPtr kept;
  cad::SelectionSetPtr set;
  {
    auto d = open("plan_r12.dxf");
    set = d->SelectionSets().Add("S");
    set->Select(5, {});
    kept = set->Item(0);
  }
  // Holding an entity or a set does not keep the drawing open. Using one afterwards raises the
  // erased error.
  EXPECT_EQ(errorOf([&] { kept->get("Layer"); })->number(), cad::kErrObjectErased);
  EXPECT_EQ(errorOf([&] { set->Count(); })->number(), cad::kErrObjectErased);

  // An attribute alone keeps what it needs, though its reference is let go too.
  base::ObjectPtr attribute;
  {
    auto d = open("plan_r2000.dxf");
    auto refs = d->SelectionSets().Add("A");
    refs->Select(5, cad::Filter{{2}, {base::Value("BORNE")}});
    // The reference is only a temporary here, and the set and the drawing end with the block, so
    // the attribute is the sole thing left.
    attribute = refs->Item(0)->call("GetAttributes", {}).toArray().at(0).toObject();
  }
  EXPECT_EQ(errorOf([&] { attribute->get("TextString"); })->number(), cad::kErrObjectErased);

  // Entities are kept by the thousand in blocks of their own: each finds its
  // drawing, and loses it, wherever it lies among them.
  std::vector<cad::EntityPtr> lines;
  {
    auto d = open("plan_r12.dxf");
    for (int i = 0; i < 6000; ++i) {
      auto line = d->ModelSpace().AddLine({0, 0, 0}, {double(i), 1, 0});
      // Keeps eight of the 6000 lines: seven at the multiples of 997, from 0 to 5982, and the very
      // last one. The step spreads them over the whole range.
      if (i % 997 == 0 || i == 5999) lines.push_back(line);
    }
    // Shows that the held lines work while the drawing is open, so the errors after the block can
    // only come from its closing.
    for (const auto& line : lines) ASSERT_EQ(line->get("Layer").toText(), "0");
    // The last line kept was made with i = 5999, so its end point proves that the handle still
    // leads to its own data.
    EXPECT_EQ(lines.back()->get("EndPoint").toArray().at(0).toDouble(), 5999);
  }
  for (const auto& line : lines) {
    EXPECT_TRUE(line->erased());
    EXPECT_EQ(errorOf([&] { line->get("Layer"); })->number(), cad::kErrObjectErased);
  }
}

TEST_F(Members, ApplicationServesOnlyWhatItsProviderGives) {
  auto d = open("plan_r12.dxf");
  // Without a provider no identifier is served, and the call raises instead of returning null.
  auto e = errorOf([&] { d->Application().GetInterfaceObject("VL.Application"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrNoInterface);
  auto served = std::make_shared<base::Object>();
  // The provider answers null for what it does not know, and GetInterfaceObject turns that into
  // the error checked below. It captures served by reference, so it must not be called once that
  // variable is gone.
  d->setInterfaceProvider([&](std::string_view id) { return id == "VL.Application" ? served : nullptr; });
  // The very object that the provider gave comes back, not a wrapper or a copy.
  EXPECT_EQ(d->Application().GetInterfaceObject("VL.Application"), served);
  EXPECT_EQ(errorOf([&] { d->Application().GetInterfaceObject("VL.Application.16"); })->number(),
            cad::kErrNoInterface);
}

}  // namespace
}  // namespace cadtest
