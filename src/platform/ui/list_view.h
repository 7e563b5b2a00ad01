// The list view in report view: columns with titles and widths, rows with a
// text and sub-items by index, one selected row.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class ListView;

struct ColumnHeader {
  std::string text;
  double width = 1440;
};

class ListItem {
 public:
  ListItem(ListView& owner, std::string_view text);

  std::string text() const { return std::string(entry(0)); }
  void setText(std::string_view text);
  // Sub-item i, from 1 to the column count - 1; other indexes raise 380.
  std::string subItem(int i) const;
  void setSubItem(int i, std::string_view text);
  // Sub-items 1 to texts.size() at once, the others left empty; more than the
  // columns hold raise 380.
  void setSubItems(std::span<const std::string> texts);

  // Position in the list, from 1.
  int index() const;
  bool selected() const;
  void setSelected(bool selected);  // from the program: runs nothing

 private:
  std::size_t count() const;                  // of texts: its own, then the sub-items set
  std::string_view entry(std::size_t k) const;  // text k; empty past the last
  void setEntries(std::span<const std::string_view> texts);
  void appendEntry(std::string_view text);
  // Text `at` set, the others kept; past the last, those between stay empty.
  void replaceEntry(std::size_t at, std::string_view text);

  friend class ListView;  // empties a removed row

  ListView* owner_;
  // Its text, then its sub-items, in one block of memory: the width of the
  // numbers that follow (1, 2 or 4 bytes, as the texts' size needs), their
  // number, where each text ends, then the texts one after the other. A row
  // of a dozen short texts takes one small block, not one a text, which counts
  // in lists of many thousand rows.
  std::unique_ptr<char[]> texts_;
};

enum class ListViewMode { Icon, SmallIcon, List, Report };

class ListView : public Control {
 public:
  ListView(Parent parent, std::string name, Rect rect, const Design& design = {});

  ListViewMode view() const noexcept { return view_; }
  void setView(ListViewMode view) { view_ = view; }
  // Keeps the selected row highlighted while another control has the focus
  // when false.
  bool hideSelection() const noexcept { return hideSelection_; }
  void setHideSelection(bool hide) { hideSelection_ = hide; }

  // Columns, from 1.
  int columnCount() const noexcept { return static_cast<int>(columns_.size()); }
  ColumnHeader& column(int i);  // raises 380 out of range
  const ColumnHeader& column(int i) const;
  ColumnHeader& addColumn(std::string text, double width = 1440);
  void clearColumns();

  // Rows, from 1. References stay valid until the row is removed.
  int rowCount() const noexcept { return static_cast<int>(rows_.size()); }
  ListItem& row(int i);  // raises 380 out of range
  const ListItem& row(int i) const;
  // At the end, or at position `index` (1 .. rowCount()+1, else 380).
  ListItem& addRow(std::string_view text, int index = 0);
  void removeRow(int i);  // removing the selected row leaves none selected
  void clearRows();

  // Selection from the program runs nothing.
  ListItem* selectedItem() const noexcept { return selected_; }
  void setSelectedItem(ListItem* item);
  int selectedIndex() const;  // 0 when none

  // The user's actions.
  // A click on row i: selects it, then onItemClick, then onClick (also on the
  // row selected already).
  void clickRow(int i);
  // onKeyDown first; then Up, Down, Home and End move the selection without
  // onItemClick; then onKeyUp, once the key has acted.
  void pressKey(int keyCode);
  // Starting an in-place edit of row i: selects it, then onBeforeLabelEdit;
  // returns whether the edit may go on (no handler, or the handler left
  // cancel false).
  bool startEdit(int i);

  std::function<void(ListItem& item)> onItemClick;
  std::function<void()> onClick;
  std::function<void(bool& cancel)> onBeforeLabelEdit;
  // The key going up, after it moved the selection.
  std::function<void(int keyCode)> onKeyUp;

 private:
  friend class ListItem;
  ListViewMode view_ = ListViewMode::Icon;
  bool hideSelection_ = true;
  std::deque<ColumnHeader> columns_;
  // The rows, in one run of memory rather than a block each: what lists of
  // many thousand rows take counts.
  std::deque<ListItem> items_;   // every row added since the list was last cleared
  std::vector<ListItem*> rows_;  // the list's, in order
  ListItem* selected_ = nullptr;
};

}  // namespace ui
