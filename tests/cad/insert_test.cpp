// New entities: references with their attributes, lines, blocks from drawing files;
// what ezdxf reads back from the saved drawings.
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cad_test_support.h"

#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

constexpr double kPi = std::numbers::pi;
// The loops below ask the same of each plan, so all three must hold the block BORNE with its NUM
// and NEW attribute definitions.
const char* const kPlans[] = {"plan_r12.dxf", "plan_r2000.dxf", "plan_r2018.dxf"};

class Insert : public CadTest {};

TEST_F(Insert, ReferenceGetsTheDefinitionsAttributesTransformed) {
  for (const char* name : kPlans) {
    SCOPED_TRACE(name);
    auto d = open(name);
    // Must come before the insertion: the new reference takes the layer that is current when it is
    // made.
    d->setCurrentLayer("Text");
    // "borne": block names ignore letter case; Name gives the definition's spelling.
    auto ref = d->ModelSpace().InsertBlock({100, 0, 0}, "borne", 2, 2, 2, kPi / 2);
    EXPECT_EQ(ref->get("Name").toText(), "BORNE");
    EXPECT_EQ(ref->get("Layer").toText(), "Text");
    auto atts = attributesOf(ref);
    ASSERT_EQ(atts.size(), 2u);  // NUM and NEW, not the constant CONST
    EXPECT_EQ(atts[0]->get("TagString").toText(), "NUM");
    EXPECT_EQ(atts[0]->get("TextString").toText(), "001");
    EXPECT_EQ(atts[1]->get("TagString").toText(), "NEW");
    EXPECT_EQ(atts[1]->get("TextString").toText(), "N");
    // NUM stands at (1, 0) in the block: scaled by 2 and turned a quarter, (100, 2).
    const base::Point p = pointOf(atts[0]->get("InsertionPoint"));
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 2, 1e-9);
    // The text height follows the reference's scale and its rotation the reference's angle, not
    // just the insertion point.
    EXPECT_NEAR(atts[0]->get("Height").toDouble(), 1.0, 1e-12);
    EXPECT_NEAR(atts[0]->get("Rotation").toDouble(), kPi / 2, 1e-12);
    // Edited after the insertion, so that the script below shows the change reaching the saved
    // file instead of the definition's 001.
    atts[0]->set("TextString", base::Value("777"));
    auto line = d->ModelSpace().AddLine({0, 0, 0}, {3, 4, 0});
    EXPECT_EQ(line->get("ObjectName").toText(), "AcDbLine");
    EXPECT_DOUBLE_EQ(line->get("Length").toDouble(), 5);
    auto paper = d->PaperSpace().InsertBlock({1, 2, 0}, "ARBRE", 1, 1, 1, 0);

    // The plan's name is part of the file name, which keeps the three runs from overwriting each
    // other.
    const std::string path = saved(*d, std::string("insert_") + name);
    // Entities are looked up by the handles they had in memory, so saving must keep them. R12
    // entities carry no owner, hence the version test. The last part reads the raw code and value
    // pairs: the pair after $HANDSEED is the next free handle, so it must exceed every other
    // handle under code 5, and no two may be equal. The seed is itself a code 5 pair and is left
    // out by its index.
    const std::string out = ezdxf(path,
                                  "r = doc.entitydb['" + ref->handle() + "']\n"
                                  "print('ref', r.dxf.name, r.dxf.layer, r.dxf.xscale, round(r.dxf.rotation, 6), r.dxf.owner == msp.block_record_handle if doc.dxfversion > 'AC1009' else True)\n"
                                  "print('atts', [(a.dxf.tag, a.dxf.text, round(a.dxf.insert[0], 6), round(a.dxf.insert[1], 6)) for a in r.attribs])\n"
                                  "l = doc.entitydb['" + line->handle() + "']\n"
                                  "print('line', l.dxftype(), l.dxf.start, l.dxf.end)\n"
                                  "p = doc.entitydb['" + paper->handle() + "']\n"
                                  "print('paper', p.dxf.paperspace, p.get_layout().name)\n"
                                  "import re\n"
                                  "lines = open(sys.argv[1], errors='replace').read().splitlines()\n"
                                  "pairs = list(zip(lines[0::2], lines[1::2]))\n"
                                  "at = [v for c, v in pairs].index('$HANDSEED') + 1\n"
                                  "seed = int(pairs[at][1], 16)\n"
                                  "hs = [int(v, 16) for k, (c, v) in enumerate(pairs) if k != at and c.strip() == '5' and re.fullmatch('[0-9A-Fa-f]+', v.strip())]\n"
                                  "print('seed', max(hs) < seed, len(hs) == len(set(hs)))\n");
    EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
    // The angle goes in as radians, pi / 2, and is stored in degrees, 90.
    EXPECT_NE(out.find("ref BORNE Text 2.0 90.0 True"), std::string::npos) << out;
    // NEW at (106, 2) comes from (1, -3) in the block: scaled to (2, -6), turned a quarter to (6,
    // 2), then moved by 100.
    EXPECT_NE(out.find("atts [('NUM', '777', 100.0, 2.0), ('NEW', 'N', 106.0, 2.0)]"), std::string::npos) << out;
    EXPECT_NE(out.find("line LINE (0.0, 0.0, 0.0) (3.0, 4.0, 0.0)"), std::string::npos) << out;
    EXPECT_NE(out.find("paper 1 Layout1"), std::string::npos) << out;
    EXPECT_NE(out.find("seed True True"), std::string::npos) << out;
  }
}

