/*
 * Keeps the rows, columns and selection of a list and plays the user's actions on it. A row packs
 * its texts into one block: reads go through entry, and a change builds a new block and swaps it
 * in, so a view taken from a row ends with its next change. ListView owns the rows in items_,
 * while rows_ and selected_ only point into them, rows_ in display order. clickRow, pressKey and
 * startEdit change the selection and reach the handlers through run.
 */
#include "platform/ui/list_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/error.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

[[noreturn]] void outOfRange() { base::raise(base::err::kInvalidPropertyValue); }

// The numbers of a row's block are as wide as its largest needs.
std::size_t widthFor(std::size_t largest) { return largest < 0x100 ? 1 : largest < 0x10000 ? 2 : 4; }

std::size_t widthOf(const char* block) { return static_cast<unsigned char>(block[0]); }

// Each width read and written as its own type: a copy of a size known only at
// run time is a call.
template <class Number>
std::size_t readAt(const char* at) {
  Number n;
  std::memcpy(&n, at, sizeof n);
  return n;
}

template <class Number>
void writeAt(char* at, std::size_t n) {
  const auto value = static_cast<Number>(n);
  std::memcpy(at, &value, sizeof value);
}

// Number 0 is how many texts there are, number k + 1 the end of text k. The numbers start at
// offset 1, so wider ones are not aligned and have to be copied out with memcpy.
std::size_t numberAt(const char* block, std::size_t k) {
  const std::size_t width = widthOf(block);
  const char* at = block + 1 + k * width;
  if (width == 1) return static_cast<unsigned char>(*at);
  return width == 2 ? readAt<std::uint16_t>(at) : readAt<std::uint32_t>(at);
}

void putNumber(char* block, std::size_t k, std::size_t n) {
  const std::size_t width = widthOf(block);
  char* at = block + 1 + k * width;
  if (width == 1) writeAt<std::uint8_t>(at, n);
  else if (width == 2) writeAt<std::uint16_t>(at, n);
  else writeAt<std::uint32_t>(at, n);
}

// An empty view may have no data at all, which memcpy must not be given.
void putText(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
}

}  // namespace

ListItem::ListItem(ListView& owner, std::string_view text) : owner_(&owner) {
  const std::string_view texts[] = {text};
  setEntries(texts);
}

std::size_t ListItem::count() const { return numberAt(texts_.get(), 0); }

// A text runs from the end of the one before it to its own end, both counted from the start of the
// texts. "ab" and "cde" are stored as 1, 2, 2, 5, then abcde: text 1 runs from 2 to 5.
std::string_view ListItem::entry(std::size_t k) const {
  const std::size_t n = count();
  if (k >= n) return {};
  const char* texts = texts_.get() + 1 + (n + 1) * widthOf(texts_.get());
  const std::size_t begin = k == 0 ? 0 : numberAt(texts_.get(), k);
  return {texts + begin, numberAt(texts_.get(), k + 1) - begin};
}

void ListItem::setEntries(std::span<const std::string_view> texts) {
  std::size_t size = 0;
  for (const std::string_view t : texts) size += t.size();
  if (size > 0xFFFFFFFF) outOfRange();
  // The number of texts is stored at the same width as the ends, so it counts too: 300 empty texts
  // have size 0 but need 2 bytes a number.
  const std::size_t width = widthFor(std::max(size, texts.size()));
  const std::size_t head = 1 + (texts.size() + 1) * width;
  auto block = std::make_unique_for_overwrite<char[]>(head + size);
  block[0] = static_cast<char>(width);
  putNumber(block.get(), 0, texts.size());
  std::size_t end = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    putText(block.get() + head + end, texts[k]);
    end += texts[k].size();
    putNumber(block.get(), k + 1, end);
  }
  texts_ = std::move(block);  // the texts may have been this row's own: copied first
}

// The old ends are copied unchanged: they count from the start of the texts, which stays right
// when the head grows. That needs the same width: 250 bytes plus 10 make 260, which takes 2 bytes
// a number instead of 1, so the row is rebuilt.
void ListItem::appendEntry(std::string_view text) {
  const std::size_t n = count();
  const std::size_t size = numberAt(texts_.get(), n);  // where the last text ends
  const std::size_t width = widthOf(texts_.get());
  if (widthFor(std::max(size + text.size(), n + 1)) != width) {  // numbers of another width
    replaceEntry(n, text);
    return;
  }
  const std::size_t oldHead = 1 + (n + 1) * width;
  const std::size_t head = oldHead + width;
  auto block = std::make_unique_for_overwrite<char[]>(head + size + text.size());
  std::memcpy(block.get(), texts_.get(), oldHead);
  std::memcpy(block.get() + head, texts_.get() + oldHead, size);
  putNumber(block.get(), 0, n + 1);
  putNumber(block.get(), n + 1, size + text.size());
  putText(block.get() + head + size, text);
  texts_ = std::move(block);
}

void ListItem::replaceEntry(std::size_t at, std::string_view text) {
  std::vector<std::string_view> texts(std::max(count(), at + 1));  // any left before it stay empty
  // These views point into the old block, which setEntries keeps until the new one is filled. With
  // one text set and a new text at 3, entries 1 and 2 come out empty.
  for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = entry(k);
  texts[at] = text;
  setEntries(texts);
}

void ListItem::setText(std::string_view text) { replaceEntry(0, text); }

