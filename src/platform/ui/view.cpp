/*
 * Describes the state of a form as lines of text, without changing the form. lookLines() writes a
 * header for the form, then goes through its controls, taking the kind from kindWord(), the
 * visibility from showsInForm() and the text from textOf(), and adds further fields for some
 * kinds. The order of the fields is the format itself, so a change here changes what readers of
 * the lines get.
 */
#include "platform/ui/view.h"

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"
#include "platform/user/transcript.h"

namespace ui {

using user::number;
using user::quote;

std::string kindWord(const Control& control) {
  switch (control.kind()) {
    case Kind::Label: return "label";
    case Kind::Button: return "button";
    case Kind::CheckBox: return "checkbox";
    case Kind::OptionButton: return "option";
    case Kind::TextBox: return "textbox";
    case Kind::ComboBox:
      return static_cast<const ComboBox&>(control).style() == ComboStyle::DropDownList
                 ? "dropdownlist"
                 : "combo";
    case Kind::ListBox: return "listbox";
    case Kind::ListView: return "listview";
    case Kind::Frame: return "frame";
    case Kind::PictureBox: return "picture";
    case Kind::Line: return "line";
    case Kind::CommonDialog: return "filedialog";
  }
  return "control";
}

namespace {

// Whether a box lies wholly outside the area [0, w) x [0, h).
bool outside(double l, double t, double w, double h, double areaW, double areaH) {
  const double r = l + w;
  const double b = t + h;
  return l >= areaW || t >= areaH || (w > 0 ? r <= 0 : r < 0) || (h > 0 ? b <= 0 : b < 0);
}

}  // namespace

bool showsInForm(const Control& control) {
  if (control.kind() == Kind::CommonDialog) return false;  // never seen at run time
  // Goes outward from the control to the form; one failing level hides it. Each box is measured
  // against its direct container only, so a control in the part of a frame that sticks out of the
  // form still counts as showing.
  for (const Control* c = &control; c; c = c->container()) {
    if (!c->visible()) return false;
    const Control* box = c->container();
    // A control without a container lies directly on the form and is measured against the scale
    // area, not the outer size.
    const double areaW = box ? box->width() : c->form().scaleWidth();
    const double areaH = box ? box->height() : c->form().scaleHeight();
    if (outside(c->left(), c->top(), c->width(), c->height(), areaW, areaH)) return false;
  }
  return true;
}

namespace {

std::string textOf(const Control& c) {
  switch (c.kind()) {
    case Kind::TextBox: return static_cast<const TextBox&>(c).text();
    case Kind::ComboBox: return static_cast<const ComboBox&>(c).text();
    case Kind::ListBox: return static_cast<const ListBox&>(c).text();
    // Kinds without a caption give an empty text, so the quoted field is still written and the
    // fields after it keep their place.
    default: return c.hasCaption() ? c.caption() : std::string();
  }
}

}  // namespace

std::vector<std::string> lookLines(const Form& form) {
  std::vector<std::string> lines;
  const Control* focus = form.activeControl();
  lines.push_back("look " + form.name() + " " + quote(form.caption()) + " at " +
                  number(form.left()) + " " + number(form.top()) + " " + number(form.width()) +
                  " " + number(form.height()) + " focus " + (focus ? focus->name() : "none") +
                  " pointer " + (form.mousePointer() == MousePointer::Busy ? "busy" : "default"));
  // Hidden controls are listed too. The enabled word is the control's own setting, whereas the SVG
  // picture greys by enabledInForm().
  for (const Control* c : form.controls()) {
    std::string line = "  " + c->name() + " " + kindWord(*c) + " " +
                       (showsInForm(*c) ? "visible" : "hidden") + " " +
                       (c->enabled() ? "enabled" : "disabled") + " at " + number(c->left()) +
                       " " + number(c->top()) + " " + number(c->width()) + " " +
                       number(c->height()) + " " + quote(textOf(*c));
    if (c->kind() == Kind::CheckBox)
      line += " value " + std::to_string(static_cast<const CheckBox*>(c)->value());
    if (c->kind() == Kind::OptionButton)
      line += std::string(" value ") + (static_cast<const OptionButton*>(c)->value() ? "1" : "0");
    if (c->kind() == Kind::ComboBox || c->kind() == Kind::ListBox) {
      // The shared base of both kinds gives the index and the entries, so one branch serves the
      // two.
      const auto* list = static_cast<const ListControl*>(c);
      line += " index " + std::to_string(list->listIndex()) + " entries";
      for (const auto& e : list->entries()) line += " " + quote(e);
    }
    if (!c->toolTipText().empty()) line += " tip " + quote(c->toolTipText());
    // Pushed before the list view block, so that its column, row and selected lines follow the
    // control they belong to.
    lines.push_back(std::move(line));
    if (c->kind() == Kind::ListView) {
      const auto* view = static_cast<const ListView*>(c);
      for (int i = 1; i <= view->columnCount(); ++i)
        lines.push_back("column " + quote(view->column(i).text) + " " +
                        number(view->column(i).width));
      for (int i = 1; i <= view->rowCount(); ++i) {
        const ListItem& item = view->row(i);
        std::string row = "row " + std::to_string(i) + " " + quote(item.text());
        // The item text fills the first column, so sub-items stop one short of the column count:
        // three columns give the text and sub-items 1 and 2.
        for (int s = 1; s < view->columnCount(); ++s) row += " " + quote(item.subItem(s));
        lines.push_back(std::move(row));
      }
      lines.push_back("selected " + std::to_string(view->selectedIndex()));
    }
  }
  return lines;
}

}  // namespace ui