// The handle of the block's attribute definition of that tag, from the saved text.
std::string attributeDefinition(cad::Drawing& d, const std::string& tag) {
  // Walks the DXF text as pairs of lines, a group code and its value, and remembers the current
  // entity's type and the last ATTDEF handle. The first definition with the tag wins, whatever
  // block it is in.
  std::istringstream in(d.text());
  std::string code, value, type, handle;
  while (std::getline(in, code) && std::getline(in, value)) {
    // Codes may be padded with spaces and lines may end in a carriage return. A blank line becomes
    // an empty string: the first erase clears it, and npos + 1 wraps to 0 in the second.
    const auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(" \r"));
      s.erase(s.find_last_not_of(" \r") + 1);
      return s;
    };
    code = trim(code);
    value = trim(value);
    if (code == "0") type = value;
    // Relies on the handle (code 5) coming before the tag (code 2) within the entity, so that it
    // is known when the tag matches.
    if (type == "ATTDEF" && code == "5") handle = value;
    if (type == "ATTDEF" && code == "2" && value == tag) return handle;
  }
  // Empty means that no definition has the tag; the caller asserts on this before using the
  // handle.
  return {};
}

TEST_F(Insert, ReferencesFollowChangesOfTheAttributeDefinitions) {
  for (const char* name : kPlans) {
    SCOPED_TRACE(name);
    auto d = open(name);
    // Made before the definition changes: it must keep its own copies, with the text 001 at x = 1,
    // while later references take the new values.
    auto before = d->ModelSpace().InsertBlock({0, 0, 0}, "BORNE", 1, 1, 1, 0);
    const std::string h = attributeDefinition(*d, "NUM");
    ASSERT_FALSE(h.empty());
    auto def = d->entityByHandle(h);
    ASSERT_TRUE(def);
    def->set("TextString", base::Value("042"));
    const std::vector<base::Value> at{base::Value(5.0), base::Value(0.0), base::Value(0.0)};
    def->set("InsertionPoint", base::Value(at));
    auto after = d->ModelSpace().InsertBlock({10, 0, 0}, "BORNE", 1, 1, 1, 0);
    auto first = attributesOf(before), second = attributesOf(after);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0]->get("TextString").toText(), "001");
    EXPECT_NEAR(pointOf(first[0]->get("InsertionPoint")).x, 1, 1e-12);
    EXPECT_EQ(second[0]->get("TextString").toText(), "042");
    // The insertion at x = 10 plus the definition's new x of 5.
    EXPECT_NEAR(pointOf(second[0]->get("InsertionPoint")).x, 15, 1e-12);
    EXPECT_EQ(second[1]->get("TextString").toText(), "N");
    // Erased, the definition gives no attribute any more.
    def->call("Delete", {});
    // Only NEW is left to copy. The constant CONST still gives no attribute.
    EXPECT_EQ(attributesOf(d->ModelSpace().InsertBlock({20, 0, 0}, "BORNE", 1, 1, 1, 0)).size(), 1u);
  }
}

