/*
 * Implements the standard controls: how a new value is checked, stored and announced to the
 * handlers. Setters store the finished state before they call run, so a handler reads the new
 * value and may safely compare or set values itself. ListControl owns the entries and the selected
 * index, and tells ComboBox through indexChanged to bring its text along before onClick runs. Line
 * keeps end points instead of a rectangle and works out its bounding box when asked.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "base/compare.h"
#include "base/error.h"
#include "platform/ui/form.h"

namespace ui {

namespace {
// A handler may release its form or replace itself: both live until it returns.
void run(Control& control, const std::function<void()>& handler) {
  if (!handler) return;
  // When no shared_ptr owns the form, the lock gives an empty pointer; the handler still runs,
  // with nothing held.
  const std::shared_ptr<Form> keep = control.form().weak_from_this().lock();
  // Called through a copy, because assigning to the control's handler from inside it would destroy
  // the callable that is executing.
  const std::function<void()> running = handler;
  running();
}
}  // namespace

Label::Label(Parent parent, std::string name, Rect rect, std::string caption, const Design& design)
    : Control(Kind::Label, parent, std::move(name), rect, design) {
  caption_ = std::move(caption);
}

Button::Button(Parent parent, std::string name, Rect rect, std::string caption,
               const Design& design)
    : Control(Kind::Button, parent, std::move(name), rect, design) {
  caption_ = std::move(caption);
}

void Button::click() { run(*this, onClick); }

// Any nonzero design value becomes 1 here, whereas setValue raises for anything but 0 and 1.
CheckBox::CheckBox(Parent parent, std::string name, Rect rect, std::string caption,
                   const Design& design)
    : Control(Kind::CheckBox, parent, std::move(name), rect, design),
      value_(design.value != 0 ? 1 : 0) {
  caption_ = std::move(caption);
}

void CheckBox::setValue(int value) {
  if (value != 0 && value != 1) base::raise(base::err::kInvalidPropertyValue);
  if (value == value_) return;
  // Stored before the handler runs: a handler that sets the same value again ends at the
  // comparison above instead of recursing.
  value_ = value;
  run(*this, onClick);
}

OptionButton::OptionButton(Parent parent, std::string name, Rect rect, std::string caption,
                           const Design& design)
    : Control(Kind::OptionButton, parent, std::move(name), rect, design),
      value_(design.value != 0) {
  caption_ = std::move(caption);
}

void OptionButton::setValue(bool value) {
  // Switching a button off leaves its neighbours alone, so a group can end up with no button
  // chosen.
  if (!value) {
    value_ = false;
    return;
  }
  if (value_) return;
  // The whole group takes its values before any handler runs.
  for (Control* c : form().controls())
    if (c != this && c->kind() == Kind::OptionButton && c->container() == container())
      static_cast<OptionButton*>(c)->value_ = false;
  value_ = true;
  // The buttons switched off above had value_ written directly, so their own onClick does not run.
  run(*this, onClick);
}

TextBox::TextBox(Parent parent, std::string name, Rect rect, std::string text,
                 const Design& design)
    : Control(Kind::TextBox, parent, std::move(name), rect, design), text_(std::move(text)) {}

void TextBox::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  run(*this, onChange);
}

// List controls.

ListControl::ListControl(Kind kind, Parent parent, std::string name, Rect rect,
                         const Design& design)
    : Control(kind, parent, std::move(name), rect, design), sorted_(design.sorted) {}

std::string ListControl::list(int index) const {
  if (index < 0) base::raise(381, "Invalid property array index");
  if (index >= listCount()) return {};
  return entries_[static_cast<std::size_t>(index)];
}

void ListControl::setList(int index, std::string text) {
  if (index < 0 || index >= listCount()) base::raise(381, "Invalid property array index");
  entries_[static_cast<std::size_t>(index)] = std::move(text);
  // New text for the selected entry has to reach a combo box's text as well. The selection itself
  // has not changed, so onClick does not run.
  if (index == index_) indexChanged(true);
}

void ListControl::setListIndex(int index) {
  if (index < -1 || index >= listCount()) base::raise(base::err::kInvalidPropertyValue);
  if (index == index_) return;
  index_ = index;
  // The hook comes before the handler, so that onClick in a combo box already reads the text of
  // the new entry.
  indexChanged(true);
  run(*this, onClick);
}

void ListControl::addItem(std::string text, std::optional<int> index) {
  std::size_t pos = entries_.size();
  if (index) {
    if (*index < 0 || *index > listCount()) base::raise(base::err::kInvalidCall);
    pos = static_cast<std::size_t>(*index);
  } else if (sorted_) {
    // After the entries that compare equal.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), text,
                               [](const std::string& a, const std::string& b) {
                                 return base::compareIgnoreCase(a, b) < 0;
                               });
    // Adding "b" to A, B, C finds C as the first greater entry, so pos is 2, right after B.
    pos = static_cast<std::size_t>(it - entries_.begin());
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(text));
  newIndex_ = static_cast<int>(pos);
  // Keeps the same entry selected as it shifts: with index 2 selected, an insertion at 1 or at 2
  // makes it 3. No selection, -1, is below every position and stays. The selected text is
  // unchanged, so the hook is not needed.
  if (index_ >= newIndex_) ++index_;
}

void ListControl::removeItem(int index) {
  if (index < 0 || index >= listCount()) base::raise(base::err::kInvalidCall);
  entries_.erase(entries_.begin() + index);
  if (index == index_) {
    // Must be reset before the hook, which reads listIndex() to decide what becomes of the text.
    // Passing false lets an editable combo keep its text.
    index_ = -1;
    indexChanged(false);
  } else if (index < index_) {
    // With entry 2 selected, removing entry 0 makes it entry 1; the selected text stays the same.
    --index_;
  }
}

void ListControl::clear() {
  entries_.clear();
  index_ = -1;
  newIndex_ = -1;
}

void ListControl::choose(int index) {
  if (index < 0 || index >= listCount()) base::raise(base::err::kInvalidPropertyValue);
  // Unlike setListIndex there is no test for an unchanged index, so choosing the same entry again
  // restores a combo's text and runs onClick once more.
  index_ = index;
  indexChanged(true);
  run(*this, onClick);
}

// A drop-down list ignores the design text: its text has to come from a selected entry, and there
// are no entries yet.
ComboBox::ComboBox(Parent parent, std::string name, Rect rect, std::string text,
                   const Design& design)
    : ListControl(Kind::ComboBox, parent, std::move(name), rect, design),
      style_(design.style),
      text_(design.style == ComboStyle::DropDownList ? std::string() : std::move(text)) {}

void ComboBox::indexChanged(bool selecting) {
  // The text shows the selected entry, silently. Deselecting empties it; a
  // removal leaves an editable combo's typed text alone.
  if (listIndex() >= 0)
    text_ = list(listIndex());
  else if (selecting || style_ == ComboStyle::DropDownList)
    text_.clear();
}

void ComboBox::setText(std::string text) {
  const auto& all = entries();
  // An exact, case-sensitive match, unlike the order used for sorting; among duplicates the first
  // one wins. The search must precede the move of text further down.
  auto found = std::find(all.begin(), all.end(), text);
  int index = found == all.end() ? -1 : static_cast<int>(found - all.begin());
  if (style_ == ComboStyle::DropDownList) {
    if (index < 0) base::raise(base::err::kPropertyNotFound);
    setListIndex(index);
    return;
  }
  if (text == text_) return;
  text_ = std::move(text);
  // Bypasses indexChanged on purpose of order: for -1 that hook would clear the text just stored.
  // The index is in place before onChange can read it.
  setIndexSilently(index);
  run(*this, onChange);
}

// The base version resets the index without calling the hook, so the text has to be emptied here.
void ComboBox::clear() {
  ListControl::clear();
  text_.clear();
}

ListBox::ListBox(Parent parent, std::string name, Rect rect, const Design& design)
    : ListControl(Kind::ListBox, parent, std::move(name), rect, design) {}

std::string ListBox::text() const { return listIndex() >= 0 ? list(listIndex()) : std::string(); }

Frame::Frame(Parent parent, std::string name, Rect rect, std::string caption, const Design& design)
    : Control(Kind::Frame, parent, std::move(name), rect, design) {
  caption_ = std::move(caption);
}

PictureBox::PictureBox(Parent parent, std::string name, Rect rect, const Design& design)
    : Control(Kind::PictureBox, parent, std::move(name), rect, design), border_(design.border) {}

Line::Line(Parent parent, std::string name, double x1, double y1, double x2, double y2,
           const Design& design)
    : Control(Kind::Line, parent, std::move(name), Rect{}, design),
      x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}

// The end points may come in either order: x1 = 300 and x2 = 100 give left 100 and width 200.
double Line::left() const { return std::min(x1_, x2_); }
double Line::top() const { return std::min(y1_, y2_); }
double Line::width() const { return std::abs(x2_ - x1_); }
double Line::height() const { return std::abs(y2_ - y1_); }
void Line::setLeft(double) { base::raise(base::err::kNoSuchMember); }
void Line::setTop(double) { base::raise(base::err::kNoSuchMember); }
void Line::setWidth(double) { base::raise(base::err::kNoSuchMember); }
void Line::setHeight(double) { base::raise(base::err::kNoSuchMember); }

}  // namespace ui
