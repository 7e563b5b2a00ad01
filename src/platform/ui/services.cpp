/*
 * Puts message boxes to the current user and plays keystroke strings into a form's focused
 * control. Numeric styles are split into buttons and icon, and the typed answer is turned back
 * into a number. The title, help file and snapshot folder sit in per-thread state, so a value set
 * on one thread is not seen on another.
 */
#include "platform/ui/services.h"

#include <cctype>

#include "base/compare.h"
#include "base/thread_state.h"
#include "platform/os/help.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

namespace ui {

namespace {
struct Settings {
  std::string appTitle;
  std::string helpFile;
  std::string snapshotFolder;
};
Settings& settings() { return base::thread().slot<Settings>(); }
}  // namespace

void setAppTitle(std::string title) { settings().appTitle = std::move(title); }
const std::string& appTitle() { return settings().appTitle; }
void setHelpFile(std::string path) { settings().helpFile = std::move(path); }
const std::string& helpFile() { return settings().helpFile; }
void setSnapshotFolder(std::string folder) { settings().snapshotFolder = std::move(folder); }
const std::string& snapshotFolder() { return settings().snapshotFolder; }

user::Answer msgBox(std::string_view text, user::Buttons buttons, user::Icon icon,
                    std::string_view title) {
  const std::string shownTitle = title.empty() ? appTitle() : std::string(title);
  return user::current().message(shownTitle, icon, buttons, text);
}

user::Buttons buttonsOf(int style) {
  // The low three bits choose the buttons and bits 4 to 6 the icon: 36 is 32 + 4, a question with
  // Yes and No.
  switch (style & 7) {
    case 1: return user::Buttons::OKCancel;
    case 2: return user::Buttons::AbortRetryIgnore;
    case 3: return user::Buttons::YesNoCancel;
    case 4: return user::Buttons::YesNo;
    case 5: return user::Buttons::RetryCancel;
    default: return user::Buttons::OK;
  }
}

user::Icon iconOf(int style) {
  // The bits are compared as a group because 48 contains both 16 and 32.
  switch (style & 0x70) {
    case 16: return user::Icon::Critical;
    case 32: return user::Icon::Question;
    case 48: return user::Icon::Exclamation;
    case 64: return user::Icon::Information;
    default: return user::Icon::None;
  }
}

int resultCode(user::Answer answer) {
  switch (answer) {
    case user::Answer::OK: return 1;
    case user::Answer::Cancel: return 2;
    case user::Answer::Abort: return 3;
    case user::Answer::Retry: return 4;
    case user::Answer::Ignore: return 5;
    case user::Answer::Yes: return 6;
    case user::Answer::No: return 7;
  }
  // Reached for a value outside the enumerators, which counts as Cancel.
  return 2;
}

int msgBox(std::string_view text, int style, std::string_view title) {
  return resultCode(msgBox(text, buttonsOf(style), iconOf(style), title));
}

void showHelpFor(const Form& form) {
  long context = 0;
  if (const Control* c = form.activeControl(); c && c->hasHelpContext())
    context = c->helpContextID();
  // Zero stands for no context, so a control whose own context is 0 also falls back to the form's.
  if (context == 0) context = form.helpContextID();
  os::showHelp(helpFile(), context);
}

namespace {

// One key of a keystroke string: "{F1}", "{ENTER}", "~" (Enter) or a character.
struct Stroke {
  // -1 means no key code: sendKeys then skips the key handlers but can still add the character as
  // text.
  int code = -1;
  std::string character;
};

std::vector<Stroke> strokesOf(std::string_view keys) {
  std::vector<Stroke> out;
  for (std::size_t i = 0; i < keys.size();) {
    if (keys[i] == '{') {
      // Searching from two past the brace lets "{}}" name the key "}". A brace that is never
      // closed is taken as a plain character.
      std::size_t close = keys.find('}', i + 2);
      if (close != std::string_view::npos) {
        std::string_view name = keys.substr(i + 1, close - i - 1);
        out.push_back({keyCode(name), {}});
        i = close + 1;
        continue;
      }
    }
    if (keys[i] == '~') {
      out.push_back({key::kReturn, {}});
      ++i;
      continue;
    }
    std::size_t n = 1;
    // The lead byte gives the length of a UTF-8 character, so "é" (two bytes) stays one stroke and
    // gets no key code.
    const auto lead = static_cast<unsigned char>(keys[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    // Keeps a sequence cut off at the end of the string from running past it.
    n = std::min(n, keys.size() - i);
    Stroke s;
    s.character = std::string(keys.substr(i, n));
    // The code is upper case while the text keeps its case: "a" gives code 65 and the character
    // "a".
    if (n == 1) s.code = std::toupper(lead);
    out.push_back(std::move(s));
    i += n;
  }
  return out;
}

}  // namespace

void sendKeys(Form& form, std::string_view keys) {
  const std::shared_ptr<Form> keep = form.weak_from_this().lock();
  for (const Stroke& s : strokesOf(keys)) {
    // Read again for each stroke, since a handler may move the focus; the text of a stroke still
    // goes to the control that got its key.
    Control* c = form.activeControl();
    if (c && s.code >= 0) {
      // pressKey runs onKeyDown itself, so a list view must not take the other branch as well.
      if (c->kind() == Kind::ListView)
        static_cast<ListView*>(c)->pressKey(s.code);
      else if (auto handler = c->onKeyDown)
        handler(s.code);
    }
    if (s.code == key::kF1) {
      showHelpFor(form);
      continue;
    }
    // Named keys and "~" carry no character, so Enter adds no text.
    if (!s.character.empty() && c) {
      if (c->kind() == Kind::TextBox) {
        auto* box = static_cast<TextBox*>(c);
        box->setText(box->text() + s.character);
      } else if (c->kind() == Kind::ComboBox &&
                 static_cast<ComboBox*>(c)->style() == ComboStyle::Editable) {
        auto* box = static_cast<ComboBox*>(c);
        box->setText(box->text() + s.character);
      }
    }
  }
}

}  // namespace ui
