// The look lines, list views and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/error.h"
#include "fixture.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/view.h"

namespace {

// Brings together the cases a view must tell apart: quotes and a tab to escape, a disabled and a
// hidden control, one placed outside its frame, and a list with a selected row.
struct fmLook : ui::Form {
  fmLook() : ui::Form(ui::FormDesign("fmLook", "Tarnwickstole 1.0 : \"Look\"").client(6000, 4000).at(100, 200)) {
    cboMode.addItem("Saisie manuel");
    cboMode.addItem("Longueur");
    // List entries count from 0, so this picks "Longueur". The rows and sub-items below count from
    // 1.
    cboMode.setListIndex(1);
    ListView1.addColumn("Attribut", 945);
    ListView1.addColumn("Valeur", 2205.5);
    ListView1.addRow("Attribut 1").setSubItem(1, "a\tb");
    ListView1.addRow("Attribut 2");
    ListView1.row(2).setSelected(true);
    Text1.setToolTipText("Format de l'attribut");
    CommonDialog1.setFileName("C:\\blocs\\a.dwg");  // neither caption nor text: not shown
  }
  ui::Frame Frame1{*this, "Frame1", {180, 540, 5000, 3000}, "Valeurs"};
  ui::TextBox Text1{Frame1, "Text1", {1860, 2640, 1875, 315}, "2,5", ui::Design().disabled()};
  ui::ComboBox cboMode{Frame1, "cboMode", {3900, 2640, 900, 315}, "", ui::Design().dropDownList()};
  ui::CheckBox Check1{*this, "Check1", {0, 0, 1000, 200}, "Check1", ui::Design().checked().hidden()};
  // Its top of 5000 lies past the frame's height of 3000. It is not designed hidden, yet it counts
  // as hidden because it falls outside its container.
  ui::OptionButton Option1{Frame1, "Option1", {100, 5000, 1000, 200}, "below the frame", ui::Design().chosen()};
  ui::ListView ListView1{Frame1, "ListView1", {180, 300, 4000, 2000}};
  // Given by its two end points, but reported as place and size: 3300 - 60 = 3240 wide and 0 high.
  ui::Line Line1{*this, "Line1", 60, 720, 3300, 720};
  ui::CommonDialog CommonDialog1{*this, "CommonDialog1"};
};

// The form has not been shown, so the focus is "none". Controls inside Frame1 are listed at the
// same level as the frame, with places measured from it.
TEST_F(ToolkitTest, LookLinesGiveTheFormAndEveryControlInCreationOrder) {
  fmLook f;
  f.setMousePointer(ui::MousePointer::Busy);
  EXPECT_EQ(ui::lookLines(f),
            (std::vector<std::string>{
                // Long lines are split in two.  NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                "look fmLook \"Tarnwickstole 1.0 : \\\"Look\\\"\" at 100 200 6090 4480 focus none "
                "pointer busy",
                "  Frame1 frame visible enabled at 180 540 5000 3000 \"Valeurs\"",
                "  Text1 textbox visible disabled at 1860 2640 1875 315 \"2,5\" tip \"Format de "
                "l'attribut\"",
                "  cboMode dropdownlist visible enabled at 3900 2640 900 315 \"Longueur\" index 1 "
                "entries \"Saisie manuel\" \"Longueur\"",
                "  Check1 checkbox hidden enabled at 0 0 1000 200 \"Check1\" value 1",
                "  Option1 option hidden enabled at 100 5000 1000 200 \"below the frame\" value 1",
                "  ListView1 listview visible enabled at 180 300 4000 2000 \"\"",
                "column \"Attribut\" 945",
                "column \"Valeur\" 2205.5",
                "row 1 \"Attribut 1\" \"a\\tb\"",
                "row 2 \"Attribut 2\" \"\"",
                "selected 2",
                "  Line1 line visible enabled at 60 720 3240 0 \"\"",
                "  CommonDialog1 filedialog hidden enabled at 0 0 0 0 \"\"",
            }));
}

TEST_F(ToolkitTest, LookWritesTheViewIntoTheTranscriptAndReadsOn) {
  script("look\nclose\n");
  fmLook f;
  f.showModal(nullptr);
  const auto lines = transcriptLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1].rfind("look fmLook ", 0), 0u);
  EXPECT_NE(lines[1].find(" focus cboMode "), std::string::npos);  // first in tab order that can
  EXPECT_EQ(lines.back(), "hide fmLook");
}

