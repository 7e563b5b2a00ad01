/*
 * Checks the block helpers: listing block names, inserting a probe reference, picking a reference
 * and browsing for a block file. The tests work on a real drawing, and scripted user answers stand
 * in for the picks and dialogs, whose prompts are read back from the transcript. Besides the
 * returned values, they check what a helper leaves behind in the drawing, namely selection sets,
 * references and definitions. One test wraps the drawing so that its block table raises partway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acad/acad.h"
#include "acad/mFunc.h"
#include "acad/mGlobals.h"
#include "base/compare.h"
#include "base/error.h"
#include "platform/cad/drawing.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/form.h"
#include "support/system_test.h"

namespace {

const std::string kFixtures = QUILL_SOURCE_DIR "/tests/acad/fixtures";

using system_test::Names;

// A block table whose entry `failAt` raises, over a real drawing's table.
class FailingBlocks : public cad::Blocks {
 public:
  FailingBlocks(cad::Blocks& inner, int failAt) : inner_(inner), failAt_(failAt) {}
  int Count() const override { return inner_.Count(); }
  cad::BlockEntry Item(int index) const override {
    if (index == failAt_) base::raise(base::err::kInvalidCall, "block table unreadable");
    return inner_.Item(index);
  }

 private:
  // Held by reference, so the table must outlive this wrapper; FailingDocument ensures that by
  // keeping the drawing that owns it.
  cad::Blocks& inner_;
  int failAt_;
};

// The drawing, but for the block table.
class FailingDocument : public cad::Document {
 public:
  FailingDocument(cad::DrawingPtr drawing, int failAt)
      : drawing_(std::move(drawing)), blocks_(drawing_->Blocks(), failAt) {}
  cad::Space& ModelSpace() override { return drawing_->ModelSpace(); }
  cad::Blocks& Blocks() override { return blocks_; }
  cad::SelectionSets& SelectionSets() override { return drawing_->SelectionSets(); }
  cad::Utility& Utility() override { return drawing_->Utility(); }
  cad::Application& Application() override { return drawing_->Application(); }

 private:
  // Must stay declared before blocks_: members are initialised in declaration order, and blocks_
  // is built from drawing_, the parameter having already been moved from.
  cad::DrawingPtr drawing_;
  FailingBlocks blocks_;
};

class BrowseForm : public ui::Form {
 public:
  BrowseForm() : ui::Form(ui::FormDesign("fmBrowse", "Browse")), CommonDialog1(*this, "CommonDialog1") {}
  ui::CommonDialog CommonDialog1;
};

class BlockHelpersTest : public system_test::SystemTest {
 protected:
  BlockHelpersTest() : SystemTest(kFixtures, "blocks.dxf") {}

  // How many entities of the drawing (model space and layouts) the filter selects.
  int Selected(const cad::Filter& filter) {
    // This function hides the base one of the same name, so the call is qualified; without that it
    // would call itself. The cast lets the tests compare the count with plain int values.
    return static_cast<int>(SystemTest::Selected(filter).size());
  }
};

TEST_F(BlockHelpersTest, BlockNamesSkipLayoutsAndExternalReferencesInTableOrder) {
  // The anonymous block *U1 is kept, so a leading asterisk alone does not exclude an entry.
  EXPECT_EQ(acad::GetBlockNames(), (Names{"Borne", "Arbre", "Jamais", "*U1"}));
}

TEST_F(BlockHelpersTest, InsertedBlockNamesLeaveOutBlocksNeverInserted) {
  // Arbre is referenced only in the layout: a selection of all finds it there.
  EXPECT_EQ(acad::GetInsertedBlockNames(), (Names{"Borne", "Arbre", "*U1"}));
}

TEST_F(BlockHelpersTest, OnlyLayoutsAndExternalReferencesGiveNullNotEmptyLists) {
  Load("layouts.dxf");
  EXPECT_EQ(acad::GetBlockNames(), std::nullopt);
  EXPECT_EQ(acad::GetInsertedBlockNames(), std::nullopt);
  // The null result must not leave a temporary set in the drawing either.
  EXPECT_TRUE(SetNames().empty());
}

TEST_F(BlockHelpersTest, InsertedBlockNamesLeaveNoTemporarySet) {
  drawing_->SelectionSets().Add("SS1");
  acad::GetInsertedBlockNames();
  EXPECT_EQ(SetNames(), (Names{"SS1"}));
}

TEST_F(BlockHelpersTest, TemporarySetLeftBehindIsReplaced) {
  auto left = drawing_->SelectionSets().Add("sTemp");
  // The leftover set is filled first, so the test covers a name clash with a set that has
  // contents, not just an empty one.
  left->Select(5, cad::Filter{});
  EXPECT_EQ(acad::GetInsertedBlockNames(), (Names{"Borne", "Arbre", "*U1"}));
  EXPECT_TRUE(SetNames().empty());
}

TEST_F(BlockHelpersTest, TemporarySetIsDeletedWhenTheSearchFails) {
  // Index 3 is within the table, which holds at least the four blocks listed above, so a walk over
  // the entries reaches the failing one.
  acad::globals().AcadDoc = std::make_shared<FailingDocument>(drawing_, 3);
  try {
    acad::GetInsertedBlockNames();
    FAIL() << "the failing block table should have raised";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kInvalidCall);
  }
  // The error has reached the caller, yet no set remains: cleanup has to happen on the raising
  // path as well as on normal return.
  EXPECT_TRUE(SetNames().empty());
  // And the next search works.
  acad::globals().AcadDoc = drawing_;
  EXPECT_EQ(acad::GetInsertedBlockNames(), (Names{"Borne", "Arbre", "*U1"}));
}

TEST_F(BlockHelpersTest, ProbeOfAnEmptyNameInsertsNothing) {
  // Compared with a count taken beforehand, so the check does not depend on how many entities the
  // fixture holds.
  const int before = Selected(cad::Filter{});
  EXPECT_EQ(acad::InsertProbeBlock(""), nullptr);
  EXPECT_EQ(Selected(cad::Filter{}), before);
}

TEST_F(BlockHelpersTest, ProbeIsAtTheOriginWithUnitScalesAndDefaultTexts) {
  auto probe = acad::InsertProbeBlock("Borne");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(acad::ObjectName(probe), "AcDbBlockReference");
  EXPECT_EQ(acad::Name(probe), "Borne");
  EXPECT_EQ(acad::InsertionPoint(probe), (acad::Point{0, 0, 0}));
  EXPECT_EQ(acad::XScaleFactor(probe), 1);
  EXPECT_EQ(acad::YScaleFactor(probe), 1);
  EXPECT_EQ(acad::ZScaleFactor(probe), 1);
  EXPECT_EQ(acad::Rotation(probe), 0);
  auto atts = acad::GetAttributes(probe);
  // An ASSERT, because the indexing below would read past the end of a shorter list.
  ASSERT_EQ(atts.size(), 2u);
  EXPECT_EQ(acad::TagString(atts[0]), "NUM");
  EXPECT_EQ(acad::TextString(atts[0]), "n?");
  EXPECT_EQ(acad::TagString(atts[1]), "TYPE");
  EXPECT_EQ(acad::TextString(atts[1]), "t?");
  acad::Delete(probe);
  // The fixture's own two references remain; a probe that survived Delete would make it 3.
  EXPECT_EQ(Selected(acad::BlockFilter("Borne")), 2);
}

TEST_F(BlockHelpersTest, ProbeOfAnUndefinedBlockRaisesTheEngineError) {
  try {
    acad::InsertProbeBlock("Nulle part");
    FAIL() << "an undefined block should raise";
  } catch (const base::Error& e) {
    // Unlike an empty name, which gives a null pointer, an unknown name raises, so callers have to
    // handle both outcomes.
    EXPECT_EQ(e.number(), cad::kErrKeyNotFound);
  }
}

TEST_F(BlockHelpersTest, EscAtPickShowsTheMessageOkAsksAgainCancelGivesNull) {
  // Two rounds: the first cancel brings up the message and OK asks for a pick again; the second
  // cancel brings it up once more and Cancel ends with null. The transcript therefore alternates
  // prompt and message twice.
  Script("cancel\nanswer OK\ncancel\nanswer Cancel\n");
  EXPECT_EQ(acad::PickBlockReference("Choisir :"), nullptr);
  const std::string box =
      "message \"Tarnwickstole: Selection de bloc\" exclamation OKCancel "
      "\"L'objet selectionné n'est pas un bloc.\"";
  EXPECT_EQ(TranscriptLines(), (Names{"prompt entity \"Choisir :\"", box,
                                      "prompt entity \"Choisir :\"", box}));
}

TEST_F(BlockHelpersTest, PickAsksUntilABlockReferenceIsPicked) {
  // The line, then a miss, then the circle of the first Borne reference.
  Script("pick 2.5,0\nanswer OK\npick 100,100\nanswer OK\npick 10.5,10\n");
  auto picked = acad::PickBlockReference("Choisir :");
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(acad::Name(picked), "Borne");
  // The pick was at 10.5,10 but the reference sits at 10,10, which shows that the result is the
  // entity found and not the picked point.
  EXPECT_EQ(acad::InsertionPoint(picked), (acad::Point{10, 10, 0}));
}

TEST_F(BlockHelpersTest, BrowseDefinesTheBlockOfTheFileAndLeavesNoReference) {
  Script("file \"Repère A.dwg\"\n");
  BrowseForm form;
  // An earlier file name is set on purpose: the expected transcript shows no trace of it, so a
  // previous choice is not offered again.
  form.CommonDialog1.setFileName("earlier.dwg");
  EXPECT_EQ(acad::BrowseBlockFile(form.CommonDialog1, "/tmp/blocs", "Bloc"), "Repère A");
  EXPECT_EQ(TranscriptLines(),
            (Names{"file open \"Bloc\" \"Dessin bloc AutoCAD (*.dwg)|*.dwg\" \"\""}));
  EXPECT_EQ(form.CommonDialog1.flags(), 4);
  EXPECT_EQ(form.CommonDialog1.initDir(), "/tmp/blocs");
  // The new definition comes last because names are listed in table order.
  EXPECT_EQ(acad::GetBlockNames(), (Names{"Borne", "Arbre", "Jamais", "*U1", "Repère A"}));
  // Zero references but a listed definition: the drawing gains the block without any visible
  // insertion.
  EXPECT_EQ(Selected(acad::BlockFilter("Repère A")), 0);
  // The definition holds the file's attribute definition.
  auto probe = acad::InsertProbeBlock("Repère A");
  auto atts = acad::GetAttributes(probe);
  ASSERT_EQ(atts.size(), 1u);
  EXPECT_EQ(acad::TagString(atts[0]), "REF");
  acad::Delete(probe);
}

TEST_F(BlockHelpersTest, CancelledBrowseReturnsEmptyAndChangesNothing) {
  Script("cancel\n");
  BrowseForm form;
  EXPECT_EQ(acad::BrowseBlockFile(form.CommonDialog1, "", ""), "");
  EXPECT_EQ(acad::GetBlockNames(), (Names{"Borne", "Arbre", "Jamais", "*U1"}));
}

TEST_F(BlockHelpersTest, FileThatCannotBeInsertedStillGivesItsBaseName) {
  Script("file \"Absent.dwg\"\n");
  BrowseForm form;
  // A non-empty result does not prove that the block exists: "Absent" is returned although the
  // table below is unchanged. Probing such a name raises, as for any undefined block.
  EXPECT_EQ(acad::BrowseBlockFile(form.CommonDialog1, "", ""), "Absent");
  EXPECT_EQ(acad::GetBlockNames(), (Names{"Borne", "Arbre", "Jamais", "*U1"}));
}

TEST(AcadMembers, NoDocumentRaisesObjectNotSet) {
  // A plain TEST without the fixture, so no drawing is loaded and AcadDoc stays unset in this
  // scope.
  base::ThreadScope scope;
  try {
    acad::ModelSpace();
    FAIL() << "no document is set";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kObjectNotSet);
  }
}

TEST(AcadMembers, BlockFilterIsEntityThenTheNameUnchanged) {
  const auto f = acad::BlockFilter("A*[b]");
  // Codes and values pair up by index: 100, the DXF subclass marker, goes with AcDbEntity, and 2,
  // the name, with the block name.
  EXPECT_EQ(f.codes, (std::vector<std::int16_t>{100, 2}));
  ASSERT_EQ(f.values.size(), 2u);
  EXPECT_EQ(f.values[0].toText(), "AcDbEntity");
  // The characters * [ ] are wildcards in AutoCAD filters and are passed on unescaped, so a name
  // containing them acts as a pattern.
  EXPECT_EQ(f.values[1].toText(), "A*[b]");
}

}  // namespace
