// Services of the toolkit: message boxes, keystrokes, the start-up's settings
// (application title, help file) and the pictures of shown forms.
#pragma once

#include <string>
#include <string_view>

#include "platform/user/user.h"

namespace ui {

class Form;

// The default title of message boxes.
void setAppTitle(std::string title);
const std::string& appTitle();
// What F1 opens.
void setHelpFile(std::string path);
const std::string& helpFile();
// Where each show writes its SVG picture ("" = none): NNN-FORM.svg.
void setSnapshotFolder(std::string folder);
const std::string& snapshotFolder();

// An empty title gives the application title.
user::Answer msgBox(std::string_view text, user::Buttons buttons = user::Buttons::OK,
                    user::Icon icon = user::Icon::None, std::string_view title = {});

// The classic style number (buttons 0..5 plus icon 16/32/48/64) and result
// codes (OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7).
user::Buttons buttonsOf(int style);
user::Icon iconOf(int style);
int resultCode(user::Answer answer);
int msgBox(std::string_view text, int style, std::string_view title = {});

// Keystrokes to a form, processed before this returns: "{F1}" opens help at
// the help context of the focused control (the form's when it has none or
// the control's is 0), through the help viewer. Other keys go to the focused
// control's KeyDown (and a list view's navigation).
void sendKeys(Form& form, std::string_view keys);
// F1 with the focus on `form`'s focused control.
void showHelpFor(const Form& form);

}  // namespace ui
