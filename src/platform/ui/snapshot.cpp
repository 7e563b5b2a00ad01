/*
 * Draws a form as an SVG picture and writes it to the snapshot folder. Painter starts with the
 * controls placed directly on the form, goes down into frames and picture boxes, and appends to
 * one stream, so what is drawn later lies on top. Sizes come in twips and are drawn in pixels;
 * nested svg elements give an area its own origin and cut what sticks out of it. Line breaks are
 * worked out here from width tables, since the text elements written do not wrap by themselves.
 * writeSnapshot takes its number from the caller, and countShow supplies such numbers.
 */
#include "platform/ui/snapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "base/cp1252.h"
#include "base/thread_state.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/view.h"

namespace ui {

namespace {

constexpr double kRowHeight = 13;   // pixels, list entries and list-view rows
constexpr double kCaptionBar = 26;  // pixels
constexpr double kBorder = 3;       // pixels
// A condensed sans-serif at which the captions that the layouts size to their
// controls fit, as they do in the dialog font; one line of text takes 13 pixels.
constexpr const char* kFontFamily = "DejaVu Sans Condensed, Liberation Sans Narrow, Arial Narrow, sans-serif";
constexpr double kFontSize = 10;
constexpr double kLineHeight = 13;
constexpr double kBaseline = 10;  // from the top of a line

// The screen's 28800 twips for 1920 pixels make 15 twips a pixel, so a column of the default 1440
// twips is 96 pixels wide.
double px(double twips) { return twips / kTwipsPerPixel; }

// Advance widths of the font in thousandths of an em: U+0020..U+007E, then
// U+00A0..U+00FF; other characters count 0.6 em.
constexpr unsigned short kAscii[] = {
    286, 360, 414, 754, 572, 855, 702, 247, 351, 351, 450, 754, 286, 325, 286, 303, 572, 572, 572,
    572, 572, 572, 572, 572, 572, 572, 303, 303, 754, 754, 754, 478, 900, 615, 617, 628, 693, 568,
    518, 697, 677, 265, 265, 590, 501, 776, 673, 708, 542, 708, 625, 571, 549, 659, 615, 890, 616,
    549, 616, 351, 303, 351, 754, 450, 450, 551, 571, 495, 571, 554, 316, 571, 570, 250, 250, 521,
    250, 876, 570, 550, 571, 571, 370, 469, 353, 570, 532, 736, 532, 532, 472, 572, 303, 572, 754};
// Indexed by cp - 0xA0 with no other check, so it must keep its 96 entries, one for each character
// and in order.
constexpr unsigned short kLatin1[] = {
    286, 360, 572, 572, 572, 572, 303, 450, 450, 900, 424, 550, 754, 325, 900, 450, 450, 754, 360,
    360, 450, 572, 572, 286, 450, 360, 424, 550, 872, 872, 872, 478, 615, 615, 615, 615, 615, 615,
    876, 628, 568, 568, 568, 568, 265, 265, 265, 265, 697, 673, 708, 708, 708, 708, 708, 754, 708,
    659, 659, 659, 659, 549, 544, 567, 551, 551, 551, 551, 551, 551, 883, 495, 554, 554, 554, 554,
    250, 250, 250, 250, 550, 570, 550, 550, 550, 550, 550, 754, 550, 570, 570, 570, 570, 532, 571,
    532};

// The width of a UTF-8 text in pixels.
double textWidth(std::string_view text) {
  double em = 0;
  // decodeUtf8 sets n to the bytes the character took, and the loop moves on by it, so n must be
  // at least 1 for the loop to end.
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    const char32_t cp = base::decodeUtf8(text, i, n);
    if (cp >= 0x20 && cp <= 0x7E) em += kAscii[cp - 0x20] / 1000.0;
    else if (cp >= 0xA0 && cp <= 0xFF) em += kLatin1[cp - 0xA0] / 1000.0;
    else em += 0.6;
  }
  return em * kFontSize;
}

// The lines of a text within `width` pixels: its own line breaks, then breaks
// at the blanks between words. A word longer than the width stands alone (and
// is cut at the control's edge).
std::vector<std::string> wrapped(std::string_view text, double width) {
  // There is at least one line in the result: an empty text, or one that ends in a line break,
  // gives an empty last line.
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view paragraph = text.substr(0, end);
    std::string line;
    std::size_t i = 0;
    while (i <= paragraph.size()) {
      std::size_t blank = paragraph.find(' ', i);
      if (blank == std::string_view::npos) blank = paragraph.size();
      const std::string_view word = paragraph.substr(i, blank - i);
      std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
      // The first word of a line is taken whatever its width, so no empty line is put before a
      // long word. At 30 pixels "11 22" measures 25.74 and fits, "11 22 33" measures 40.04 and
      // does not: the lines are "11 22" and "33".
      if (!line.empty() && textWidth(longer) > width) {
        lines.push_back(std::move(line));
        line = std::string(word);
      } else {
        line = std::move(longer);
      }
      i = blank + 1;
    }
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  return lines;
}

// Whether a control of that height holds more than one line of text.
bool multiLine(double height) { return height >= 2 * kLineHeight; }

std::string num(double v) {
  char buf[32];
  // Two decimals are always printed, so removing zeros stops at the point at the latest: 100.00
  // ends as 100, not 1, and 12.50 as 12.5.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s(buf);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string xml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // char may be signed: without the cast, the bytes of a UTF-8 character from 0x80 up would
        // count as below 0x20 and turn into blanks. Control characters do become blanks, as XML
        // 1.0 allows few of them.
        if (static_cast<unsigned char>(c) < 0x20) out += ' ';
        else out += c;
    }
  }
  return out;
}

