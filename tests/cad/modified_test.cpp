// Whether a drawing changed since its load: what decides an in-place save.
#include <functional>

#include "cad_test_support.h"

#include "base/value.h"
#include "platform/cad/object_model.h"

namespace cadtest {
namespace {

class Modified : public CadTest {};

// An R12 drawing whose entities carry no handles: the load gives them some.
const char kNoHandles[] =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$HANDLING\n1\n1\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
    "0\nENDSEC\n0\nEOF\n";

TEST_F(Modified, LoadingReadingAndSelectingChangeNothing) {
  for (const char* name : {"plan_r12.dxf", "plan_r2000.dxf", "plan_r2018.dxf"}) {
    SCOPED_TRACE(name);
    auto d = open(name);
    for (int i = 0; i < d->Blocks().Count(); ++i) (void)d->Blocks().Item(i);
    auto set = d->SelectionSets().Add("ALL");
    set->Select(5, {});
    // Guards the read of Item(0) below, which needs at least one entity.
    ASSERT_GT(set->Count(), 0);
    (void)set->Item(0)->get("Layer");
    EXPECT_FALSE(d->modified());
  }
  auto bare = cad::Drawing::fromText(kNoHandles, "bare.dxf");
  EXPECT_FALSE(bare->modified());  // handles given while loading
}

TEST_F(Modified, EveryKindOfChangeCounts) {
  using Change = std::function<void(cad::Drawing&, const cad::EntityPtr& first)>;
  const std::pair<const char*, Change> cases[] = {
      {"a line added", [](cad::Drawing& d, const cad::EntityPtr&) { d.ModelSpace().AddLine({0, 0, 0}, {1, 0, 0}); }},
      {"a reference inserted and deleted",
       [](cad::Drawing& d, const cad::EntityPtr&) {
         // The drawing ends up without the new reference, yet it still counts as modified: the
         // flag records that a change took place and does not compare contents.
         d.ModelSpace().InsertBlock({0, 0, 0}, "BORNE", 1, 1, 1, 0)->call("Delete", {});
       }},
      {"an entity's member set", [](cad::Drawing&, const cad::EntityPtr& e) { e->set("Layer", base::Value("Text")); }},
      {"an entity deleted", [](cad::Drawing&, const cad::EntityPtr& e) { e->call("Delete", {}); }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    // Every case opens its own drawing, because a flag raised by one change would hide a later one
    // that fails to raise it.
    auto d = open("plan_r2000.dxf");
    auto set = d->SelectionSets().Add("ALL");
    set->Select(5, {});
    ASSERT_GT(set->Count(), 0);
    // The selection comes first and by itself leaves the flag down, as the test above shows, so
    // what is seen afterwards is due to the change alone.
    change(*d, set->Item(0));
    EXPECT_TRUE(d->modified());
  }
}

TEST_F(Modified, ABlockFromAFileCountsAndAFailedOneDoesNot) {
  auto d = open("plan_r2000.dxf");
  // The failing call has to precede the successful one: once the flag is up, nothing would show
  // whether the failure had raised it.
  auto e = errorOf([&] { d->ModelSpace().InsertBlock({0, 0, 0}, "NOPE", 1, 1, 1, 0); });
  ASSERT_TRUE(e);
  EXPECT_FALSE(d->modified());
  d->ModelSpace().InsertBlock({0, 0, 0}, fixture("Poteau.dxf"), 1, 1, 1, 0);
  EXPECT_TRUE(d->modified());
}

}  // namespace
}  // namespace cadtest