std::string ListItem::subItem(int i) const {
  // The limit is the present column count, not what the row stores: after clearColumns the
  // sub-items are still held, but every index raises.
  if (i < 1 || i >= owner_->columnCount()) outOfRange();
  return std::string(entry(static_cast<std::size_t>(i)));
}

void ListItem::setSubItem(int i, std::string_view text) {
  if (i < 1 || i >= owner_->columnCount()) outOfRange();
  const auto at = static_cast<std::size_t>(i);  // among the texts, after the row's own
  // Rows are filled column by column, the new one last.
  if (at == count()) {
    appendEntry(text);
    return;
  }
  replaceEntry(at, text);
}

void ListItem::setSubItems(std::span<const std::string> texts) {
  // With three columns two texts pass and three raise; with no columns only an empty span passes.
  if (texts.size() >= static_cast<std::size_t>(std::max(owner_->columnCount(), 1))) outOfRange();
  std::vector<std::string_view> views{entry(0)};
  views.insert(views.end(), texts.begin(), texts.end());
  setEntries(views);
}

// A scan of the list, so far rows cost more; 0 when the row is no longer in it.
int ListItem::index() const {
  const auto& rows = owner_->rows_;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == this) return static_cast<int>(i) + 1;
  return 0;
}

bool ListItem::selected() const { return owner_->selected_ == this; }

void ListItem::setSelected(bool selected) {
  if (selected)
    owner_->selected_ = this;
  else if (owner_->selected_ == this)
    owner_->selected_ = nullptr;
}

ListView::ListView(Parent parent, std::string name, Rect rect, const Design& design)
    : Control(Kind::ListView, parent, std::move(name), rect, design) {}

ColumnHeader& ListView::column(int i) {
  if (i < 1 || i > columnCount()) outOfRange();
  return columns_[static_cast<std::size_t>(i - 1)];
}

const ColumnHeader& ListView::column(int i) const {
  if (i < 1 || i > columnCount()) outOfRange();
  return columns_[static_cast<std::size_t>(i - 1)];
}

ColumnHeader& ListView::addColumn(std::string text, double width) {
  columns_.push_back(ColumnHeader{std::move(text), width});
  return columns_.back();
}

void ListView::clearColumns() { columns_.clear(); }

ListItem& ListView::row(int i) {
  if (i < 1 || i > rowCount()) outOfRange();
  return *rows_[static_cast<std::size_t>(i - 1)];
}

const ListItem& ListView::row(int i) const {
  if (i < 1 || i > rowCount()) outOfRange();
  return *rows_[static_cast<std::size_t>(i - 1)];
}

ListItem& ListView::addRow(std::string_view text, int index) {
  if (index < 0 || index > rowCount() + 1) outOfRange();
  auto pos = index == 0 ? rows_.end() : rows_.begin() + (index - 1);
  // Adding at the end of a deque moves no earlier item, so the pointers in rows_ stay good; pos
  // points into rows_, which has not changed yet. Index 0 and rowCount() + 1 both append.
  ListItem& made = items_.emplace_back(*this, text);
  rows_.insert(pos, &made);
  return made;
}

void ListView::removeRow(int i) {
  if (i < 1 || i > rowCount()) outOfRange();
  auto it = rows_.begin() + (i - 1);
  if (*it == selected_) selected_ = nullptr;
  (*it)->texts_.reset();  // its place among the items stays, empty, until the list is cleared
  rows_.erase(it);
}

void ListView::clearRows() {
  selected_ = nullptr;
  rows_.clear();
  items_.clear();
}

// Null clears the selection; an item that is not in the list, a removed one included, raises.
void ListView::setSelectedItem(ListItem* item) {
  if (item && std::none_of(rows_.begin(), rows_.end(), [item](const ListItem* r) { return r == item; }))
    base::raise(base::err::kInvalidPropertyValue);
  selected_ = item;
}

int ListView::selectedIndex() const { return selected_ ? selected_->index() : 0; }

namespace {
// A handler may release its form or replace itself: both live until it returns.
template <class F, class... Args>
void run(Control& control, const F& handler, Args&... args) {
  if (!handler) return;
  // Null when no shared_ptr owns the form; the handler runs all the same. The copy made next keeps
  // the function alive when the handler assigns to its own member.
  const std::shared_ptr<Form> keep = control.form().weak_from_this().lock();
  const F running = handler;
  running(args...);
}
}  // namespace

void ListView::clickRow(int i) {
  ListItem& item = row(i);
  selected_ = &item;
  run(*this, onItemClick, item);
  run(*this, onClick);
}

void ListView::pressKey(int keyCode) {
  run(*this, onKeyDown, keyCode);
  // Tested after onKeyDown, which may have changed the rows. With none selected current is 0: Up
  // and Down then go to row 1, and a key that does not navigate leaves next at 0, so nothing gets
  // selected.
  if (!rows_.empty()) {
    const int current = selectedIndex();
    int next = current;
    switch (keyCode) {
      case key::kUp: next = current <= 1 ? 1 : current - 1; break;
      case key::kDown: next = current == 0 ? 1 : std::min(current + 1, rowCount()); break;
      case key::kHome: next = 1; break;
      case key::kEnd: next = rowCount(); break;
      default: break;
    }
    if (next > 0) selected_ = rows_[static_cast<std::size_t>(next - 1)];
  }
  run(*this, onKeyUp, keyCode);
}

bool ListView::startEdit(int i) {
  // The row stays selected even when the handler cancels the edit.
  selected_ = &row(i);
  bool cancel = false;
  run(*this, onBeforeLabelEdit, cancel);
  return !cancel;
}

}  // namespace ui
