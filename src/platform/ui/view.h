// The text view of a form: the `look` lines of the transcript, which are also
// what the terminal shows a person.
#pragma once

#include <string>
#include <vector>

namespace ui {

class Form;
class Control;

// "look FORM \"caption\" at L T W H focus NAME pointer default|busy", then one
// line per control in creation order (list views followed by their column,
// row and selected lines).
std::vector<std::string> lookLines(const Form& form);

// The one word of a control's kind in those lines ("checkbox", "dropdownlist").
std::string kindWord(const Control& control);

// Whether the control shows: itself and every container visible, and lying at
// least partly inside its container's area.
bool showsInForm(const Control& control);

}  // namespace ui
