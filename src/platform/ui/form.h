// A form: the base of every dialog. The derived class's constructor gives the
// design (FormDesign, then its controls as members in creation order) and
// wires the handlers; default instances (instance.h) run Initialize and Load.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/user/user.h"

namespace ui {

enum class BorderStyle { None, Fixed, Sizable };
// What the frame's close box does: nothing offered, hide, or release the
// default instance. Either way the modal show ends and no handler runs.
enum class CloseBox { None, Hide, Release };
enum class MousePointer { Default, Busy };

struct Size {
  double width = 0;
  double height = 0;
};

// The screen that centred forms start on (1920 x 1080 pixels).
inline constexpr double kScreenWidth = 28800;
inline constexpr double kScreenHeight = 16200;
// What a fixed or sizable frame adds to the client area (borders and caption).
inline constexpr double kFrameWidth = 90;
inline constexpr double kFrameHeight = 480;

// Built by chaining:
//   ui::FormDesign("fmReplace", "Remplacement de blocs").client(7320, 4425)
//       .key("012").help(101200)
struct FormDesign {
  std::string name;               // "fmReplace"
  std::string caption;
  BorderStyle border = BorderStyle::Fixed;
  CloseBox closeBox = CloseBox::Hide;
  Size size;                      // outer size, or the client area
  bool sizeIsClient = true;
  bool centred = false;           // centred on the screen
  double left = 0;
  double top = 0;
  std::string tag;                // form key
  long helpContextID = 0;
  std::string icon;

  FormDesign(std::string formName, std::string formCaption)
      : name(std::move(formName)), caption(std::move(formCaption)) {}
  FormDesign& fixed() { border = BorderStyle::Fixed; return *this; }
  FormDesign& sizable() { border = BorderStyle::Sizable; return *this; }
  FormDesign& borderless() { border = BorderStyle::None; return *this; }
  FormDesign& closes(CloseBox box) { closeBox = box; return *this; }
  FormDesign& client(double width, double height) {
    size = {width, height};
    sizeIsClient = true;
    return *this;
  }
  FormDesign& outer(double width, double height) {
    size = {width, height};
    sizeIsClient = false;
    return *this;
  }
  FormDesign& centre() { centred = true; return *this; }
  FormDesign& at(double l, double t) { left = l; top = t; return *this; }
  FormDesign& key(std::string formKey) { tag = std::move(formKey); return *this; }
  FormDesign& help(long context) { helpContextID = context; return *this; }
  FormDesign& withIcon(std::string iconName) { icon = std::move(iconName); return *this; }
};

class Form : public std::enable_shared_from_this<Form> {
 public:
  explicit Form(FormDesign design);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  const std::string& name() const noexcept { return name_; }
  const std::string& caption() const noexcept { return caption_; }
  void setCaption(std::string caption) { caption_ = std::move(caption); }
  const std::string& tag() const noexcept { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  long helpContextID() const noexcept { return helpContext_; }
  void setHelpContextID(long context) { helpContext_ = context; }
  const std::string& icon() const noexcept { return icon_; }
  void setIcon(std::string icon) { icon_ = std::move(icon); }
  BorderStyle borderStyle() const noexcept { return border_; }
  CloseBox closeBox() const noexcept { return closeBox_; }
  MousePointer mousePointer() const noexcept { return pointer_; }
  void setMousePointer(MousePointer pointer) { pointer_ = pointer; }

  // Outer geometry in twips, single precision. Setting the width or height
  // runs onResize when it changes, also from inside onResize.
  double width() const noexcept { return width_; }
  double height() const noexcept { return height_; }
  double left() const noexcept { return left_; }
  double top() const noexcept { return top_; }
  void setWidth(double width);
  void setHeight(double height);
  void setLeft(double left);
  void setTop(double top);
  // The client area (outer size less the frame).
  double scaleWidth() const noexcept;
  double scaleHeight() const noexcept;
  // The user dragging the frame: both at once, one onResize.
  void resizeByUser(double width, double height);

  // Shown and not released.
  bool visible() const noexcept { return visible_ && !released_; }
  bool released() const noexcept { return released_; }
  // Makes the form visible (transcript `show`), runs onResize at the first
  // display and onActivate at every show, then takes the user's actions for
  // this form until it is hidden (checked after every action). An Error from a
  // handler that the loop ran ends the loop (the form is hidden) and is raised
  // again from here.
  void showModal(Form* owner = nullptr);
  // Only hides (transcript `hide` when it was visible).
  void hide();
  Form* owner() const noexcept { return owner_; }

  // The form taking the focus itself (raises 5 when hidden).
  void setFocus();
  // The control with the focus, or null.
  Control* activeControl() const noexcept { return focus_; }

  // In creation order.
  const std::vector<Control*>& controls() const noexcept { return controls_; }
  // Null when there is none of that name (ignoring case).
  Control* control(std::string_view name) const;

  std::function<void()> onInitialize;
  std::function<void()> onLoad;
  std::function<void()> onActivate;
  std::function<void()> onResize;

  // Creation-time set-up (Initialize, then Load); default instances run it.
  void create();
  // Marks the form released: it counts as hidden from now on.
  void markReleased();

 private:
  friend class Control;
  void add(Control* control);
  void setFocusTo(Control* control) { focus_ = control; }
  void runLoop();
  void dispatch(const user::DialogAction& action);
  // The form's own actions (close, resize, move); false for any other.
  bool formAction(const user::DialogAction& action);
  // The actions on a control, which must be shown and enabled.
  void controlAction(const user::DialogAction& action);
  void setSize(double width, double height);
  void firstDisplay();
  void takePicture();

  std::string name_;
  std::string caption_;
  std::string tag_;
  long helpContext_;
  std::string icon_;
  BorderStyle border_;
  CloseBox closeBox_;
  bool centred_;
  MousePointer pointer_ = MousePointer::Default;
  double width_ = 0, height_ = 0, left_ = 0, top_ = 0;
  bool visible_ = false;
  bool released_ = false;
  bool displayed_ = false;
  bool positionSet_ = false;
  int pictureDue_ = 0;  // the number of the show whose picture is still to take
  Form* owner_ = nullptr;
  Control* focus_ = nullptr;
  std::vector<Control*> controls_;
};

}  // namespace ui
