/*
 * Keeps a form's geometry and visibility and runs it as a modal dialog driven by the current
 * user's actions. showModal displays the form, settles the focus and enters runLoop, which fetches
 * one action at a time and hands it to dispatch: form actions are tried first, control actions
 * second. The loop lasts while visible() holds, so a Close action or a handler that hides the form
 * ends the show. Handlers run synchronously inside these calls, so new state is stored before they
 * start and may have changed again when they return.
 */
#include "platform/ui/form.h"

#include <algorithm>

#include "base/compare.h"
#include "base/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/instance.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/view.h"
#include "platform/user/user.h"

namespace ui {

namespace {

// Rounds to float precision: 0.1 comes back as about 0.100000001. Stored and incoming sizes both
// pass through here, so setSize can compare them with ==.
double single(double v) { return static_cast<double>(static_cast<float>(v)); }

user::Transcript* transcript() {
  user::User* u = user::currentOrNull();
  return u ? &u->transcript() : nullptr;
}

// A handler may release its form or replace itself: both live until it returns.
void run(Form& form, const std::function<void()>& handler) {
  if (!handler) return;
  // The lock gives null for a form that no shared_ptr owns; the handler still runs, but nothing
  // extends the form's life.
  const std::shared_ptr<Form> keep = form.weak_from_this().lock();
  const std::function<void()> running = handler;
  running();
}

}  // namespace

// The number of a new picture (a show or a `look`), and picture `n` when a
// snapshot folder is set (snapshot.cpp).
int countShow();
void writeSnapshot(const Form& form, int n, std::string_view suffix = {});

Form::Form(FormDesign design)
    : name_(std::move(design.name)),
      caption_(std::move(design.caption)),
      tag_(std::move(design.tag)),
      helpContext_(design.helpContextID),
      icon_(std::move(design.icon)),
      border_(design.border),
      closeBox_(design.closeBox),
      centred_(design.centred) {
  double w = design.size.width;
  double h = design.size.height;
  // width_ and height_ are outer sizes, so a client-area design grows by the frame here, and
  // scaleWidth and scaleHeight take the same amounts off again. Without a border the two sizes are
  // equal.
  if (design.sizeIsClient && border_ != BorderStyle::None) {
    w += kFrameWidth;
    h += kFrameHeight;
  }
  width_ = single(w);
  height_ = single(h);
  if (centred_) {
    left_ = single((kScreenWidth - width_) / 2);
    top_ = single((kScreenHeight - height_) / 2);
  } else {
    left_ = single(design.left);
    top_ = single(design.top);
  }
}

Form::~Form() = default;

// Only the bare pointer is kept. The order of adding matters: it settles ties when showModal looks
// for the first focus.
void Form::add(Control* control) { controls_.push_back(control); }

Control* Form::control(std::string_view name) const {
  for (Control* c : controls_)
    if (base::equalsIgnoreCase(c->name(), name)) return c;
  return nullptr;
}

double Form::scaleWidth() const noexcept {
  return std::max(0.0, width_ - (border_ == BorderStyle::None ? 0 : kFrameWidth));
}

double Form::scaleHeight() const noexcept {
  return std::max(0.0, height_ - (border_ == BorderStyle::None ? 0 : kFrameHeight));
}

void Form::setWidth(double width) { setSize(width, height_); }
void Form::setHeight(double height) { setSize(width_, height); }
void Form::resizeByUser(double width, double height) { setSize(width, height); }

// Both sizes change before onResize runs, so the handler runs once per call and sees the final
// values. A handler that sets the same size again stops at the equality test instead of recursing.
void Form::setSize(double width, double height) {
  width = single(width);
  height = single(height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  run(*this, onResize);
}

void Form::setLeft(double left) {
  left_ = single(left);
  // Set even when the value stays the same; from then on firstDisplay no longer centres the form.
  positionSet_ = true;
}

void Form::setTop(double top) {
  top_ = single(top);
  positionSet_ = true;
}

void Form::create() {
  run(*this, onInitialize);
  run(*this, onLoad);
}

// Hiding comes first, so a picture still due is taken and a running loop ends. showModal clears
// released_ again.
void Form::markReleased() {
  hide();
  released_ = true;
}

// A second call does nothing, so one show gives at most one hide line in the transcript.
void Form::hide() {
  if (!visible_) return;
  takePicture();
  visible_ = false;
  if (auto* t = transcript()) t->hide(name_);
}

// One picture per show: once activated, or as it was when hidden before that.
void Form::takePicture() {
  if (pictureDue_ == 0) return;
  const int n = pictureDue_;
  // Cleared before writing, so the same number cannot be written twice.
  pictureDue_ = 0;
  writeSnapshot(*this, n);
}

void Form::setFocus() {
  if (!visible()) base::raise(base::err::kInvalidCall);
  focus_ = nullptr;
}

// Centres again because the size may have changed since construction, then runs onResize even if
// it did not.
void Form::firstDisplay() {
  displayed_ = true;
  if (centred_ && !positionSet_) {
    left_ = single((kScreenWidth - width_) / 2);
    top_ = single((kScreenHeight - height_) / 2);
  }
  run(*this, onResize);
}

void Form::showModal(Form* owner) {
  // A release during the show must not end the object under the running loop.
  std::shared_ptr<Form> keep = weak_from_this().lock();
  owner_ = owner;
  released_ = false;
  visible_ = true;
  if (auto* t = transcript()) t->show(name_, caption_);
  // The number is drawn at the show, though the picture is written later, so numbers follow the
  // order of shows.
  pictureDue_ = countShow();
  try {
    if (!displayed_) firstDisplay();
    // A focus left from an earlier show is kept while it is still usable. Otherwise the lowest tab
    // index wins, and the strict comparison gives a tie to the control added first: indexes 3, 1,
    // 1 pick the second control.
    if (!focus_ || !focus_->canHaveFocus() || !focus_->shownInForm() ||
        !focus_->enabledInForm()) {
      focus_ = nullptr;
      for (Control* c : controls_)
        if (c->canHaveFocus() && c->shownInForm() && c->enabledInForm() &&
            (!focus_ || c->tabIndex() < focus_->tabIndex()))
          focus_ = c;
    }
    run(*this, onActivate);
    // If onActivate hid the form, hide() has already taken the picture and the loop below ends at
    // once.
    if (visible()) takePicture();
    runLoop();
  } catch (const base::Error&) {
    hide();
    throw;
  }
}

void Form::runLoop() {
  // A handler that shows another form runs that form's loop inside dispatch; this one waits until
  // it returns.
  while (visible()) {
    user::User& u = user::current();
    user::DialogAction action = u.dialogAction(user::DialogView(
        [this] { return lookLines(*this); }, [this] { writeSnapshot(*this, countShow(), "-look"); }));
    dispatch(action);
  }
}

namespace {

// A drop-down list is excluded because its setText raises 383 for text without an equal entry,
// which half-typed text would often be.
bool takesText(const Control& c) {
  if (c.kind() == Kind::TextBox) return true;
  return c.kind() == Kind::ComboBox &&
         static_cast<const ComboBox&>(c).style() == ComboStyle::Editable;
}

// Call this and putText only after takesText has said yes: any kind but a text box is cast to a
// combo box unchecked.
std::string currentText(const Control& c) {
  if (c.kind() == Kind::TextBox) return static_cast<const TextBox&>(c).text();
  return static_cast<const ComboBox&>(c).text();
}

void putText(Control& c, std::string text) {
  if (c.kind() == Kind::TextBox)
    static_cast<TextBox&>(c).setText(std::move(text));
  else
    static_cast<ComboBox&>(c).setText(std::move(text));
}

// The UTF-8 characters of a text, one string each.
std::vector<std::string> keysOf(std::string_view text) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 0xA9 starts with 0xC3, so both bytes form one key.
    // ASCII and stray continuation bytes count as one.
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    // A sequence cut off at the end of the text yields just the bytes that remain.
    n = std::min(n, text.size() - i);
    keys.emplace_back(text.substr(i, n));
    i += n;
  }
  return keys;
}

std::string kindPhrase(const Control& c) { return c.name() + " is a " + kindWord(c); }

}  // namespace