TEST_F(ToolkitTest, ControlsOutsideTheirContainerCountAsHiddenForActions) {
  script("click Option1\n");
  fmLook f;
  try {
    f.showModal(nullptr);
    FAIL();
  } catch (const user::ScriptError& e) {
    EXPECT_STREQ(e.what(), "test.script:1: 'click Option1': Option1 is hidden");
  }
}

struct fmRows : ui::Form {
  fmRows() : ui::Form(ui::FormDesign("fmRows", "Rows").client(6000, 4000)) {
    ListView1.addColumn("Tag");
    ListView1.addColumn("Value");
    ListView1.addColumn("Mode");
    // Fills the third column and leaves the second empty, so that a sub-item is set with a gap
    // before it.
    for (const char* t : {"A", "B", "C"}) ListView1.addRow(t).setSubItem(2, std::string("mode ") + t);
    ListView1.onItemClick = [this](ui::ListItem& item) { log.push_back("ItemClick " + item.text()); };
    ListView1.onClick = [this] { log.push_back("Click"); };
    // Logs the selection as it stands when the event runs, which tells whether the event comes
    // before or after the move.
    ListView1.onKeyDown = [this](int key) {
      log.push_back("KeyDown " + std::to_string(key) + " sel " +
                    std::to_string(ListView1.selectedIndex()));
    };
    ListView1.onBeforeLabelEdit = [this](bool& cancel) {
      log.push_back("BeforeLabelEdit sel " + std::to_string(ListView1.selectedIndex()));
      cancel = true;
    };
  }
  std::vector<std::string> log;
  ui::ListView ListView1{*this, "ListView1", {0, 0, 5000, 3000}};
};

// A click on the row already selected still runs both events. KeyDown comes before the key acts:
// the first Down sees 2 and moves to 3, the second sees 3 and stays on the last row, and Home sees
// 3. Moves by key run no ItemClick. The edit selects row 2 before its event runs, and the handler
// then refuses it.
TEST_F(ToolkitTest, ListViewRowClicksKeysAndEditsRunTheirEventsInOrder) {
  script("row ListView1 2\nrow ListView1 2\nkey ListView1 Down\nkey ListView1 Down\n"
         "key ListView1 Home\nedit ListView1 2\nclose\n");
  fmRows f;
  f.ListView1.setSelectedItem(&f.ListView1.row(1));  // from the program: nothing runs
  EXPECT_TRUE(f.log.empty());
  f.showModal(nullptr);
  EXPECT_EQ(f.log, (std::vector<std::string>{"ItemClick B", "Click", "ItemClick B", "Click",
                                             "KeyDown 40 sel 2", "KeyDown 40 sel 3",
                                             "KeyDown 36 sel 3", "BeforeLabelEdit sel 2"}));
  EXPECT_EQ(f.ListView1.selectedItem(), &f.ListView1.row(2));
}

