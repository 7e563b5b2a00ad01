// The event rules: handlers run inside the setter, once, and only on change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "fixture.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace {

// Sets control values from the program and compares the handler calls that result. The forms
// attach a handler to their controls that appends a line to a log, with the control's state as the
// handler sees it, so the log shows which events ran, in what order and whether the new value was
// already in place. Tests that need a fresh form per case build their own; the others use the one
// in EventsTest. Errors are caught with base::attempt, and the state is then read to see what the
// failed statement left.
struct fmEvents : ui::Form {
  fmEvents() : ui::Form(ui::FormDesign("fmEvents", "Events").client(6000, 4000)) {
    Check1.onClick = [this] { log.push_back("Check1_Click " + std::to_string(Check1.value())); };
    lst.onClick = [this] { log.push_back("lst_Click " + std::to_string(lst.listIndex())); };
    Combo1.onClick = [this] { log.push_back("Combo1_Click " + std::to_string(Combo1.listIndex())); };
    Combo1.onChange = [this] {
      log.push_back("Combo1_Change " + Combo1.text() + " " + std::to_string(Combo1.listIndex()));
    };
    // Both handlers of the drop-down list are logged, so a Change that should not run would show
    // up in the expected lists.
    cboList.onClick = [this] { log.push_back("cboList_Click " + cboList.text()); };
    cboList.onChange = [this] { log.push_back("cboList_Change"); };
    Text1.onChange = [this] { log.push_back("Text1_Change " + Text1.text()); };
    // The casts give the braced list a single element type, which the loop needs. Each list gets
    // a, b, c at indexes 0 to 2. The handlers are attached by now, yet filling leaves the log
    // empty, as the expected logs rely on.
    for (auto* l : {static_cast<ui::ListControl*>(&lst), static_cast<ui::ListControl*>(&Combo1), static_cast<ui::ListControl*>(&cboList)})
      for (const char* e : {"a", "b", "c"}) l->addItem(e);
  }
  ui::CheckBox Check1{*this, "Check1", {0, 0, 1000, 200}, "Check1"};
  ui::ListBox lst{*this, "lst", {0, 300, 1000, 1000}};
  ui::ComboBox Combo1{*this, "Combo1", {0, 1400, 1000, 300}};
  // As a drop-down list it takes only the text of an existing entry, whereas Combo1 accepts free
  // text.
  ui::ComboBox cboList{*this, "cboList", {0, 1800, 1000, 300}, "", ui::Design().dropDownList()};
  ui::TextBox Text1{*this, "Text1", {0, 2200, 1000, 300}};
  std::vector<std::string> log;
};

class EventsTest : public ToolkitTest {
 protected:
  // Built anew for each test, with an empty log and nothing selected in its lists.
  fmEvents f;
};

