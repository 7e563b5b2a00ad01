#include "platform/ui/list_view.h"

#include <algorithm>

#include "base/error.h"
#include "platform/ui/form.h"

namespace ui {

namespace {
[[noreturn]] void outOfRange() { base::raise(base::err::kInvalidPropertyValue); }
}  // namespace

std::string ListItem::subItem(int i) const {
  if (i < 1 || i >= owner_->columnCount()) outOfRange();
  const auto at = static_cast<std::size_t>(i - 1);
  if (at >= subEnds_.size()) return {};
  const std::size_t begin = at == 0 ? 0 : subEnds_[at - 1];
  return subTexts_.substr(begin, subEnds_[at] - begin);
}

void ListItem::setSubItem(int i, std::string_view text) {
  if (i < 1 || i >= owner_->columnCount()) outOfRange();
  const auto at = static_cast<std::size_t>(i - 1);
  if (subEnds_.size() <= at) {
    // Rows are filled column by column: the new one comes last, after any left empty.
    subEnds_.reserve(static_cast<std::size_t>(owner_->columnCount() - 1));
    subEnds_.resize(at, static_cast<std::uint32_t>(subTexts_.size()));
    subTexts_ += text;
    subEnds_.push_back(static_cast<std::uint32_t>(subTexts_.size()));
    return;
  }
  const std::size_t begin = at == 0 ? 0 : subEnds_[at - 1];
  const std::size_t old = subEnds_[at] - begin;
  subTexts_.replace(begin, old, text);
  const auto grown = static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(old);
  for (std::size_t k = at; k < subEnds_.size(); ++k)
    subEnds_[k] = static_cast<std::uint32_t>(static_cast<std::int64_t>(subEnds_[k]) + grown);
}

void ListItem::setSubItems(std::span<const std::string> texts) {
  if (texts.size() >= static_cast<std::size_t>(std::max(owner_->columnCount(), 1))) outOfRange();
  std::size_t size = 0;
  for (const std::string& t : texts) size += t.size();
  std::string joined;
  joined.reserve(size);
  std::vector<std::uint32_t> ends;
  ends.reserve(texts.size());
  for (const std::string& t : texts) {
    joined += t;
    ends.push_back(static_cast<std::uint32_t>(joined.size()));
  }
  subTexts_ = std::move(joined);
  subEnds_ = std::move(ends);
}

int ListItem::index() const {
  const auto& rows = owner_->rows_;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].get() == this) return static_cast<int>(i) + 1;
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

ListItem& ListView::addRow(std::string text, int index) {
  if (index < 0 || index > rowCount() + 1) outOfRange();
  auto pos = index == 0 ? rows_.end() : rows_.begin() + (index - 1);
  auto it = rows_.insert(pos, std::make_unique<ListItem>(*this, std::move(text)));
  return **it;
}

void ListView::removeRow(int i) {
  if (i < 1 || i > rowCount()) outOfRange();
  auto it = rows_.begin() + (i - 1);
  if (it->get() == selected_) selected_ = nullptr;
  rows_.erase(it);
}

void ListView::clearRows() {
  selected_ = nullptr;
  rows_.clear();
}

void ListView::setSelectedItem(ListItem* item) {
  if (item && std::none_of(rows_.begin(), rows_.end(), [item](const auto& r) { return r.get() == item; }))
    base::raise(base::err::kInvalidPropertyValue);
  selected_ = item;
}

int ListView::selectedIndex() const { return selected_ ? selected_->index() : 0; }

namespace {
// A handler may release its form or replace itself: both live until it returns.
template <class F, class... Args>
void run(Control& control, const F& handler, Args&... args) {
  if (!handler) return;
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
    if (next > 0) selected_ = rows_[static_cast<std::size_t>(next - 1)].get();
  }
  run(*this, onKeyUp, keyCode);
}

bool ListView::startEdit(int i) {
  selected_ = &row(i);
  bool cancel = false;
  run(*this, onBeforeLabelEdit, cancel);
  return !cancel;
}

}  // namespace ui