TEST_F(ToolkitTest, ListViewSubItemsFollowTheColumnsAndRemovalClearsTheSelection) {
  fmRows f;
  ui::ListItem& b = f.ListView1.row(2);
  EXPECT_EQ(b.subItem(1), "");
  EXPECT_EQ(b.subItem(2), "mode B");
  // Set again in any order, longer or shorter, each keeps its own text.
  b.setSubItem(1, "value");
  b.setSubItem(2, "");
  b.setSubItem(1, "a longer value than before");
  EXPECT_EQ(b.subItem(1), "a longer value than before");
  EXPECT_EQ(b.subItem(2), "");
  b.setSubItem(2, "m");
  b.setSubItem(1, "v");
  EXPECT_EQ(b.subItem(1), "v");
  EXPECT_EQ(b.subItem(2), "m");
  // The first column is the row's own text, so three columns leave sub-items 1 and 2. 0 and 3 lie
  // just outside.
  for (int bad : {0, 3}) {
    auto e = base::attempt([&] { (void)b.subItem(bad); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 380);
  }
  b.setSelected(true);
  EXPECT_EQ(f.ListView1.selectedIndex(), 2);
  f.ListView1.removeRow(1);
  EXPECT_EQ(b.index(), 1);  // references stay with their row
  EXPECT_EQ(f.ListView1.selectedIndex(), 1);
  // This removes b itself, so the reference must not be used from here on. The selection goes with
  // the row.
  f.ListView1.removeRow(1);
  EXPECT_EQ(f.ListView1.selectedItem(), nullptr);
  // The second argument is the place to insert at: "first" goes in before the remaining row C.
  f.ListView1.addRow("first", 1);
  EXPECT_EQ(f.ListView1.row(1).text(), "first");
  f.ListView1.clearColumns();
  auto e = base::attempt([&] { f.ListView1.row(1).setSubItem(1, "x"); });
  EXPECT_TRUE(e);
  f.ListView1.clearRows();
  EXPECT_EQ(f.ListView1.rowCount(), 0);
}

// A row keeps its texts together, their places counted in as few bytes as their
// size allows: rows short and long, across each width, read back whole.
TEST_F(ToolkitTest, ListViewRowsOfEverySizeKeepTheirTexts) {
  ui::Form f(ui::FormDesign("fmWide", "Wide").client(6000, 4000));
  ui::ListView list{f, "ListView1", {0, 0, 5000, 3000}};
  for (int c = 0; c < 300; ++c) list.addColumn("C" + std::to_string(c));
  // 255 and 256 lie on either side of what one byte can count, and 70000 is beyond the 65535 of
  // two bytes.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{20}, std::size_t{255},
                                 std::size_t{256}, std::size_t{300}, std::size_t{70000}}) {
    SCOPED_TRACE(size);
    std::vector<std::string> subs;
    // The first three texts have the full size and the others 0, 1 or 2 characters, so long, short
    // and empty ones stand side by side. The changing letters show up a mix-up between neighbours.
    for (std::size_t k = 0; k < 299; ++k) subs.push_back(std::string(k < 3 ? size : k % 3, char('a' + k % 26)));
    ui::ListItem& row = list.addRow(std::string(size, 'r'));
    row.setSubItems(subs);
    // Sub-items count from 1 and subs from 0, so sub-item 5 is subs[4]. A change in the middle
    // must leave the texts behind it intact.
    row.setSubItem(5, std::string(size, 'x'));
    subs[4] = std::string(size, 'x');
    // Lengthens the first text of a row already filled; a size of 255 becomes 256 here.
    row.setText("t" + std::string(size, 'r'));
    EXPECT_EQ(row.text(), "t" + std::string(size, 'r'));
    for (std::size_t k = 0; k < subs.size(); ++k) ASSERT_EQ(row.subItem(static_cast<int>(k + 1)), subs[k]) << k;
    ui::ListItem& filled = list.addRow("f");  // column by column, as a table is read
    for (std::size_t k = 0; k < subs.size(); ++k) filled.setSubItem(static_cast<int>(k + 1), subs[k]);
    for (std::size_t k = 0; k < subs.size(); ++k) ASSERT_EQ(filled.subItem(static_cast<int>(k + 1)), subs[k]) << k;
    EXPECT_EQ(filled.text(), "f");
    ui::ListItem& sparse = list.addRow("");
    sparse.setSubItem(250, std::string(size, 's'));  // the ones before it stay empty
    EXPECT_EQ(sparse.subItem(249), "");
    EXPECT_EQ(sparse.subItem(250), std::string(size, 's'));
    EXPECT_EQ(sparse.subItem(251), "");
    EXPECT_EQ(sparse.text(), "");
  }
}