TEST_F(ToolkitTest, ProgramValueChangeRunsItsHandlerOnceAndOnlyOnChange) {
  struct Case {
    // Names the case in the failure message.
    const char* what;
    std::function<void(fmEvents&)> step;
    // The complete log after the step, so an extra event fails the case just as a missing one
    // does.
    std::vector<std::string> expected;
  };
  // The repeated setters check that an equal value is silent. Setting Combo1's index to 2 changes
  // its text to c but logs only a Click; setting its text to b moves the index to 1 and logs only
  // a Change, and zz, which matches no entry, gives -1.
  const std::vector<Case> cases = {
      {"check", [](fmEvents& f) { f.Check1.setValue(1); }, {"Check1_Click 1"}},
      {"check again", [](fmEvents& f) { f.Check1.setValue(1); f.Check1.setValue(1); }, {"Check1_Click 1"}},
      {"uncheck", [](fmEvents& f) { f.Check1.setValue(1); f.Check1.setValue(0); },
       {"Check1_Click 1", "Check1_Click 0"}},
      {"list index", [](fmEvents& f) { f.lst.setListIndex(1); f.lst.setListIndex(1); }, {"lst_Click 1"}},
      {"list to none", [](fmEvents& f) { f.lst.setListIndex(2); f.lst.setListIndex(-1); },
       {"lst_Click 2", "lst_Click -1"}},
      {"text", [](fmEvents& f) { f.Text1.setText("x"); f.Text1.setText("x"); }, {"Text1_Change x"}},
      {"combo index: text follows silently, no Change",
       [](fmEvents& f) { f.Combo1.setListIndex(2); }, {"Combo1_Click 2"}},
      {"editable combo text: index follows silently, then Change",
       [](fmEvents& f) { f.Combo1.setText("b"); f.Combo1.setText("zz"); },
       {"Combo1_Change b 1", "Combo1_Change zz -1"}},
      {"drop-down list text selects its entry",
       [](fmEvents& f) { f.cboList.setText("c"); f.cboList.setText("c"); }, {"cboList_Click c"}},
      {"maintenance runs nothing",
       [](fmEvents& f) { f.lst.addItem("d"); f.lst.removeItem(0); f.lst.clear(); f.Combo1.clear(); }, {}},
  };
  for (const auto& c : cases) {
    // A new form for each case keeps values and log lines from reaching the next one.
    fmEvents form;
    c.step(form);
    EXPECT_EQ(form.log, c.expected) << c.what;
  }
}

