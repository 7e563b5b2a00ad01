/*
 * Pins how acad::SelectComboItem picks a list entry by its text. The fixture builds a form with a
 * combo box and a list box whose click handlers log the list index at the moment of each click. A
 * test fills a control, calls the function, then checks both the final index and the log, so an
 * extra or missing click fails even when the final selection is right.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acad/mFunc.h"
#include "base/thread_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace {

class ListsForm : public ui::Form {
 public:
  ListsForm()
      : ui::Form(ui::FormDesign("fmLists", "Lists")),
        Combo1(*this, "Combo1", {0, 0, 2000, 315}),
        List1(*this, "List1", {0, 400, 2000, 1500}) {
    Combo1.onClick = [this] { comboClicks.push_back(Combo1.listIndex()); };
    List1.onClick = [this] { listClicks.push_back(List1.listIndex()); };
  }
  ui::ComboBox Combo1;
  ui::ListBox List1;
  std::vector<int> comboClicks;
  std::vector<int> listClicks;
};

void fill(ui::ListControl& list, const std::vector<std::string>& entries) {
  for (const auto& e : entries) list.addItem(e);
}

class SelectComboItemTest : public ::testing::Test {
 protected:
  // Declared before the form, so the thread state exists while the controls are built and is still
  // there when they are destroyed.
  base::ThreadScope scope;
  ListsForm form;
};

// The search does not stop at the first match: entries 0 and 2 are each selected in turn, which
// gives two clicks and leaves index 2.
TEST_F(SelectComboItemTest, LastEqualEntryStaysSelectedEachMatchClicking) {
  fill(form.Combo1, {"Repère", "Borne", "Repère", "Arbre"});
  acad::SelectComboItem(form.Combo1, "Repère");
  EXPECT_EQ(form.Combo1.listIndex(), 2);
  EXPECT_EQ(form.comboClicks, (std::vector<int>{0, 2}));
  EXPECT_EQ(form.Combo1.text(), "Repère");
}

TEST_F(SelectComboItemTest, CaseOnlyDifferenceSelectsNothing) {
  fill(form.Combo1, {"Repère", "Borne"});
  form.Combo1.setListIndex(1);
  // The setup selection of index 1 also clicks, so the log is emptied to leave only what the call
  // under test adds.
  form.comboClicks.clear();
  acad::SelectComboItem(form.Combo1, "borne");
  // With no exact match the old selection is dropped, and going from 1 to -1 counts as one click.
  EXPECT_EQ(form.Combo1.listIndex(), -1);
  EXPECT_EQ(form.comboClicks, (std::vector<int>{-1}));
}

TEST_F(SelectComboItemTest, EntryAlreadySelectedRunsNoClick) {
  fill(form.List1, {"A", "B"});
  form.List1.setListIndex(1);
  form.listClicks.clear();
  acad::SelectComboItem(form.List1, "B");
  EXPECT_EQ(form.List1.listIndex(), 1);
  EXPECT_TRUE(form.listClicks.empty());
}

TEST_F(SelectComboItemTest, WorksOnListBoxes) {
  fill(form.List1, {"A", "B", "A"});
  acad::SelectComboItem(form.List1, "A");
  EXPECT_EQ(form.List1.listIndex(), 2);
  EXPECT_EQ(form.List1.text(), "A");
  acad::SelectComboItem(form.List1, "C");
  EXPECT_EQ(form.List1.listIndex(), -1);
  EXPECT_EQ(form.listClicks, (std::vector<int>{0, 2, -1}));
}

// The index is already -1, so nothing changes and no click runs.
TEST_F(SelectComboItemTest, EmptyListSelectsNothing) {
  acad::SelectComboItem(form.Combo1, "");
  EXPECT_EQ(form.Combo1.listIndex(), -1);
  EXPECT_TRUE(form.comboClicks.empty());
}

}  // namespace
