/*
 * Carries the behaviour the control kinds share, from construction to taking the focus. A control
 * copies its form and container out of the Parent and enters itself in the form's list while it is
 * being built. Caption and help context depend on the kind, and their accessors raise where the
 * kind has none. The visible and enabled flags are stored per control and combined on demand by
 * walking up the containers; setFocus needs both walks to succeed before it hands over to the
 * form.
 */
#include "platform/ui/control.h"

#include <algorithm>
#include <cctype>

#include "base/compare.h"
#include "base/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace ui {

Parent::Parent(Form& form) : form_(&form), container_(nullptr) {}
Parent::Parent(Frame& frame) : form_(&frame.form()), container_(&frame) {}
Parent::Parent(PictureBox& picture) : form_(&picture.form()), container_(&picture) {}

int keyCode(std::string_view name) {
  struct Named {
    std::string_view name;
    int code;
  };
  static constexpr Named kNames[] = {
      {"Back", key::kBack},       {"Backspace", key::kBack}, {"Tab", key::kTab},
      {"Enter", key::kReturn},    {"Return", key::kReturn},  {"Escape", key::kEscape},
      {"Esc", key::kEscape},      {"Space", key::kSpace},    {"PageUp", key::kPageUp},
      {"PageDown", key::kPageDown}, {"End", key::kEnd},      {"Home", key::kHome},
      {"Left", key::kLeft},       {"Up", key::kUp},          {"Right", key::kRight},
      {"Down", key::kDown},       {"Insert", 45},            {"Delete", key::kDelete},
      {"Del", key::kDelete},
  };
  for (const auto& n : kNames)
    if (base::equalsIgnoreCase(n.name, name)) return n.code;
  // "F" alone is left to the letter case below. "F12" gives 112 + 12 - 1 = 123, while "F0" and
  // "F13" end as unknown. The test inside the loop stops long digit strings before n can overflow.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
      n = n * 10 + (c - '0');
      if (n > 24) return -1;
    }
    if (n >= 1 && n <= 12) return key::kF1 + n - 1;
    return -1;
  }
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    // Letters and digits use their upper-case ASCII value as key code: "a" gives 65 and "5" gives
    // 53.
    if (std::isalpha(c)) return std::toupper(c);
    if (std::isdigit(c)) return c;
  }
  return -1;
}

Control::Control(Kind kind, Parent parent, std::string name, Rect rect, const Design& design)
    : rect_(rect),
      kind_(kind),
      form_(&parent.form()),
      container_(parent.container()),
      name_(std::move(name)),
      enabled_(design.enabled),
      visible_(design.visible),
      toolTip_(design.toolTip) {
  // Has to be worked out before add: the list does not hold this control yet, so its size is the
  // creation position, 2 for the third control.
  tabIndex_ = design.tabIndex >= 0 ? design.tabIndex : static_cast<int>(form_->controls().size());
  // The form stores the bare pointer and does not own the control, which must live as long as the
  // form's list is in use.
  form_->add(this);
}

Control::~Control() = default;

bool Control::hasCaption() const noexcept {
  switch (kind_) {
    case Kind::Label:
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::Frame:
      return true;
    default:
      return false;
  }
}

const std::string& Control::caption() const {
  if (!hasCaption()) base::raise(base::err::kNoSuchMember);
  return caption_;
}

void Control::setCaption(std::string caption) {
  if (!hasCaption()) base::raise(base::err::kNoSuchMember);
  caption_ = std::move(caption);
}

bool Control::hasHelpContext() const noexcept {
  return kind_ != Kind::Label && kind_ != Kind::Line && kind_ != Kind::CommonDialog;
}

long Control::helpContextID() const {
  if (!hasHelpContext()) base::raise(base::err::kNoSuchMember);
  return helpContext_;
}

void Control::setHelpContextID(long context) {
  if (!hasHelpContext()) base::raise(base::err::kNoSuchMember);
  helpContext_ = context;
}

// Starts at the control itself and ends at the null container that stands for the form. A visible
// button in a hidden frame therefore gives false, though its own visible() stays true.
bool Control::shownInForm() const noexcept {
  for (const Control* c = this; c; c = c->container_)
    if (!c->visible_) return false;
  return true;
}

bool Control::enabledInForm() const noexcept {
  for (const Control* c = this; c; c = c->container_)
    if (!c->enabled_) return false;
  return true;
}

void Control::setLeft(double v) { rect_.left = v; }
void Control::setTop(double v) { rect_.top = v; }
void Control::setWidth(double v) { rect_.width = v; }
void Control::setHeight(double v) { rect_.height = v; }

// Goes through the virtual setters, so a Line raises at the first one and nothing has moved.
void Control::move(double left, double top) {
  setLeft(left);
  setTop(top);
}

void Control::move(double left, double top, double width, double height) {
  setLeft(left);
  setTop(top);
  setWidth(width);
  setHeight(height);
}

bool Control::canHaveFocus() const noexcept {
  switch (kind_) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::OptionButton:
    case Kind::TextBox:
    case Kind::ComboBox:
    case Kind::ListBox:
    case Kind::ListView:
      return true;
    default:
      return false;
  }
}

// The two walks stop below the form, so the form's own visibility is tested separately.
void Control::setFocus() {
  if (!form_->visible() || !canHaveFocus() || !shownInForm() || !enabledInForm())
    base::raise(base::err::kInvalidCall);
  form_->setFocusTo(this);
}

bool Control::hasFocus() const noexcept { return form_->activeControl() == this; }

}  // namespace ui