void Form::dispatch(const user::DialogAction& action) {
  if (!formAction(action)) controlAction(action);
}

// True means the action was dealt with, rejected ones included, so dispatch does not pass it on to
// a control.
bool Form::formAction(const user::DialogAction& action) {
  using K = user::DialogAction::Kind;
  user::User& u = user::current();
  const auto reject = [&u](std::string_view why) {
    u.reject(why);
    return true;
  };
  switch (action.kind) {
    case K::Close:
      if (closeBox_ == CloseBox::None) return reject(name_ + " has no close box");
      hide();
      if (closeBox_ == CloseBox::Release) release(*this);
      return true;
    case K::Resize:
      if (border_ != BorderStyle::Sizable) return reject(name_ + " cannot be resized");
      if (action.width <= 0 || action.height <= 0) return reject("a size must be positive");
      resizeByUser(action.width, action.height);
      return true;
    case K::Move:
      if (border_ != BorderStyle::Sizable) return reject(name_ + " cannot be moved");
      // A Move action carries the new left and top in its width and height fields.
      setLeft(action.width);
      setTop(action.height);
      return true;
    default:
      return false;
  }
}

void Form::controlAction(const user::DialogAction& action) {
  using K = user::DialogAction::Kind;
  user::User& u = user::current();
  // A script names a control as the dialog's design spells it.
  Control* c = control(action.control);
  if (!c) return u.reject(name_ + " has no control " + action.control);
  if (c->name() != action.control)
    return u.reject(name_ + " has no control " + action.control + " (there is " + c->name() + ")");
  if (!showsInForm(*c)) return u.reject(c->name() + " is hidden");
  if (!c->enabledInForm()) return u.reject(c->name() + " is disabled");
  // Used after an action's own checks and before its effect: a rejected action leaves the focus
  // alone, and handlers already see the new one.
  const auto focusOn = [this, c] {
    if (c->canHaveFocus()) focus_ = c;
  };

  switch (action.kind) {
    case K::Click:
      switch (c->kind()) {
        case Kind::Button:
          focusOn();
          static_cast<Button*>(c)->click();
          return;
        case Kind::CheckBox: {
          focusOn();
          auto* box = static_cast<CheckBox*>(c);
          box->setValue(1 - box->value());
          return;
        }
        case Kind::OptionButton:
          focusOn();
          static_cast<OptionButton*>(c)->setValue(true);
          return;
        default:
          return u.reject(kindPhrase(*c) + ": click takes a button, check box or option button");
      }
    case K::Check:
    case K::Uncheck:
      if (c->kind() != Kind::CheckBox) return u.reject(kindPhrase(*c) + ", not a check box");
      focusOn();
      static_cast<CheckBox*>(c)->setValue(action.kind == K::Check ? 1 : 0);
      return;
    case K::Choose: {
      if (c->kind() != Kind::ComboBox && c->kind() != Kind::ListBox)
        return u.reject(kindPhrase(*c) + ", not a list or combo box");
      auto* list = static_cast<ListControl*>(c);
      int index = action.index;
      // List entries count from 0, while list view rows below count from 1.
      if (action.byIndex) {
        if (index < 0 || index >= list->listCount())
          return u.reject(c->name() + " has no entry #" + std::to_string(index));
      } else {
        const auto& all = list->entries();
        // The match is exact, case included, and the first of equal entries wins: "b" in a, b, b
        // gives index 1.
        auto it = std::find(all.begin(), all.end(), action.text);
        if (it == all.end()) return u.reject(c->name() + " has no entry " + user::quote(action.text));
        index = static_cast<int>(it - all.begin());
      }
      focusOn();
      list->choose(index);
      return;
    }
    case K::Type: {
      if (!takesText(*c)) return u.reject(kindPhrase(*c) + ": it takes no typing");
      focusOn();
      bool first = true;
      for (auto& k : keysOf(action.text)) {
        // A handler may have hidden the form or disabled the box meanwhile:
        // the rest of the keys then go nowhere.
        if (!visible() || !showsInForm(*c) || !c->enabledInForm()) return;
        // The first key replaces the old text and later ones append: typing "ab" over "old" sets
        // "a", then "ab". The text is read back each time, so a change made by a handler is kept.
        // Empty input only moves the focus.
        putText(*c, first ? k : currentText(*c) + k);
        first = false;
      }
      return;
    }
    case K::Paste:
    case K::Clear:
      if (!takesText(*c)) return u.reject(kindPhrase(*c) + ": it takes no text");
      focusOn();
      // The whole text is set in one step, so onChange runs at most once, unlike typing.
      putText(*c, action.kind == K::Paste ? action.text : std::string());
      return;
    case K::Row:
    case K::Edit: {
      if (c->kind() != Kind::ListView) return u.reject(kindPhrase(*c) + ", not a list view");
      auto* view = static_cast<ListView*>(c);
      if (action.index < 1 || action.index > view->rowCount())
        return u.reject(c->name() + " has no row " + std::to_string(action.index));
      focusOn();
      if (action.kind == K::Row)
        view->clickRow(action.index);
      else
        view->startEdit(action.index);
      return;
    }
    case K::Key: {
      const int code = keyCode(action.text);
      if (code < 0) return u.reject("unknown key " + action.text);
      if (!c->canHaveFocus()) return u.reject(kindPhrase(*c) + ": it cannot have the focus");
      focusOn();
      if (c->kind() == Kind::ListView)
        static_cast<ListView*>(c)->pressKey(code);
      else if (auto handler = c->onKeyDown)
        handler(code);
      // Help comes after the key handler, and not at all if that handler hid the form.
      if (code == key::kF1 && visible()) showHelpFor(*this);
      return;
    }
    default:
      return;
  }
}

}  // namespace ui
