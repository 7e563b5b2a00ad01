#include "platform/ui/list_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/error.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

[[noreturn]] void outOfRange() { base::raise(base::err::kInvalidPropertyValue); }

using Word = std::uint32_t;

Word wordAt(const char* block, std::size_t k) {
  Word w = 0;
  std::memcpy(&w, block + k * sizeof(Word), sizeof(Word));
  return w;
}

void putWord(char* block, std::size_t k, std::size_t w) {
  const auto word = static_cast<Word>(w);
  std::memcpy(block + k * sizeof(Word), &word, sizeof(Word));
}

// An empty view may have no data at all, which memcpy must not be given.
void putText(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
}

}  // namespace

std::size_t ListItem::subCount() const { return subItems_ ? wordAt(subItems_.get(), 0) : 0; }

std::string_view ListItem::subView(std::size_t at) const {
  const std::size_t count = subCount();
  if (at >= count) return {};
  const char* texts = subItems_.get() + (count + 1) * sizeof(Word);
  const std::size_t begin = at == 0 ? 0 : wordAt(subItems_.get(), at);
  return {texts + begin, wordAt(subItems_.get(), at + 1) - begin};
}

void ListItem::setSubViews(std::span<const std::string_view> texts) {
  std::size_t size = 0;
  for (const std::string_view t : texts) size += t.size();
  const std::size_t head = (texts.size() + 1) * sizeof(Word);
  auto block = std::make_unique_for_overwrite<char[]>(head + size);
  const auto put = [&](std::size_t k, std::size_t w) { putWord(block.get(), k, w); };
  put(0, texts.size());
  std::size_t end = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    putText(block.get() + head + end, texts[k]);
    end += texts[k].size();
    put(k + 1, end);
  }
  subItems_ = std::move(block);  // the texts may have been this row's own: copied first
}

void ListItem::appendSubView(std::string_view text) {
  const std::size_t count = subCount();
  const std::size_t oldHead = (count + 1) * sizeof(Word);
  const std::size_t size = count ? wordAt(subItems_.get(), count) : 0;
  const std::size_t head = oldHead + sizeof(Word);
  auto block = std::make_unique_for_overwrite<char[]>(head + size + text.size());
  const auto put = [&](std::size_t k, std::size_t w) { putWord(block.get(), k, w); };
  if (count) {
    std::memcpy(block.get(), subItems_.get(), oldHead);
    std::memcpy(block.get() + head, subItems_.get() + oldHead, size);
  }
  put(0, count + 1);
  putText(block.get() + head + size, text);
  put(count + 1, size + text.size());
  subItems_ = std::move(block);
}

std::string ListItem::subItem(int i) const {
  if (i < 1 || i >= owner_->columnCount()) outOfRange();
  return std::string(subView(static_cast<std::size_t>(i - 1)));
}

void ListItem::setSubItem(int i, std::string_view text) {
  if (i < 1 || i >= owner_->columnCount()) outOfRange();
  const auto at = static_cast<std::size_t>(i - 1);
  // Rows are filled column by column, the new one last: any left before it stay empty.
  if (at == subCount()) {
    appendSubView(text);
    return;
  }
  std::vector<std::string_view> texts(std::max(subCount(), at + 1));
  for (std::size_t k = 0; k < texts.size(); ++k) texts[k] = subView(k);
  texts[at] = text;
  setSubViews(texts);
}

void ListItem::setSubItems(std::span<const std::string> texts) {
  if (texts.size() >= static_cast<std::size_t>(std::max(owner_->columnCount(), 1))) outOfRange();
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  setSubViews(views);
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
