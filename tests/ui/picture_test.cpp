// Pictures draw text as the dialog does: wrapped captions, cells cut at their
// column, one picture per look.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/snapshot.h"

namespace {

struct fmText : ui::Form {
  fmText() : ui::Form(ui::FormDesign("fmText", "Texte").client(6000, 4000)) {
    // 600 units are 40 pixels at 15 units each, far too narrow for the row's text.
    ListView1.addColumn("Colonne", 600);
    ListView1.addRow("une valeur bien trop longue");
  }
  // 29 pixels high: two lines; 17 pixels: one.
  ui::CheckBox Check1{*this, "Check1", {0, 0, 1515, 435}, "Transcription de valeurs d'attributs"};
  ui::Label Label1{*this, "Label1", {0, 600, 1500, 255}, "Une seule ligne coupée au bord"};
  ui::Label Label2{*this, "Label2", {0, 900, 1500, 600}, "Trois mots ici\r\npuis une ligne"};
  ui::TextBox Text1{*this, "Text1", {0, 1600, 3000, 900}, "Premier paragraphe.\r\n\r\nSecond."};
  ui::ListView ListView1{*this, "ListView1", {0, 2600, 3000, 1000}};
};

// Overlapping matches count too, as the search goes on one character after each hit: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The searches run from > to </text>, so a hit is one whole drawn line. Check1's caption must
// break exactly after "de", while Label1, 17 pixels high, keeps its caption in one piece.
TEST_F(ToolkitTest, CaptionsTallerThanALineWrapAtWordsAndCellsAreCutAtTheirColumn) {
  fmText f;
  const std::string svg = ui::svgPicture(f);
  EXPECT_NE(svg.find("font-family=\"DejaVu Sans Condensed"), std::string::npos);
  EXPECT_NE(svg.find(">Transcription de</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">valeurs d'attributs</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Une seule ligne coupée au bord</text>"), std::string::npos);  // one line: cut, not wrapped
  EXPECT_NE(svg.find(">Trois mots ici</text>"), std::string::npos) << svg;              // its own line break
  EXPECT_NE(svg.find(">puis une ligne</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Premier paragraphe.</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Second.</text>"), std::string::npos) << svg;
  // The cell's text lies in a viewport as wide as its column (40 pixels, less a margin).
  const std::size_t cell = svg.find(">une valeur bien trop longue</text>");
  ASSERT_NE(cell, std::string::npos);
  // The nearest <svg before the text is the cell's own viewport. 40 pixels less a margin of 2
  // gives the 38 looked for.
  const std::size_t viewport = svg.rfind("<svg ", cell);
  EXPECT_NE(svg.substr(viewport, cell - viewport).find("width=\"38\""), std::string::npos)
      << svg.substr(viewport, cell - viewport);
  // Less one for the outermost <svg, which is the picture itself.
  EXPECT_EQ(count(svg, "overflow=\"hidden\""), count(svg, "<svg ") - 1);  // every nested viewport clips
}

// The show takes number 001 and the look 002 from the same count. The check action between them
// leaves no picture.
TEST_F(ToolkitTest, ALookTakesAPictureInTheNumberingOfTheShows) {
  const auto folder = std::filesystem::temp_directory_path() / "quill-ui-look-pictures";
  // Pictures left by an earlier run would add names to the listing.
  std::filesystem::remove_all(folder);
  ui::setSnapshotFolder(folder.string());
  script("check Check1\nlook\nclose\n");
  fmText f;
  f.showModal(nullptr);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"001-fmText.svg", "002-fmText-look.svg"}));
  ui::setSnapshotFolder("");
  std::filesystem::remove_all(folder);
}

}  // namespace