// Good for one picture: out_ is not emptied, so a second paint() would append to the first. The
// form is held by reference and must outlive the painter.
class Painter {
 public:
  explicit Painter(const Form& form) : form_(form) {}

  std::string paint() {
    const double w = px(form_.width());
    const double h = px(form_.height());
    out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(w) << "\" height=\""
         << num(h) << "\" viewBox=\"0 0 " << num(w) << ' ' << num(h)
         << "\" font-family=\"" << kFontFamily << "\" font-size=\"" << num(kFontSize) << "\">\n";
    // Where the client area starts within the outer frame: 3, 26 with a border and 0, 0 without.
    double cx = 0, cy = 0;
    if (form_.borderStyle() != BorderStyle::None) {
      // Half a pixel in, a stroke one pixel wide covers whole pixels instead of two halves.
      out_ << "<rect x=\"0.5\" y=\"0.5\" width=\"" << num(w - 1) << "\" height=\"" << num(h - 1)
           << "\" fill=\"#f0f0f0\" stroke=\"#707070\"/>\n";
      out_ << "<rect x=\"" << num(kBorder) << "\" y=\"" << num(kBorder) << "\" width=\""
           << num(w - 2 * kBorder) << "\" height=\"" << num(kCaptionBar - kBorder)
           << "\" fill=\"#0a246a\"/>\n";
      text(kBorder + 4, kBorder + 15, form_.caption(), "#ffffff", "bold");
      if (form_.closeBox() != CloseBox::None)
        out_ << "<text x=\"" << num(w - kBorder - 14) << "\" y=\"" << num(kBorder + 15)
             << "\" fill=\"#ffffff\">x</text>\n";
      cx = kBorder;
      cy = kCaptionBar;
    } else {
      out_ << "<rect x=\"0\" y=\"0\" width=\"" << num(w) << "\" height=\"" << num(h)
           << "\" fill=\"#f0f0f0\"/>\n";
    }
    out_ << "<svg x=\"" << num(cx) << "\" y=\"" << num(cy) << "\" width=\""
         << num(px(form_.scaleWidth())) << "\" height=\"" << num(px(form_.scaleHeight()))
         << "\" overflow=\"hidden\">\n";
    children(nullptr);
    out_ << "</svg>\n</svg>\n";
    return out_.str();
  }

