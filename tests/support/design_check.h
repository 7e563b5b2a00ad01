// Checks of a dialog against its design table and of the captions a language
// file gives its controls.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/view.h"

namespace system_test {

// One control of a design table, in creation order.
struct DesignRow {
  const char* name;
  const char* kind;       // the kind word of the look lines
  const char* container;  // "" for the dialog
  const char* caption;    // caption, or text of a text box or combo box
  bool enabled;
  bool visible;
  int tab;
  double left, top, width, height;
};

// The same without the keyboard order, for a table that pins it elsewhere.
struct UntabbedDesignRow {
  const char* name;
  const char* kind;
  const char* container;
  const char* caption;
  bool enabled;
  bool visible;
  double left, top, width, height;
};

inline std::string CaptionOrText(const ui::Control& c) {
  if (c.hasCaption()) return c.caption();
  if (c.kind() == ui::Kind::TextBox) return static_cast<const ui::TextBox&>(c).text();
  if (c.kind() == ui::Kind::ComboBox) return static_cast<const ui::ComboBox&>(c).text();
  return "";
}

// The form holds exactly these controls, in this order. A file dialog has no
// place on the form: only its name, kind, container and states are checked.
template <class Row, std::size_t N>
void ExpectDesign(const ui::Form& form, const Row (&rows)[N]) {
  ASSERT_EQ(form.controls().size(), N);
  for (std::size_t i = 0; i < N; ++i) {
    const Row& row = rows[i];
    const ui::Control& c = *form.controls()[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(c.name(), row.name);
    EXPECT_EQ(ui::kindWord(c), row.kind);
    EXPECT_EQ(c.container() ? c.container()->name() : "", row.container);
    EXPECT_EQ(CaptionOrText(c), row.caption);
    EXPECT_EQ(c.enabled(), row.enabled);
    EXPECT_EQ(c.visible(), row.visible);
    if (c.kind() == ui::Kind::CommonDialog) continue;
    if constexpr (requires { row.tab; }) {
      EXPECT_EQ(c.tabIndex(), row.tab);
    }
    EXPECT_EQ(c.left(), row.left);
    EXPECT_EQ(c.top(), row.top);
    EXPECT_EQ(c.width(), row.width);
    EXPECT_EQ(c.height(), row.height);
  }
}

// A control and the caption the language file should give it.
struct Caption {
  const char* control;
  const char* text;
};

inline void ExpectCaptions(const ui::Form& form, std::span<const Caption> captions) {
  for (const Caption& c : captions) {
    SCOPED_TRACE(form.name() + "." + c.control);
    const ui::Control* control = form.control(c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->caption(), c.text);
  }
}

}  // namespace system_test