TEST_F(Insert, UnknownBlockNameRaisesKeyNotFound) {
  auto d = open("plan_r2000.dxf");
  auto e = errorOf([&] { d->ModelSpace().InsertBlock({0, 0, 0}, "NOPE", 1, 1, 1, 0); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrKeyNotFound);
  EXPECT_EQ(d->text(), readFile(fixture("plan_r2000.dxf")));  // nothing added
}

TEST_F(Insert, BlockFromADrawingFileBringsWhatItUses) {
  for (const char* name : kPlans) {
    SCOPED_TRACE(name);
    auto d = open(name);
    // InsertBlock gets a path here instead of a block name. The file's content becomes a
    // definition called after the file without its extension.
    const std::string file = (fixtures() / "Poteau.dxf").string();
    auto ref = d->ModelSpace().InsertBlock({5, 5, 0}, file, 1, 1, 1, 0);
    EXPECT_EQ(ref->get("Name").toText(), "Poteau");
    bool listed = false;
    for (int i = 0; i < d->Blocks().Count(); ++i) listed |= d->Blocks().Item(i).Name == "Poteau";
    EXPECT_TRUE(listed);
    ref->call("Delete", {});  // a probe: the definition stays
    const std::string path = saved(*d, std::string("poteau_") + name);
    // The block's needs must come along, including indirect ones: the layer Poles brings its
    // linetype DASHED, and the nested reference brings the block CAP and keeps its own attribute
    // H. The last line counts references to Poteau, 0 after the deletion.
    const std::string out = ezdxf(path,
                                  "b = doc.blocks.get('Poteau')\n"
                                  "print('kinds', sorted(e.dxftype() for e in b))\n"
                                  "print('layer', doc.layers.get('Poles').dxf.linetype, 'DASHED' in doc.linetypes)\n"
                                  "print('style', 'Fancy' in doc.styles, 'CAP' in doc.blocks)\n"
                                  "cap = [e for e in b if e.dxftype() == 'INSERT'][0]\n"
                                  "print('cap', cap.dxf.name, [(a.dxf.tag, a.dxf.text) for a in cap.attribs])\n"
                                  "print('refs', len(msp.query('INSERT[name==\"Poteau\"]')))\n");
    EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
    EXPECT_NE(out.find("kinds ['CIRCLE', 'INSERT', 'TEXT']"), std::string::npos) << out;
    EXPECT_NE(out.find("layer DASHED True"), std::string::npos) << out;
    EXPECT_NE(out.find("style True True"), std::string::npos) << out;
    EXPECT_NE(out.find("cap CAP [('H', '15')]"), std::string::npos) << out;
    EXPECT_NE(out.find("refs 0"), std::string::npos) << out;
  }
}

TEST_F(Insert, BlocksFromFilesOfOtherVersionsReadBackCleanly) {
  // One older file goes into a newer drawing and one newer file into an older drawing, so entities
  // have to be written in the target's form both ways.
  struct Case {
    const char* target;
    const char* source;
    const char* kinds;  // of the new block, as ezdxf sorts them
  } cases[] = {
      {"plan_r2018.dxf", "plan_r12.dxf",
       "['ARC', 'CIRCLE', 'INSERT', 'INSERT', 'INSERT', 'INSERT', 'INSERT', 'LINE', 'POINT', 'POLYLINE', 'POLYLINE', 'TEXT']"},
      {"plan_r2000.dxf", "plan_r2018.dxf",
       "['ARC', 'CIRCLE', 'DIMENSION', 'ELLIPSE', 'HATCH', 'INSERT', 'INSERT', 'INSERT', 'INSERT', 'INSERT', 'LINE', 'LWPOLYLINE', 'MTEXT', 'POINT', 'POLYLINE', 'TEXT']"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " into " + c.target);
    auto d = open(c.target);
    // The copy's new name gives the block a name of its own, such as Other_plan_r12. Overwriting
    // lets the test run again over a scratch folder that still holds the file.
    const fs::path file = scratch() / (std::string("Other_") + c.source);
    fs::copy_file(fixture(c.source), file, fs::copy_options::overwrite_existing);
    const std::string block = file.stem().string();
    auto ref = d->ModelSpace().InsertBlock({0, 0, 0}, file.string(), 1, 1, 1, 0);
    EXPECT_EQ(ref->get("Name").toText(), block);
    const std::string path = saved(*d, "mixed_" + std::string(c.source) + "_" + c.target);
    // Sorting makes the order of entities irrelevant, and the expected text includes both
    // brackets, so an extra or a lost entity fails the check.
    const std::string out = ezdxf(path, "print('kinds', sorted(e.dxftype() for e in doc.blocks.get('" + block +
                                            "')))\nprint('walls', 'Walls' in doc.layers)\n");
    EXPECT_NE(out.find("errors 0"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("kinds ") + c.kinds), std::string::npos) << out;
    EXPECT_NE(out.find("walls True"), std::string::npos) << out;
  }
}

TEST_F(Insert, AnExistingBlockOfTheFilesNameIsKept) {
  auto d = open("plan_r2000.dxf");
  // A file whose base name is a block the drawing defines: the drawing's BORNE is used.
  const fs::path other = scratch() / "sub" / "borne.DXF";
  // The folder must exist before the copy, since copy_file does not create it. A subfolder also
  // shows that only the base name is compared with the blocks, not the path.
  fs::create_directories(other.parent_path());
  fs::copy_file(fixture("Poteau.dxf"), other, fs::copy_options::overwrite_existing);
  const int before = d->Blocks().Count();
  // The file holds Poteau's content, so loading it would show: the block count would grow or the
  // reference would lose BORNE's two attributes.
  auto ref = d->ModelSpace().InsertBlock({0, 0, 0}, other.string(), 1, 1, 1, 0);
  EXPECT_EQ(d->Blocks().Count(), before);
  EXPECT_EQ(ref->get("Name").toText(), "BORNE");
  EXPECT_EQ(attributesOf(ref).size(), 2u);
}

TEST_F(Insert, DrawingFilesThatCannotBeReadRaise) {
  auto d = open("plan_r2000.dxf");
  const fs::path dwg = scratch() / "Real.dwg";
  // The length is given because a string built from the literal alone would stop at the first
  // null: 6 characters and 6 nulls make 12.
  writeFile(dwg, std::string("AC1032\0\0\0\0\0\0", 12));
  auto e = errorOf([&] { d->ModelSpace().InsertBlock({0, 0, 0}, dwg.string(), 1, 1, 1, 0); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrBadFile);
  EXPECT_NE(e->description().find("Real.dwg: this is a DWG drawing, not DXF"), std::string::npos) << e->description();
  // A missing file has its own error number, so callers can tell it from a file that is there but
  // can't be read.
  e = errorOf([&] { d->ModelSpace().InsertBlock({0, 0, 0}, (scratch() / "missing.dwg").string(), 1, 1, 1, 0); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), base::err::kFileNotFound);
  // A handle that no entity has gives an empty result and does not raise.
  EXPECT_FALSE(d->entityByHandle("FFFFFF"));
  // Checked after both failures: neither may leave a trace in the drawing's text.
  EXPECT_EQ(d->text(), readFile(fixture("plan_r2000.dxf")));
}

TEST_F(Insert, AFileThatUsesABlockOfItsOwnNameRaisesAndAddsNothing) {
  // Poteau.dxf's model space holds a reference to CAP: as cap.dxf it would make CAP
  // reference itself.
  auto d = open("plan_r2000.dxf");
  // Lower case on purpose: the clash with the block CAP must be found although the letter case
  // differs.
  const fs::path file = scratch() / "loop" / "cap.dxf";
  fs::create_directories(file.parent_path());
  fs::copy_file(fixture("Poteau.dxf"), file, fs::copy_options::overwrite_existing);
  auto e = errorOf([&] { d->ModelSpace().InsertBlock({0, 0, 0}, file.string(), 1, 1, 1, 0); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), cad::kErrBadFile);
  EXPECT_NE(e->description().find("cap.dxf: the drawing uses a block of its own name 'cap'"), std::string::npos)
      << e->description();
  // The file's layer, style and linetype must not stay behind either, so the clash has to be
  // noticed before anything is added, or all of it taken back.
  EXPECT_EQ(d->text(), readFile(fixture("plan_r2000.dxf")));
}

}  // namespace
}  // namespace cadtest
