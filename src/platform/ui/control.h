// A control of a form: the members every kind shares (name, container, place,
// caption, state, tab order, help context, tooltip, focus).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

class Form;
class Control;
class Frame;
class PictureBox;

// Twips, relative to the container's area.
struct Rect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

enum class Kind {
  Label,
  Button,
  CheckBox,
  OptionButton,
  TextBox,
  ComboBox,
  ListBox,
  ListView,
  Frame,
  PictureBox,
  Line,
  CommonDialog,
};

enum class ComboStyle { Editable, DropDownList };

// The design-time state of a control beside its place and caption, built by
// chaining: `ui::Design().hidden().tab(3)`. A kind ignores what it has no use
// for. Design values set nothing off: no handler runs for them.
struct Design {
  int tabIndex = -1;       // -1: the creation position
  bool enabled = true;
  bool visible = true;
  int value = 0;           // check box 0/1; option button 1 = chosen
  bool sorted = false;     // combo box, list box
  ComboStyle style = ComboStyle::Editable;
  bool border = true;      // picture box
  std::string toolTip;

  Design& tab(int index) { tabIndex = index; return *this; }
  Design& disabled() { enabled = false; return *this; }
  Design& hidden() { visible = false; return *this; }
  Design& checked() { value = 1; return *this; }   // check box; option: chosen
  Design& chosen() { value = 1; return *this; }
  Design& sortedList() { sorted = true; return *this; }
  Design& dropDownList() { style = ComboStyle::DropDownList; return *this; }
  Design& borderless() { border = false; return *this; }
  Design& tip(std::string text) { toolTip = std::move(text); return *this; }
};

// The design of a control at that place of the tab order, where most designs
// start: `ui::tab(3).hidden()`.
inline Design tab(int index) { return Design().tab(index); }

// Where a control lives: the form itself, or a frame or picture box of it.
class Parent {
 public:
  Parent(Form& form);          // NOLINT: implicit by design
  Parent(Frame& frame);        // NOLINT
  Parent(PictureBox& picture); // NOLINT

  Form& form() const { return *form_; }
  Control* container() const { return container_; }

 private:
  Form* form_;
  Control* container_;
};

// Virtual key codes, as KeyDown handlers receive them.
namespace key {
inline constexpr int kBack = 8, kTab = 9, kReturn = 13, kEscape = 27, kSpace = 32;
inline constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
inline constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDelete = 46;
inline constexpr int kF1 = 112;  // F1 .. F12 are 112 .. 123
}  // namespace key

// The key code of a key name ("Down", "F1", "A", "5"); -1 when unknown.
int keyCode(std::string_view name);

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  Kind kind() const noexcept { return kind_; }
  const std::string& name() const noexcept { return name_; }
  Form& form() const noexcept { return *form_; }
  Control* container() const noexcept { return container_; }  // null: the form

  // Label, button, check box, option button and frame have a caption; the
  // others raise 438 on caption()/setCaption().
  bool hasCaption() const noexcept;
  const std::string& caption() const;
  void setCaption(std::string caption);

  // Every kind but label, line and file dialog has a help context; the others
  // raise 438.
  bool hasHelpContext() const noexcept;
  long helpContextID() const;
  void setHelpContextID(long context);

  bool enabled() const noexcept { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool visible() const noexcept { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }
  // Visible and enabled all the way up to the form (the form's own state aside).
  bool shownInForm() const noexcept;
  bool enabledInForm() const noexcept;

  // Twips in the container. A line gives its bounding box and raises 438 on
  // the setters (it has end points instead).
  virtual double left() const { return rect_.left; }
  virtual double top() const { return rect_.top; }
  virtual double width() const { return rect_.width; }
  virtual double height() const { return rect_.height; }
  virtual void setLeft(double v);
  virtual void setTop(double v);
  virtual void setWidth(double v);
  virtual void setHeight(double v);
  void move(double left, double top);
  void move(double left, double top, double width, double height);

  int tabIndex() const noexcept { return tabIndex_; }
  void setTabIndex(int index) { tabIndex_ = index; }
  const std::string& toolTipText() const noexcept { return toolTip_; }
  void setToolTipText(std::string text) { toolTip_ = std::move(text); }

  // Kinds that can hold the focus: button, check box, option button, text
  // box, combo box, list box, list view.
  bool canHaveFocus() const noexcept;
  // Raises 5 when the form is hidden, or the control is disabled, hidden or
  // of a kind without focus.
  void setFocus();
  bool hasFocus() const noexcept;

  // A key going down while this control has the focus; runs before the key acts.
  std::function<void(int keyCode)> onKeyDown;

 protected:
  Control(Kind kind, Parent parent, std::string name, Rect rect, const Design& design);

  Rect rect_;
  std::string caption_;

 private:
  Kind kind_;
  Form* form_;
  Control* container_;
  std::string name_;
  bool enabled_ = true;
  bool visible_ = true;
  int tabIndex_ = 0;
  long helpContext_ = 0;
  std::string toolTip_;
};

}  // namespace ui