 private:
  // y is the baseline, not the top. Only s is escaped; colour, weight and anchor go out as they
  // are, so they should be plain literals.
  void text(double x, double y, std::string_view s, const char* colour,
            const char* weight = nullptr, const char* anchor = nullptr) {
    out_ << "<text x=\"" << num(x) << "\" y=\"" << num(y) << "\" fill=\"" << colour << '"';
    if (weight) out_ << " font-weight=\"" << weight << '"';
    if (anchor) out_ << " text-anchor=\"" << anchor << '"';
    out_ << ">" << xml(s) << "</text>\n";
  }

  // Lines of text from the baseline `y` of the first, one line height apart.
  void textLines(double x, double y, const std::vector<std::string>& lines, const char* colour) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      text(x, y + static_cast<double>(i) * kLineHeight, lines[i], colour);
  }

  // A caption beside a check box or an option button, cut at the control's
  // right edge; wrapped and centred in a control taller than one line.
  void sideCaption(double x, double y, double w, double h, const Control& c, const char* ink) {
    // The 17 pixels are the 12 of the mark and a gap of 5. SVG does not allow a negative width,
    // hence the floor of 0 for very narrow controls.
    nested(x + 17, y, std::max(0.0, w - 17), h);
    if (multiLine(h)) {
      const auto lines = wrapped(c.caption(), w - 17);
      // With 40 pixels and two lines, top is 20 - 13 = 7 and the first baseline 17. Four lines
      // would give -6: the floor of 0 below keeps the first line whole and lets the last be cut.
      const double top = h / 2 - static_cast<double>(lines.size()) * kLineHeight / 2;
      textLines(0, std::max(0.0, top) + kBaseline, lines, ink);
    } else {
      text(0, h / 2 + 4, c.caption(), ink);
    }
    out_ << "</svg>\n";
  }

  void rect(double x, double y, double w, double h, const char* fill, const char* stroke) {
    out_ << "<rect x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(w)
         << "\" height=\"" << num(h) << "\" fill=\"" << fill << "\" stroke=\"" << stroke
         << "\"/>\n";
  }

  // Goes through the whole control list for each container. Creation order puts later controls on
  // top, and a hidden container hides its children too, as the recursion does not reach them.
  void children(const Control* container) {
    for (const Control* c : form_.controls())
      if (c->container() == container && c->visible() && c->kind() != Kind::CommonDialog)
        control(*c);
  }

  void control(const Control& c) {
    // The tooltip shows when the pointer rests on the control.
    if (!c.toolTipText().empty()) out_ << "<g><title>" << xml(c.toolTipText()) << "</title>\n";
    draw(c);
    if (!c.toolTipText().empty()) out_ << "</g>\n";
  }

  // Positions count from the container's corner, where its nested svg element has its origin. The
  // casts below rely on kind() matching the real class. A case that opens a nested element also
  // has to close it, or the picture is no longer well-formed XML.
  void draw(const Control& c) {
    const double x = px(c.left()), y = px(c.top()), w = px(c.width()), h = px(c.height());
    const bool on = c.enabledInForm();
    const char* ink = on ? "#000000" : "#a0a0a0";
    switch (c.kind()) {
      case Kind::Label:
        // A label's text is cut at its own edges, as on screen; one taller
        // than a line wraps its caption at word boundaries.
        nested(x, y, w, h);
        if (multiLine(h)) textLines(0, kBaseline, wrapped(c.caption(), w), ink);
        else text(0, kBaseline, c.caption(), ink);
        out_ << "</svg>\n";
        break;
      case Kind::Button:
        rect(x, y, w, h, "#e1e1e1", "#adadad");
        nested(x, y, w, h);
        text(w / 2, h / 2 + 4, c.caption(), ink, nullptr, "middle");
        out_ << "</svg>\n";
        break;
      case Kind::CheckBox: {
        // The box of 12 pixels is centred on the control's height: y 10 and h 20 put it from 14 to
        // 26.
        const double by = y + h / 2 - 6;
        rect(x, by, 12, 12, on ? "#ffffff" : "#f0f0f0", "#333333");
        if (static_cast<const CheckBox&>(c).value())
          out_ << "<path d=\"M" << num(x + 2) << ' ' << num(by + 6) << " l3 3 l5 -6\" fill=\"none\" "
               << "stroke=\"" << ink << "\" stroke-width=\"2\"/>\n";
        sideCaption(x, y, w, h, c, ink);
        break;
      }
      case Kind::OptionButton: {
        const double cy = y + h / 2;
        out_ << "<circle cx=\"" << num(x + 6) << "\" cy=\"" << num(cy)
             << "\" r=\"6\" fill=\"#ffffff\" stroke=\"#333333\"/>\n";
        if (static_cast<const OptionButton&>(c).value())
          out_ << "<circle cx=\"" << num(x + 6) << "\" cy=\"" << num(cy) << "\" r=\"3\" fill=\""
               << ink << "\"/>\n";
        sideCaption(x, y, w, h, c, ink);
        break;
      }
      case Kind::TextBox:
        rect(x, y, w, h, on ? "#ffffff" : "#f0f0f0", "#7a7a7a");
        nested(x, y, w, h);
        // A text box taller than a line shows its text on several lines.
        if (multiLine(h)) textLines(3, 3 + kBaseline, wrapped(static_cast<const TextBox&>(c).text(), w - 6), ink);
        else text(3, h / 2 + 4, static_cast<const TextBox&>(c).text(), ink);
        out_ << "</svg>\n";
        break;
      case Kind::ComboBox:
        rect(x, y, w, h, on ? "#ffffff" : "#f0f0f0", "#7a7a7a");
        rect(x + w - 17, y, 17, h, "#e1e1e1", "#7a7a7a");
        out_ << "<path d=\"M" << num(x + w - 12) << ' ' << num(y + h / 2 - 2)
             << " l4 4 l4 -4\" fill=\"none\" stroke=\"" << ink << "\"/>\n";
        nested(x, y, std::max(0.0, w - 17), h);
        text(3, h / 2 + 4, static_cast<const ComboBox&>(c).text(), ink);
        out_ << "</svg>\n";
        break;
      case Kind::ListBox: {
        const auto& list = static_cast<const ListBox&>(c);
        nested(x, y, w, h);
        rect(0, 0, w, h, on ? "#ffffff" : "#f0f0f0", "#7a7a7a");
        // Entries are written from the first to the last, and the nested element cuts those below
        // the control's edge. Entry 3 starts at 2 + 3 x 13 = 41, with its baseline at 51.
        for (int i = 0; i < list.listCount(); ++i) {
          const double ry = 2 + i * kRowHeight;
          if (i == list.listIndex()) rect(1, ry, w - 2, kRowHeight, "#0078d7", "none");
          text(3, ry + 10, list.list(i), i == list.listIndex() ? "#ffffff" : ink);
        }
        out_ << "</svg>\n";
        break;
      }
      case Kind::ListView: {
        const auto& view = static_cast<const ListView&>(c);
        nested(x, y, w, h);
        rect(0, 0, w, h, on ? "#ffffff" : "#f0f0f0", "#7a7a7a");
        double cx = 0;
        for (int i = 1; i <= view.columnCount(); ++i) {
          const double cw = px(view.column(i).width);
          rect(cx, 0, cw, 17, "#f0f0f0", "#d5d5d5");
          cell(cx, 0, cw, 17, view.column(i).text, ink);
          cx += cw;
        }
        for (int r = 1; r <= view.rowCount(); ++r) {
          const ListItem& item = view.row(r);
          // Rows are 15 pixels high and start below the header's 17: row 3 is at 17 + 2 x 15 = 47.
          const double ry = 17 + (r - 1) * (kRowHeight + 2);
          const bool sel = view.selectedItem() == &item;
          if (sel) rect(1, ry, w - 2, kRowHeight + 2, "#0078d7", "none");
          const char* rowInk = sel ? "#ffffff" : ink;
          double tx = 0;
          // Without columns a row still gets one cell, as wide as the control, with its own text.
          // subItem raises for 0 and from the column count on, so it is called only for col from 1
          // to the last column.
          for (int col = 0; col < std::max(1, view.columnCount()); ++col) {
            const double cw = view.columnCount() ? px(view.column(col + 1).width) : w;
            cell(tx, ry, cw, kRowHeight + 2, col == 0 ? item.text() : item.subItem(col), rowInk);
            tx += cw;
          }
        }
        out_ << "</svg>\n";
        break;
      }
      case Kind::Frame:
        nested(x, y, w, h);
        rect(0.5, 6.5, w - 1, h - 7, "none", "#d5d5d5");
        if (!c.caption().empty()) {
          const double tw = textWidth(c.caption()) + 4;
          // Filled in the form's colour to break the border behind the caption, so it has to come
          // after the border and before the text.
          rect(6, 0, tw, 12, "#f0f0f0", "none");
          text(8, 10, c.caption(), ink);
        }
        children(&c);
        out_ << "</svg>\n";
        break;
      case Kind::PictureBox:
        nested(x, y, w, h);
        if (static_cast<const PictureBox&>(c).border()) rect(0.5, 0.5, w - 1, h - 1, "none", "#7a7a7a");
        children(&c);
        out_ << "</svg>\n";
        break;
      case Kind::Line: {
        // A line is placed by its end points alone; x, y, w and h play no part.
        const auto& line = static_cast<const Line&>(c);
        out_ << "<line x1=\"" << num(px(line.x1())) << "\" y1=\"" << num(px(line.y1()))
             << "\" x2=\"" << num(px(line.x2())) << "\" y2=\"" << num(px(line.y2()))
             << "\" stroke=\"#a0a0a0\"/>\n";
        break;
      }
      case Kind::CommonDialog:
        break;
    }
  }

  // A list-view cell: its text cut at the column's edge.
  void cell(double x, double y, double w, double h, std::string_view s, const char* colour) {
    nested(x, y, std::max(0.0, w - 2), h);
    text(4, h / 2 + 4, s, colour);
    out_ << "</svg>\n";
  }

  // Opens an svg element with its origin at x, y that cuts its content at w and h; the caller
  // writes the closing tag.
  void nested(double x, double y, double w, double h) {
    out_ << "<svg x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(w)
         << "\" height=\"" << num(h) << "\" overflow=\"hidden\">\n";
  }

  const Form& form_;
  std::ostringstream out_;
};

struct SnapshotCounter {
  int shown = 0;
};

}  // namespace

std::string svgPicture(const Form& form) { return Painter(form).paint(); }

// The first show gets 1. The count goes on whether or not a snapshot folder is set.
int countShow() { return ++base::thread().slot<SnapshotCounter>().shown; }

// Picture number `n`: "NNN-FORM.svg" for a show, "NNN-FORM-look.svg" for a look.
void writeSnapshot(const Form& form, int n, std::string_view suffix) {
  const std::string& folder = snapshotFolder();
  // Checked before anything is drawn, so without a folder no picture is painted.
  if (folder.empty()) return;
  char prefix[16];
  // At least three digits: 7 gives 007- and 1234 gives 1234-. The longest int with its dash and
  // the closing zero takes 13 of the 16 characters.
  std::snprintf(prefix, sizeof prefix, "%03d-", n);
  std::error_code ec;
  // With an error_code this reports failure without throwing; if the folder cannot be made, the
  // stream does not open and the write below has no effect.
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(std::filesystem::path(folder) / (prefix + form.name() + std::string(suffix) + ".svg"),
                    std::ios::binary);
  out << svgPicture(form);  // a picture that cannot be written is only a lost picture
}

}  // namespace ui