// With three entries the valid indexes are -1, for none, to 2; -2 and 3 are the nearest values
// outside.
TEST_F(EventsTest, IndexOutOfRangeRaises380AndChangesNothing) {
  f.lst.setListIndex(1);
  // Drops the line logged by the valid setting above, so that an empty log at the end speaks for
  // the refused ones alone.
  f.log.clear();
  for (int bad : {-2, 3, 99}) {
    auto e = base::attempt([&] { f.lst.setListIndex(bad); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 380);
  }
  EXPECT_EQ(f.lst.listIndex(), 1);
  EXPECT_TRUE(f.log.empty());
}

// The match is exact: B is refused although b exists, and so is the empty text. Entry b stays
// selected after each refusal.
TEST_F(EventsTest, DropDownListRefusesATextWithoutEntry) {
  f.cboList.setText("b");
  for (const char* text : {"", "B", "zz"}) {
    auto e = base::attempt([&] { f.cboList.setText(text); });
    ASSERT_TRUE(e) << text;
    EXPECT_EQ(e->number(), 383);
  }
  EXPECT_EQ(f.cboList.text(), "b");
  EXPECT_EQ(f.cboList.listIndex(), 1);
}

// choose() differs from setListIndex(): the second call on the same entry logs a Click again. The
// text goes from empty to b without a Change.
TEST_F(EventsTest, ChoosingAnEntryRunsClickEvenWhenSelectedAlreadyButNoChange) {
  f.Combo1.choose(1);
  f.Combo1.choose(1);
  EXPECT_EQ(f.Combo1.text(), "b");
  EXPECT_EQ(f.log, (std::vector<std::string>{"Combo1_Click 1", "Combo1_Click 1"}));
}

TEST_F(EventsTest, RemovingTheSelectionOrClearingLeavesNone) {
  f.Combo1.setListIndex(1);
  // Removes the selected entry b itself, which leaves no selection but does not touch the text.
  f.Combo1.removeItem(1);
  EXPECT_EQ(f.Combo1.listIndex(), -1);
  EXPECT_EQ(f.Combo1.text(), "b");  // the typed text of an editable combo stays
  f.Combo1.setListIndex(0);
  // Unlike removing an entry, clearing also empties the text.
  f.Combo1.clear();
  EXPECT_EQ(f.Combo1.listIndex(), -1);
  EXPECT_EQ(f.Combo1.text(), "");
  f.lst.setListIndex(2);
  // Removing a from a, b, c moves the selected c from index 2 to 1.
  f.lst.removeItem(0);
  EXPECT_EQ(f.lst.listIndex(), 1);  // the selection follows its entry
  EXPECT_EQ(f.lst.text(), "c");
}

// The value is stored before the handler runs and is not rolled back when the handler raises, so
// the caller gets error 13 and the text is boom all the same.
TEST_F(EventsTest, AHandlerErrorGoesUpToTheStatementThatSetTheValue) {
  f.Text1.onChange = [] { base::raise(13); };
  auto e = base::attempt([&] { f.Text1.setText("boom"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), 13);
  EXPECT_EQ(f.Text1.text(), "boom");
}

// Two option groups on one form: optA and optB sit on the form itself, optC and optD in Picture1,
// and each group starts with its first button chosen. A log line holds the clicked button's name
// and the values of all four in the order A to D, so the start would read 1010.
struct fmOptions : ui::Form {
  fmOptions() : ui::Form(ui::FormDesign("fmOptions", "Options").client(6000, 4000)) {
    // The button pointer is captured by value because the loop variable is gone by the time a
    // Click runs.
    for (auto* o : {&optA, &optB, &optC, &optD})
      o->onClick = [this, o] {
        std::string values;
        for (auto* p : {&optA, &optB, &optC, &optD}) values += p->value() ? '1' : '0';
        log.push_back(o->name() + " " + values);
      };
  }
  ui::OptionButton optA{*this, "optA", {0, 0, 1000, 200}, "A", ui::Design().chosen()};
  ui::OptionButton optB{*this, "optB", {0, 300, 1000, 200}, "B"};
  // Must be declared before optC and optD, which take it as their container when they are
  // constructed.
  ui::PictureBox Picture1{*this, "Picture1", {2000, 0, 2000, 2000}};
  ui::OptionButton optC{Picture1, "optC", {0, 0, 1000, 200}, "C", ui::Design().chosen()};
  ui::OptionButton optD{Picture1, "optD", {0, 300, 1000, 200}, "D"};
  std::vector<std::string> log;
};

// From 1010, choosing optB gives 0110 and then optD gives 0101. The old choice is already cleared
// when the Click runs, and the other group is untouched. Setting optD to false leaves its group
// with nothing chosen.
TEST_F(ToolkitTest, OptionGroupsAreExclusivePerContainerAndSetAllValuesBeforeTheClick) {
  fmOptions f;
  f.optB.setValue(true);  // the form's group only; all values set when optB's Click runs
  f.optB.setValue(true);  // chosen already: nothing
  f.optD.setValue(true);
  f.optD.setValue(false);  // setting false runs nothing
  EXPECT_EQ(f.log, (std::vector<std::string>{"optB 0110", "optD 0101"}));
  EXPECT_FALSE(f.optD.value());
  EXPECT_TRUE(f.optB.value());
}

// Case is ignored in the ordering, so Alpha, alpha and ALPHA count as equal and keep the order
// they were added in.
TEST_F(ToolkitTest, SortedListsInsertAfterEqualEntriesAndExplicitIndexesWin) {
  fmEvents host;
  ui::ListBox sorted{host, "sorted", {0, 0, 100, 100}, ui::Design().sortedList()};
  for (const char* e : {"beta", "Alpha", "alpha", "ALPHA", "gamma", "Beta"}) sorted.addItem(e);
  EXPECT_EQ(sorted.entries(),
            (std::vector<std::string>{"Alpha", "alpha", "ALPHA", "beta", "Beta", "gamma"}));
  // Beta was added last and went in after beta, at index 4.
  EXPECT_EQ(sorted.newIndex(), 4);
  // An explicit index bypasses the sorting: zz-first stays at 1, ahead of Alpha.
  sorted.addItem("<pick>", 0);
  sorted.addItem("zz-first", 1);
  EXPECT_EQ(sorted.list(0), "<pick>");
  EXPECT_EQ(sorted.list(1), "zz-first");
  EXPECT_EQ(sorted.listCount(), 8);
  // The eight entries occupy indexes 0 to 7, so 9 would leave a gap and raises error 5.
  auto e = base::attempt([&] { sorted.addItem("x", 9); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), 5);
}

}  // namespace
