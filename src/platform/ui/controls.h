// The standard controls: label, button, check box, option button, text box,
// combo box, list box, frame, picture box, line.
//
// Value setters run the control's handlers synchronously, and only when the
// value actually changes; an Error a handler raises goes up to the caller of
// the setter. List maintenance (add, insert, remove, clear) runs nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class Label : public Control {
 public:
  Label(Parent parent, std::string name, Rect rect, std::string caption = {},
        const Design& design = {});
  std::function<void()> onClick;
};

class Button : public Control {
 public:
  Button(Parent parent, std::string name, Rect rect, std::string caption = {},
         const Design& design = {});
  // The user's click: runs onClick.
  void click();
  std::function<void()> onClick;
};

class CheckBox : public Control {
 public:
  CheckBox(Parent parent, std::string name, Rect rect, std::string caption = {},
           const Design& design = {});
  int value() const noexcept { return value_; }
  // 0 or 1 (else 380); runs onClick when the value changes.
  void setValue(int value);
  std::function<void()> onClick;

 private:
  int value_ = 0;
};

// Exclusive within its container.
class OptionButton : public Control {
 public:
  OptionButton(Parent parent, std::string name, Rect rect, std::string caption = {},
               const Design& design = {});
  bool value() const noexcept { return value_; }
  // Choosing: every button of the container takes its value first (the others
  // false), then onClick of this one runs. Setting false, or choosing the one
  // already chosen, runs nothing.
  void setValue(bool value);
  std::function<void()> onClick;

 private:
  bool value_ = false;
};

class TextBox : public Control {
 public:
  TextBox(Parent parent, std::string name, Rect rect, std::string text = {},
          const Design& design = {});
  const std::string& text() const noexcept { return text_; }
  // Runs onChange when the text changes.
  void setText(std::string text);
  std::function<void()> onChange;

 private:
  std::string text_;
};

// The list of a combo box or list box: entries, selected index, sorting.
class ListControl : public Control {
 public:
  int listCount() const noexcept { return static_cast<int>(entries_.size()); }
  // The entry at `index`; "" past the end; raises 381 below 0.
  std::string list(int index) const;
  // Replaces an entry's text in place (no re-sorting); raises 381 out of range.
  void setList(int index, std::string text);
  const std::vector<std::string>& entries() const noexcept { return entries_; }
  bool sorted() const noexcept { return sorted_; }

  // -1 when nothing is selected.
  int listIndex() const noexcept { return index_; }
  // Runs onClick when the index changes (also to -1); raises 380 outside
  // -1 .. listCount()-1 and changes nothing.
  void setListIndex(int index);

  // A sorted list inserts by base::compareIgnoreCase, after equal entries; an
  // explicit index inserts there, sorted or not (5 outside 0 .. listCount()).
  void addItem(std::string text, std::optional<int> index = std::nullopt);
  // Raises 5 out of range. Removing the selected entry leaves no selection.
  void removeItem(int index);
  // Empties the list and the selection.
  virtual void clear();
  // Position of the entry added last (-1 before any).
  int newIndex() const noexcept { return newIndex_; }

  // The user choosing entry `index`: it becomes the selection (and the text),
  // then onClick runs, also when it was selected already.
  virtual void choose(int index);

  std::function<void()> onClick;

 protected:
  ListControl(Kind kind, Parent parent, std::string name, Rect rect, const Design& design);
  // The index moved (hook for the text of a combo box): by the program or the
  // user when `selecting`, else by a removal.
  virtual void indexChanged(bool /*selecting*/) {}
  void setIndexSilently(int index) { index_ = index; }

 private:
  std::vector<std::string> entries_;
  bool sorted_ = false;
  int index_ = -1;
  int newIndex_ = -1;
};

class ComboBox : public ListControl {
 public:
  ComboBox(Parent parent, std::string name, Rect rect, std::string text = {},
           const Design& design = {});
  ComboStyle style() const noexcept { return style_; }

  const std::string& text() const noexcept { return text_; }
  // Editable: when the text changes, the index first follows it silently (the
  // first entry equal to it, else -1), then onChange runs. Drop-down list:
  // selects the first entry equal to the text (onClick as setListIndex); a text
  // with no equal entry, "" included, raises 383 and changes nothing.
  void setText(std::string text);
  // Clearing an editable combo also empties its text, silently.
  void clear() override;

  std::function<void()> onChange;

 private:
  void indexChanged(bool selecting) override;
  ComboStyle style_;
  std::string text_;
};

// One selected entry at most.
class ListBox : public ListControl {
 public:
  ListBox(Parent parent, std::string name, Rect rect, const Design& design = {});
  // The selected entry, "" when none.
  std::string text() const;
};

class Frame : public Control {
 public:
  Frame(Parent parent, std::string name, Rect rect, std::string caption = {},
        const Design& design = {});
};

class PictureBox : public Control {
 public:
  PictureBox(Parent parent, std::string name, Rect rect, const Design& design = {});
  bool border() const noexcept { return border_; }

 private:
  bool border_;
};

class Line : public Control {
 public:
  Line(Parent parent, std::string name, double x1, double y1, double x2, double y2,
       const Design& design = {});
  double x1() const noexcept { return x1_; }
  double y1() const noexcept { return y1_; }
  double x2() const noexcept { return x2_; }
  double y2() const noexcept { return y2_; }
  void setX1(double v) { x1_ = v; }
  void setY1(double v) { y1_ = v; }
  void setX2(double v) { x2_ = v; }
  void setY2(double v) { y2_ = v; }

  double left() const override;
  double top() const override;
  double width() const override;
  double height() const override;
  void setLeft(double v) override;
  void setTop(double v) override;
  void setWidth(double v) override;
  void setHeight(double v) override;

 private:
  double x1_, y1_, x2_, y2_;
};

}  // namespace ui
