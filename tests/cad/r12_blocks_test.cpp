// Blocks from newer drawing files into R12 drawings: the stand-ins of the kinds R12
// lacks, and the files refused because they hold others.
#include "cad_test_support.h"

#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

class R12Blocks : public CadTest {};

// One line per entity of a block, as ezdxf reads it.
constexpr const char* kDescribe =
    "def describe(e):\n"
    "  a = e.dxf\n"
    "  if e.dxftype() == 'POLYLINE':\n"
    "    n = tuple(round(float(v), 6) for v in a.get('extrusion', (0, 0, 1)))\n"
    "    return ' '.join(str(v) for v in ('poly', a.layer, a.get('linetype', 'BYLAYER'), a.get('color', 256),\n"
    "                    a.get('thickness', 0), e.get_mode(), e.is_closed, n, round(a.elevation.z, 6)))\n"
    "  if e.dxftype() == 'TEXT':\n"
    "    return ' '.join(str(v) for v in ('text', repr(a.text), a.layer, a.style, a.height, a.get('halign', 0),\n"
    "                    round(a.insert.x, 6), round(a.insert.y, 6), round(float(a.get('rotation', 0)), 6)))\n"
    "  if e.dxftype() == 'ATTDEF':\n"
    "    return 'attdef ' + a.tag + ' ' + repr(a.text)\n"
    "  return e.dxftype() + ' ' + a.name\n"
    "def show(name):\n"
    "  for e in doc.blocks.get(name): print(name, describe(e))\n";

TEST_F(R12Blocks, KindsR12LacksGetStandInsWithTheSourcesProperties) {
  auto d = open("plan_r12.dxf");
  auto ref = d->ModelSpace().InsertBlock({0, 0, 0}, fixture("curves_r2018.dxf"), 1, 1, 1, 0);
  EXPECT_EQ(ref->get("Name").toText(), "curves_r2018");
  const std::string out = ezdxf(saved(*d, "curves_into_r12.dxf"),
                                std::string(kDescribe) +
                                    "show('curves_r2018')\nshow('INNER')\n"
                                    "p = doc.blocks.get('curves_r2018')[0]\n"
                                    "print('lw', [(tuple(v.dxf.location), float(v.dxf.start_width),"
                                    " float(v.dxf.end_width), float(v.dxf.bulge)) for v in p.vertices],"
                                    " p.vertices[0].dxf.layer)\n"
                                    "print('embedded', 'Embedded Object' in open(sys.argv[1]).read())\n"
                                    "print('kinds', sorted(e.dxftype() for e in doc.entitydb.values()"
                                    " if e.dxftype() in ('LWPOLYLINE', 'ELLIPSE', 'SPLINE', 'MTEXT')))\n");
  EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
  const char* const expected[] = {
      // LWPOLYLINE: closed, its elevation, extrusion, constant width, colour, line type, thickness.
      "curves_r2018 poly Curves DASHED 5 1.5 AcDb2dPolyline True (0.0, 0.0, -1.0) 2.0\n",
      "lw [((0.0, 0.0, 2.0), 0.1, 0.2, 0.5), ((4.0, 0.0, 2.0), 0.0, 0.0, 0.0),"
      " ((4.0, 3.0, 2.0), 0.0, 0.0, 0.0)] Curves",
      // The full ellipse, closed; the arc of the oblique one in its plane.
      "curves_r2018 poly Curves BYLAYER 256 0 AcDb2dPolyline True (0.0, 0.0, 1.0) 0.0\n",
      "curves_r2018 poly Curves BYLAYER 3 0 AcDb2dPolyline False (0.57735, 0.57735, 0.57735) 13.279056\n",
      // The open 3D spline; the closed planar one; the rational and the fitted ones (not flagged planar).
      "curves_r2018 poly Curves BYLAYER 256 0 AcDb3dPolyline False (0.0, 0.0, 1.0) 0.0\n"
      "curves_r2018 poly Curves BYLAYER 256 0 AcDb2dPolyline True (0.0, 0.0, 1.0) 0.0\n"
      "curves_r2018 poly Curves BYLAYER 256 0 AcDb3dPolyline False (0.0, 0.0, 1.0) 0.0\n"
      "curves_r2018 poly Curves BYLAYER 256 0 AcDb3dPolyline False (0.0, 0.0, 1.0) 0.0\n",
      // Three paragraphs, middle centre at (30, 30) turned 30 degrees, 1.25 apart.
      "curves_r2018 text 'First line' Curves Fancy 0.5 1 29.5 30.866025 30.0\n"
      "curves_r2018 text 'Second one' Curves Fancy 0.5 1 30.125 29.783494 30.0\n"
      "curves_r2018 text '1/2 inch' Curves Fancy 0.5 1 30.75 28.700962 30.0\n"
      "curves_r2018 INSERT INNER\n",
      // The nested block's MTEXT, bottom left: its base line at 10.
      "INNER text 'Inner' 0 Standard 0.2 0 1.0 1.0 0.0\n"
      "INNER attdef NOTE 'first'\n",
      "embedded False",
      "kinds []",
  };
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

TEST_F(R12Blocks, AFileWithKindsWithoutStandInsIsRefusedAndAddsNothing) {
  struct Case {
    const char* source;
    const char* kinds;
  } cases[] = {
      {"plan_r2018.dxf", "HATCH"},          // in model space
      {"hatched_r2018.dxf", "HATCH, XLINE"},  // two blocks down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    auto d = open("plan_r12.dxf");
    const int blocks = d->Blocks().Count();
    auto e = errorOf([&] { d->ModelSpace().InsertBlock({0, 0, 0}, fixture(c.source), 1, 1, 1, 0); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), cad::kErrBadFile);
    EXPECT_NE(e->description().find(std::string(c.source) +
                                    ": the block holds entities that an R12 drawing cannot hold: " + c.kinds),
              std::string::npos)
        << e->description();
    EXPECT_EQ(d->Blocks().Count(), blocks);
    EXPECT_EQ(d->text(), readFile(fixture("plan_r12.dxf")));  // no block, layer, line type or style
  }
  // A later version holds them all.
  auto d = open("plan_r2000.dxf");
  auto ref = d->ModelSpace().InsertBlock({0, 0, 0}, fixture("hatched_r2018.dxf"), 1, 1, 1, 0);
  EXPECT_EQ(ref->get("Name").toText(), "hatched_r2018");
}

}  // namespace
}  // namespace cadtest