// At 15 units to the pixel, the outer size of 6090 by 4480 gives 406 by 298.67. Quotes in the
// caption are escaped for XML, and the tooltip becomes a title element.
TEST_F(ToolkitTest, PicturesDrawTheFrameCaptionAndVisibleControlsGreyingDisabledOnes) {
  fmLook f;
  const std::string svg = ui::svgPicture(f);
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"406\" height=\"298.67\"", 0), 0u);
  EXPECT_NE(svg.find("Tarnwickstole 1.0 : &quot;Look&quot;"), std::string::npos);
  EXPECT_NE(svg.find(">Valeurs</text>"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#a0a0a0\">2,5</text>"), std::string::npos);  // disabled: grey
  EXPECT_NE(svg.find(">Attribut 2</text>"), std::string::npos);
  EXPECT_EQ(svg.find("Check1"), std::string::npos);  // hidden
  EXPECT_NE(svg.find("<title>Format de l'attribut</title>"), std::string::npos);
}

// Hides itself as soon as it is activated and shows another form from there,
// as the owner dialog does.
struct fmHider : ui::Form {
  fmHider() : ui::Form(ui::FormDesign("fmHider", "").borderless()) {
    // The inner loop runs inside this handler, so the show of fmHider returns only after inner has
    // closed.
    onActivate = [this] {
      hide();
      inner.showModal(this);
    };
  }
  fmRows inner;
};

// fmHider gets 001 although it hides at once, so its number is taken before the inner show asks
// for one. Its own loop reads no line, which leaves the single "close" to fmRows.
TEST_F(ToolkitTest, EveryShowWritesOnePictureNumberedInTheOrderOfTheShows) {
  const auto folder = std::filesystem::temp_directory_path() / "quill-ui-pictures";
  std::filesystem::remove_all(folder);
  ui::setSnapshotFolder(folder.string());
  script("close\n");
  fmHider f;
  f.showModal(nullptr);
  // Added between the two shows, so finding "D" in the third picture proves that the form was
  // drawn anew.
  f.inner.ListView1.addRow("D");
  script("close\n");
  f.inner.showModal(nullptr);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"001-fmHider.svg", "002-fmRows.svg", "003-fmRows.svg"}));
  std::ifstream third(folder / "003-fmRows.svg");
  const std::string svg{std::istreambuf_iterator<char>(third), std::istreambuf_iterator<char>()};
  EXPECT_NE(svg.find(">D</text>"), std::string::npos);
  ui::setSnapshotFolder("");
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

TEST_F(ToolkitTest, EveryRefusedActionStopsTheScriptNamingItsLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  // These refusals depend on the form as well as on the words. A name in the wrong case gets a
  // hint, and #2 is past the end because two entries counted from 0 are #0 and #1.
  const Case cases[] = {
      {"click Nothing", "fmLook has no control Nothing"},
      {"paste text1 x", "fmLook has no control text1 (there is Text1)"},
      {"paste Text1 x", "Text1 is disabled"},
      {"click Check1", "Check1 is hidden"},
      {"check ListView1", "ListView1 is a listview, not a check box"},
      {"type cboMode x", "cboMode is a dropdownlist: it takes no typing"},
      {"choose cboMode Nope", "cboMode has no entry \"Nope\""},
      {"choose cboMode #2", "cboMode has no entry #2"},
      {"row ListView1 3", "ListView1 has no row 3"},
      {"key ListView1 Sideways", "unknown key Sideways"},
      {"click Frame1", "Frame1 is a frame: click takes a button, check box or option button"},
      {"resize 100 100", "fmLook cannot be resized"},
  };
  for (const auto& c : cases) {
    script(std::string("# first\n") + c.line + "\n");
    fmLook f;
    try {
      f.showModal(nullptr);
      // Records the miss and goes on with the next case, where FAIL would leave the test.
      ADD_FAILURE() << c.line;
    } catch (const user::ScriptError& e) {
      EXPECT_EQ(e.what(), std::string("test.script:2: '") + c.line + "': " + c.message);
    }
  }
}

}  // namespace
