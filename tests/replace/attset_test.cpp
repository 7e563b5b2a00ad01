// The attribute mapping dialog.
#include <string>
#include <vector>

#include "platform/ui/view.h"
#include "replace_fixture.h"

namespace replace_test {
namespace {

// Source S has NUM, DATE, NUM; destination D has REF, DATE.
class AttSetTest : public ReplaceTest {
 protected:
  // This single reference of S is the one counted later, when a test checks that the dialog left
  // no others behind.
  AttSetTest() { Insert({"S", {0, 0, 0}}); }

  // OKButton leaves the form loaded, so the tests can read its controls after the script has
  // ended.
  fmAttSet& Mapping() { return ui::instance<fmAttSet>(); }

  // Writes each row as source>destination, so "NUM>" is a row without a destination. Rows count
  // from 1, and sub-item 1 is the second column.
  Names Rows() {
    Names rows;
    for (int r = 1; r <= Mapping().ListView1.rowCount(); ++r)
      rows.push_back(Mapping().ListView1.row(r).text() + ">" + Mapping().ListView1.row(r).subItem(1));
    return rows;
  }

  // Picks D as the replacement, ticks the attribute option and opens the mapping dialog. A script
  // that starts with this must then leave two dialogs: the mapping first, the replacement after
  // it.
  static constexpr const char* kOpen = "choose CboBlocReplacer D\ncheck ChkAttSet\nclick BtnAttSet\n";
};

TEST_F(AttSetTest, DesignAndColumnWidths) {
  // The script has to open the dialog once before its properties are read.
  Run(std::string(kOpen) + "click OKButton\nclick BtnClose\n");
  const fmAttSet& f = Mapping();
  EXPECT_EQ(f.caption(), "Tarnwickstole 1.0 : Paramètres de transcription des valeurs d'attributs");
  EXPECT_EQ(f.tag(), "003");
  EXPECT_EQ(f.helpContextID(), 100300);
  EXPECT_EQ(f.scaleWidth(), 7110);
  EXPECT_EQ(f.scaleHeight(), 4260);
  EXPECT_EQ(f.closeBox(), ui::CloseBox::Release);
  // An empty container means that the control sits directly on the form. The rows are in the order
  // in which the form lists its controls, as the loop below pairs them by index.
  struct Row {
    const char* name;
    const char* container;
    double left, top, width, height;
    int tab;
    bool visible;
  };
  const Row rows[] = {
      {"Frame1", "", 180, 120, 6735, 3495, 1, true},
      {"ListView1", "", 360, 420, 6375, 2595, 3, true},
      {"Label3", "Frame1", 180, 3000, 2655, 255, 4, true},
      {"Combo2", "Frame1", 3300, 3000, 3255, 315, 2, true},
      {"OKButton", "", 5160, 3720, 1755, 375, 0, true},
      {"Label1", "", 180, 3720, 915, 375, 6, false},
      {"Label2", "", 2520, 3780, 735, 315, 5, false},
  };
  // The counts must agree before the loop uses one index for both lists.
  ASSERT_EQ(f.controls().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const ui::Control& c = *f.controls()[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(c.name(), rows[i].name);
    EXPECT_EQ(c.container() ? c.container()->name() : "", rows[i].container);
    EXPECT_EQ(c.left(), rows[i].left);
    EXPECT_EQ(c.top(), rows[i].top);
    EXPECT_EQ(c.width(), rows[i].width);
    EXPECT_EQ(c.height(), rows[i].height);
    EXPECT_EQ(c.tabIndex(), rows[i].tab);
    EXPECT_EQ(c.visible(), rows[i].visible);
  }
  EXPECT_EQ(f.Combo2.style(), ui::ComboStyle::DropDownList);
  EXPECT_EQ(f.ListView1.view(), ui::ListViewMode::Report);
  EXPECT_FALSE(f.ListView1.hideSelection());
  ASSERT_EQ(f.ListView1.columnCount(), 2);
  EXPECT_EQ(f.ListView1.column(1).text, "Attribut dans le bloc source");
  EXPECT_EQ(f.ListView1.column(2).text, "Attribut dans le bloc de destination");
  // Both columns come to half of the list's width less 100: (6375 - 100) / 2 = 3137.5.
  EXPECT_EQ(f.ListView1.column(1).width, 3137.5);
  EXPECT_EQ(f.ListView1.column(2).width, 3137.5);
}

// NUM occurs twice in S and keeps two rows, so rows stand for attributes by position and not by
// name. The tags of D come as REF, DATE and are offered sorted.
TEST_F(AttSetTest, RowsFollowTheSourceAndTheListHoldsTheDestinationTagsSorted) {
  Run(std::string(kOpen) + "click OKButton\nclick BtnClose\n");
  EXPECT_EQ(Rows(), (Names{"NUM>", "DATE>", "NUM>"}));
  EXPECT_EQ(Mapping().Combo2.entries(), (Names{"DATE", "REF"}));
  EXPECT_EQ(Mapping().Label1.caption(), "S");
  EXPECT_EQ(Mapping().Label2.caption(), "D");
  // The probes are gone.
  EXPECT_EQ(Selected("S").size(), 1u);
  EXPECT_TRUE(Selected("D").empty());
}

// The second opening clicks row 2 and then row 1, so that Combo2 has to be filled from the row and
// cannot just keep its old text. The look command puts the rows in the output that Has searches.
TEST_F(AttSetTest, TheMappingOfAPairIsShownAgainForTheSamePair) {
  Run(std::string(kOpen) + "row ListView1 1\nchoose Combo2 REF\nclick OKButton\n"
      "click BtnAttSet\nrow ListView1 2\nrow ListView1 1\nlook\nclick OKButton\nclick BtnClose\n");
  EXPECT_EQ(Rows(), (Names{"NUM>REF", "DATE>", "NUM>"}));
  EXPECT_EQ(Mapping().Combo2.text(), "REF");
  EXPECT_TRUE(Has("row 1 \"NUM\" \"REF\""));
}

// Clearing the choice for row 2 must not be taken as an edit: row 1 keeps REF and row 2 stays
// empty.
TEST_F(AttSetTest, ClickingARowWithoutDestinationLeavesNoEntrySelected) {
  Run(std::string(kOpen) + "row ListView1 1\nchoose Combo2 REF\nrow ListView1 2\nclick OKButton\n"
      "click BtnClose\n");
  EXPECT_EQ(Mapping().Combo2.listIndex(), -1);
  EXPECT_EQ(Rows(), (Names{"NUM>REF", "DATE>", "NUM>"}));
}

TEST_F(AttSetTest, ChoosingADestinationWithNoRowSelectedChangesNothing) {
  Run(std::string(kOpen) + "choose Combo2 DATE\nclick OKButton\nclick BtnClose\n");
  EXPECT_EQ(Rows(), (Names{"NUM>", "DATE>", "NUM>"}));
}

// Row 1 is selected when the edit of row 2 is tried. The attempt leaves the text alone but moves
// Combo2 to row 2's destination. The direct call at the end shows that the refusal does not depend
// on the script.
TEST_F(AttSetTest, EditingARowInPlaceIsRefused) {
  Run(std::string(kOpen) + "row ListView1 2\nchoose Combo2 DATE\nrow ListView1 1\nedit ListView1 2\n"
      "click OKButton\nclick BtnClose\n");
  EXPECT_EQ(Rows(), (Names{"NUM>", "DATE>DATE", "NUM>"}));
  EXPECT_EQ(Mapping().Combo2.text(), "DATE");  // shown as for a click on row 2
  EXPECT_FALSE(Mapping().ListView1.startEdit(3));
}

struct RebuildCase {
  const char* change;  // what happens in fmReplace before the dialog opens again
  Names rows;
};

// Each case maps NUM to REF for S and D, applies its change and opens the dialog again. The last
// case changes nothing and shows that REF stays when the pair is the same, so the empty rows of
// the others come from the change.
TEST_F(AttSetTest, AnotherPairRebuildsTheRows) {
  const RebuildCase cases[] = {
      {"choose CboBlocReplacer B\n", {"NUM>", "DATE>", "NUM>"}},
      // Letter case alone makes another pair.
      {"type CboBlocReplacer d\n", {"NUM>", "DATE>", "NUM>"}},
      {"", {"NUM>REF", "DATE>", "NUM>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // Both forms are dropped so that no mapping from the case before is still there when the next
    // one starts.
    ui::release<fmReplace>();
    ui::release<fmAttSet>();
    Run(std::string(kOpen) + "row ListView1 1\nchoose Combo2 REF\nclick OKButton\n" + c.change +
        "click BtnAttSet\nclick OKButton\nclick BtnClose\n");
    EXPECT_EQ(Rows(), c.rows);
  }
}

// The first script leaves the mapping by its close box instead of OKButton, which releases the
// form and the REF choice with it.
TEST_F(AttSetTest, TheCloseBoxDiscardsTheMapping) {
  Run(std::string(kOpen) + "row ListView1 1\nchoose Combo2 REF\nclose\nclick BtnClose\n");
  EXPECT_FALSE(ui::exists<fmAttSet>());
  // This script does not name D or ChkAttSet again, so it relies on the replacement dialog still
  // holding them.
  Run("choose lstDestination S\nclick BtnAttSet\nclick OKButton\nclick BtnClose\n");
  EXPECT_EQ(Rows(), (Names{"NUM>", "DATE>", "NUM>"}));
}

// The mapping belongs to its own form, so releasing the form that opened it must leave the rows as
// they were.
TEST_F(AttSetTest, TheMappingOutlivesTheReplacementDialog) {
  Run(std::string(kOpen) + "row ListView1 1\nchoose Combo2 REF\nclick OKButton\nclick BtnClose\n");
  ui::release<fmReplace>();  // what the end of a public object does
  ASSERT_TRUE(ui::exists<fmAttSet>());
  EXPECT_EQ(Rows(), (Names{"NUM>REF", "DATE>", "NUM>"}));
}

}  // namespace
}  // namespace replace_test
