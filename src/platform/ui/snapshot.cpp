/*
 * Draws a form as one SVG text and can save it as a file in the snapshot folder. A Painter writes
 * the frame, opens a nested svg for the client area, then walks the controls from the form down:
 * children(), control() and draw() call each other for controls that hold others. All output goes
 * to one stream, so what is written later covers what came earlier, and each opened element must
 * be closed in turn. Twips are turned into pixels by px() before num() formats them, and texts
 * pass through xml().
 */
#include "platform/ui/snapshot.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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

double px(double twips) { return twips / kTwipsPerPixel; }

// Two decimals are printed, then trailing zeros and a bare point are cut: 12.50 gives 12.5 and
// 40.00 gives 40. The loop stops at the point, so the zeros of the whole part stay.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s(buf);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The result fits both element content and double-quoted attributes. Control characters become
// blanks because XML 1.0 forbids most of them, even escaped; line breaks go the same way. The cast
// keeps bytes from 0x80 up, which may be negative as char, from being taken for control
// characters.
std::string xml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) out += ' ';
        else out += c;
    }
  }
  return out;
}

class Painter {
 public:
  explicit Painter(const Form& form) : form_(form) {}

  // Call it once per painter: out_ is never emptied, so a second call would return both pictures
  // in a row.
  std::string paint() {
    const double w = px(form_.width());
    const double h = px(form_.height());
    out_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(w) << "\" height=\""
         << num(h) << "\" viewBox=\"0 0 " << num(w) << ' ' << num(h)
         << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    double cx = 0, cy = 0;
    if (form_.borderStyle() != BorderStyle::None) {
      // The half pixel centres the one-pixel stroke on whole pixels; one pixel less in width and
      // height keeps the outline inside the picture.
      out_ << "<rect x=\"0.5\" y=\"0.5\" width=\"" << num(w - 1) << "\" height=\"" << num(h - 1)
           << "\" fill=\"#f0f0f0\" stroke=\"#707070\"/>\n";
      // The bar starts at 3 and is 23 high, so it ends at 26, just where the client area begins.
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
    // The nested svg has an origin of its own, so controls can be written with their own left and
    // top, and it cuts off what lies beyond the scale area.
    out_ << "<svg x=\"" << num(cx) << "\" y=\"" << num(cy) << "\" width=\""
         << num(px(form_.scaleWidth())) << "\" height=\"" << num(px(form_.scaleHeight()))
         << "\" overflow=\"hidden\">\n";
    children(nullptr);
    out_ << "</svg>\n</svg>\n";
    return out_.str();
  }

 private:
  void text(double x, double y, std::string_view s, const char* colour,
            const char* weight = nullptr, const char* anchor = nullptr) {
    out_ << "<text x=\"" << num(x) << "\" y=\"" << num(y) << "\" fill=\"" << colour << '"';
    if (weight) out_ << " font-weight=\"" << weight << '"';
    if (anchor) out_ << " text-anchor=\"" << anchor << '"';
    out_ << ">" << xml(s) << "</text>\n";
  }

  void rect(double x, double y, double w, double h, const char* fill, const char* stroke) {
    out_ << "<rect x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(w)
         << "\" height=\"" << num(h) << "\" fill=\"" << fill << "\" stroke=\"" << stroke
         << "\"/>\n";
  }

  // Null stands for the form itself. Each control is drawn only in the pass of its own container,
  // so the contents of a hidden container are left out with it, whatever their own visible() says.
  // List order is drawing order.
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

  void draw(const Control& c) {
    const double x = px(c.left()), y = px(c.top()), w = px(c.width()), h = px(c.height());
    const bool on = c.enabledInForm();
    const char* ink = on ? "#000000" : "#a0a0a0";
    // SVG places text by its baseline, so 4 pixels are added to the middle to centre the line by
    // eye: y 20 and height 24 give 36.
    const double mid = y + h / 2 + 4;
    switch (c.kind()) {
      case Kind::Label:
        // A label's text is cut at its own edges, as on screen.
        out_ << "<svg x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(w)
             << "\" height=\"" << num(h) << "\" overflow=\"hidden\">\n";
        text(0, 10, c.caption(), ink);
        out_ << "</svg>\n";
        break;
      case Kind::Button:
        rect(x, y, w, h, "#e1e1e1", "#adadad");
        text(x + w / 2, mid, c.caption(), ink, nullptr, "middle");
        break;
      case Kind::CheckBox: {
        const double by = y + h / 2 - 6;
        rect(x, by, 12, 12, on ? "#ffffff" : "#f0f0f0", "#333333");
        // Any value but 0 draws the same tick; lookLines() writes the number itself.
        if (static_cast<const CheckBox&>(c).value())
          out_ << "<path d=\"M" << num(x + 2) << ' ' << num(by + 6) << " l3 3 l5 -6\" fill=\"none\" "
               << "stroke=\"" << ink << "\" stroke-width=\"2\"/>\n";
        text(x + 17, mid, c.caption(), ink);
        break;
      }
      case Kind::OptionButton: {
        const double cy = y + h / 2;
        out_ << "<circle cx=\"" << num(x + 6) << "\" cy=\"" << num(cy)
             << "\" r=\"6\" fill=\"#ffffff\" stroke=\"#333333\"/>\n";
        if (static_cast<const OptionButton&>(c).value())
          out_ << "<circle cx=\"" << num(x + 6) << "\" cy=\"" << num(cy) << "\" r=\"3\" fill=\""
               << ink << "\"/>\n";
        text(x + 17, mid, c.caption(), ink);
        break;
      }
      case Kind::TextBox:
        rect(x, y, w, h, on ? "#ffffff" : "#f0f0f0", "#7a7a7a");
        text(x + 3, mid, static_cast<const TextBox&>(c).text(), ink);
        break;
      case Kind::ComboBox:
        rect(x, y, w, h, on ? "#ffffff" : "#f0f0f0", "#7a7a7a");
        rect(x + w - 17, y, 17, h, "#e1e1e1", "#7a7a7a");
        out_ << "<path d=\"M" << num(x + w - 12) << ' ' << num(y + h / 2 - 2)
             << " l4 4 l4 -4\" fill=\"none\" stroke=\"" << ink << "\"/>\n";
        text(x + 3, mid, static_cast<const ComboBox&>(c).text(), ink);
        break;
      case Kind::ListBox: {
        const auto& list = static_cast<const ListBox&>(c);
        // From here on coordinates count from the list's own corner, and entries below its lower
        // edge are cut off.
        nested(x, y, w, h);
        rect(0, 0, w, h, on ? "#ffffff" : "#f0f0f0", "#7a7a7a");
        for (int i = 0; i < list.listCount(); ++i) {
          // The entry at index 3 starts at 2 + 3 * 13 = 41, with its baseline at 51.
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
          text(cx + 4, 12, view.column(i).text, ink);
          cx += cw;
        }
        for (int r = 1; r <= view.rowCount(); ++r) {
          const ListItem& item = view.row(r);
          // Rows count from 1 and lie below the 17 pixel header, 15 apart: row 3 starts at 47.
          const double ry = 17 + (r - 1) * (kRowHeight + 2);
          // Addresses are compared, so of two rows with equal texts only the selected one is
          // marked, and a null selection marks none.
          const bool sel = view.selectedItem() == &item;
          if (sel) rect(1, ry, w - 2, kRowHeight + 2, "#0078d7", "none");
          const char* rowInk = sel ? "#ffffff" : ink;
          double tx = 0;
          // Without columns one pass still writes the row's own text, and w replaces the width
          // that no column can give. Otherwise col 0 is the item text and col 2 is subItem(2),
          // placed under column(3), as columns count from 1.
          for (int col = 0; col < std::max(1, view.columnCount()); ++col) {
            text(tx + 4, ry + 11, col == 0 ? item.text() : item.subItem(col), rowInk);
            tx += view.columnCount() ? px(view.column(col + 1).width) : w;
          }
        }
        out_ << "</svg>\n";
        break;
      }
      case Kind::Frame:
        nested(x, y, w, h);
        // The top edge lies at 6.5 to run behind the caption at half its height; the filled patch
        // below then interrupts it.
        rect(0.5, 6.5, w - 1, h - 7, "none", "#d5d5d5");
        if (!c.caption().empty()) {
          // The caption's width is only estimated, at 6 pixels a character plus 6: "Scale" gives
          // 36.
          const double tw = 6.0 * static_cast<double>(c.caption().size()) + 6;
          rect(6, 0, tw, 12, "#f0f0f0", "none");
          text(8, 10, c.caption(), ink);
        }
        // Drawn inside the nested svg, since a child's left and top count from its container.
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

  // Leaves the element open: the caller must write the closing tag after the contents.
  void nested(double x, double y, double w, double h) {
    out_ << "<svg x=\"" << num(x) << "\" y=\"" << num(y) << "\" width=\"" << num(w)
         << "\" height=\"" << num(h) << "\" overflow=\"hidden\">\n";
  }

  // Borrowed, not copied. svgPicture() uses the painter within one expression, so the form
  // outlives it.
  const Form& form_;
  std::ostringstream out_;
};

struct SnapshotCounter {
  int shown = 0;
};

}  // namespace

std::string svgPicture(const Form& form) { return Painter(form).paint(); }

// Incremented before it is returned, so the first show is number 1.
int countShow() { return ++base::thread().slot<SnapshotCounter>().shown; }

// The picture of show number `n`.
void writeSnapshot(const Form& form, int n) {
  const std::string& folder = snapshotFolder();
  // With no folder set, nothing is drawn or written.
  if (folder.empty()) return;
  char prefix[16];
  // Padding to three digits keeps file names in show order up to 999: 7 gives "007-", while 1000
  // gives "1000-".
  std::snprintf(prefix, sizeof prefix, "%03d-", n);
  std::error_code ec;
  // This overload reports through ec and does not throw. A folder that could not be made shows up
  // as a stream that fails to open, which then ignores the output.
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(std::filesystem::path(folder) / (prefix + form.name() + ".svg"),
                    std::ios::binary);
  out << svgPicture(form);  // a picture that cannot be written is only a lost picture
}

}  // namespace ui
