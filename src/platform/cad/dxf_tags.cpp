#include "platform/cad/dxf_tags.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/error.h"
#include "platform/cad/object_model.h"

namespace cad::dxf {

namespace {

// Also drops a trailing '\r', so a value with a stray carriage return still parses as a number or
// matches "EOF".
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The common spellings of numbers, recognised in one pass: what these accept, the
// full parsers accept too; for the rest, those decide. Blanks are around, a sign
// before; a real has at most 40 characters and no exponent, so that it is finite
// and no subnormal, an integer at most 18 digits.
struct Plain {
  const char* p;
  const char* end;
  bool digits(std::size_t& count) {
    const char* from = p;
    while (p != end && isDigit(*p)) ++p;
    count += static_cast<std::size_t>(p - from);
    return p != from;
  }
  void blanks() {
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
  }
  bool rest() {  // only blanks (and the CR of a CR LF) left
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    return p == end;
  }
};

bool plainReal(std::string_view text) {
  if (text.size() > 40) return false;
  Plain s{text.data(), text.data() + text.size()};
  s.blanks();
  if (s.p != s.end && (*s.p == '-' || *s.p == '+')) ++s.p;
  std::size_t count = 0;
  s.digits(count);
  if (s.p != s.end && *s.p == '.') {
    ++s.p;
    s.digits(count);
  }
  return count > 0 && s.rest();
}

bool plainInteger(std::string_view text) {
  Plain s{text.data(), text.data() + text.size()};
  s.blanks();
  if (s.p != s.end && (*s.p == '-' || *s.p == '+')) ++s.p;
  std::size_t count = 0;
  return s.digits(count) && count <= 18 && s.rest();
}

// A group code as most files spell it: digits, right-aligned in three columns.
std::optional<int> plainCode(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size() || text.size() - i > 5) return std::nullopt;
  int code = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    code = code * 10 + (text[i] - '0');
  }
  return code;
}

// The first line feed from `p`, or `last`. Most lines are a few bytes: eight at a
// time in a word find their end sooner than a call; a long line goes to memchr.
const char* lineEnd(const char* p, const char* const last) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    for (int words = 0; words < 4 && last - p >= 8; ++words, p += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t x = word ^ (kOnes * '\n');
      // The lowest byte flagged is the first line feed (flags above it may be false).
      if (const std::uint64_t found = (x - kOnes) & ~x & kHighs)
        return p + std::countr_zero(found) / 8;
    }
  }
  const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(last - p));
  return hit ? static_cast<const char*>(hit) : last;
}

// Where empty texts point: a stable address, like every stored text.
constexpr char kNoText[] = "";

}  // namespace

char* TextArena::room(std::size_t size) {
  if (used_ + size > capacity_) {
    const std::size_t last = chunks_.empty() ? 0 : chunks_.back().size();
    chunks_.emplace_back(os::nextBlockSize(last, size));
    capacity_ = chunks_.back().size();
    used_ = 0;
  }
  char* at = reinterpret_cast<char*>(chunks_.back().data()) + used_;
  used_ += size;
  return at;
}

std::string_view TextArena::store(std::string_view text) {
  if (text.empty()) return std::string_view(kNoText);
  char* at = room(text.size());
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

Tag TextArena::tag(int code, std::string_view text) {
  if (Tag::fits(code, text.size())) return view(code, store(text));
  const auto size = static_cast<std::int64_t>(text.size());
  const std::int64_t wide = code;
  char* at = room(sizeof size + sizeof wide + text.size());
  std::memcpy(at, &size, sizeof size);
  std::memcpy(at + sizeof size, &wide, sizeof wide);
  std::memcpy(at + sizeof size + sizeof wide, text.data(), text.size());
  return Tag::spilled(at + sizeof size + sizeof wide);
}

std::uint64_t Tag::address(const char* p) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  // User addresses take 47 or 48 bits on the systems the engine runs on.
  if (a >> (64 - kAddressShift)) std::abort();
  return a;
}

int Tag::spilledCode() const {
  std::int64_t code = 0;
  std::memcpy(&code, text() - sizeof code, sizeof code);
  return static_cast<int>(code);
}

std::size_t Tag::spilledSize() const {
  std::int64_t size = 0;
  std::memcpy(&size, text() - 2 * sizeof size, sizeof size);
  return static_cast<std::size_t>(size);
}

void TagStore::grow() {
  const std::size_t open = openSize();
  const std::size_t last = chunks_.empty() ? 0 : chunks_.back().size();
  os::LargeBlock chunk(os::nextBlockSize(last, 2 * open * sizeof(Tag)));
  // Tags are copied as bytes: that also makes them live in the fresh memory.
  if (open) std::memcpy(chunk.data(), top_ + runStart_, open * sizeof(Tag));
  capacity_ = chunk.size() / sizeof(Tag);
  top_ = reinterpret_cast<Tag*>(chunk.data());
  chunks_.push_back(std::move(chunk));
  runStart_ = 0;
  used_ = open;
}

void TagStore::recycle(std::span<Tag> run) {
  if (run.empty()) return;
  if (!freed_.empty() && freed_.data() + freed_.size() == run.data()) {
    freed_ = {freed_.data(), freed_.size() + run.size()};
    return;
  }
  settleFreed();
  freed_ = run;
}

void TagStore::settleFreed() {
  Tag* at = freed_.data();
  std::size_t left = freed_.size();
  freed_ = {};
  for (; left >= kKeptFrom; at += kRecycledUpTo) {
    const std::size_t piece = std::min(left, kRecycledUpTo);
    keep(at, piece);
    left -= piece;
  }
}

void TagStore::keep(Tag* run, std::size_t size) {
  if (recycled_.size() <= size) recycled_.resize(kRecycledUpTo + 1);
  recycled_[size].push_back(run);
  sizesHeld_ |= std::uint64_t{1} << (size - 1);
}

void TagStore::adopt(TagStore&& other) {
  if (other.chunks_.empty()) return;
  std::move(other.chunks_.begin(), other.chunks_.end(), std::back_inserter(chunks_));
  top_ = other.top_;
  used_ = other.used_;
  capacity_ = other.capacity_;
  runStart_ = other.runStart_;
  other = TagStore();
}

void TextArena::adopt(TextArena&& other) {
  if (other.chunks_.empty()) return;
  std::move(other.chunks_.begin(), other.chunks_.end(), std::back_inserter(chunks_));
  used_ = other.used_;
  capacity_ = other.capacity_;
  other = TextArena();
}

std::span<Tag> TagStore::close() {
  if (chunks_.empty()) return {};
  const std::span<Tag> run(top_ + runStart_, used_ - runStart_);
  runStart_ = used_;
  return run;
}

TagList TagStore::closeRecord() {
  const std::span<Tag> run = close();
  if (auto packed = TagList::pack(run.data(), run.size())) {
    // What packing freed is the next run's.
    used_ = runStart_ = static_cast<std::size_t>(run.data() - top_) + TagList::packedUnits(run.size());
    return *std::move(packed);
  }
  return {run.data(), run.size()};
}

Tag* TagStore::take(std::size_t size) {
  settleFreed();
  if (const std::uint64_t holding = size <= kRecycledUpTo ? sizesHeld_ >> (size - 1) : 0) {
    const std::size_t held = size + static_cast<std::size_t>(std::countr_zero(holding));
    auto& runs = recycled_[held];
    Tag* const run = runs.back();
    runs.pop_back();
    if (runs.empty()) sizesHeld_ &= ~(std::uint64_t{1} << (held - 1));
    if (held - size >= kKeptFrom) keep(run + size, held - size);
    return run;
  }
  for (std::size_t i = 0; i < size; ++i) add(Tag());
  return close().data();
}

Tag* TagStore::store(std::span<const Tag> tags) {
  if (tags.empty()) return nullptr;
  Tag* const run = take(tags.size());
  std::copy(tags.begin(), tags.end(), run);
  return run;
}

TagList TagStore::storeRecord(std::span<const Tag> tags) {
  if (const auto base = TagList::packingBase(tags))
    return TagList::packInto(tags, *base, take(TagList::packedUnits(tags.size())));
  return {store(tags), tags.size()};
}

namespace {

constexpr bool commonListIsKept() {
  std::size_t at = 0;
  for (std::string_view text : kCommonList) {
    if (std::string_view(kCommonTexts + at, text.size()) != text) return false;
    at += text.size();
  }
  return at + 1 == sizeof kCommonTexts;
}
static_assert(commonListIsKept());

}  // namespace

std::optional<std::uint32_t> TagList::packedWord(std::uint64_t word, std::uint64_t base) {
  if ((word & kLowBits) == kLowBits) return std::nullopt;  // spilled: no code and size of its own
  const std::uint64_t address = word >> Tag::kAddressShift;
  if (isCommon(address) || address - base <= kReach)
    return encode(word, base);
  return std::nullopt;
}

std::optional<std::uint64_t> TagList::packingBase(std::span<const Tag> tags) {
  if (packedUnits(tags.size()) >= tags.size()) return std::nullopt;
  // Without a branch a tag where it can be: the lowest and highest address
  // that is not a common text, and whether any tag is spilled.
  std::uint64_t lowest = ~std::uint64_t{0};
  std::uint64_t highest = 0;
  bool spilled = false;
  for (const Tag& t : tags) {
    const std::uint64_t address = t.word_ >> Tag::kAddressShift;
    const bool common = isCommon(address);
    spilled |= (t.word_ & kLowBits) == kLowBits;
    lowest = std::min(lowest, common ? ~std::uint64_t{0} : address);
    highest = std::max(highest, common ? 0 : address);
  }
  if (spilled) return std::nullopt;
  if (highest == 0) return commonBase();  // common texts only
  if (highest - lowest > kReach) return std::nullopt;
  return lowest;
}

TagList TagList::packInto(std::span<const Tag> tags, std::uint64_t base, Tag* to) {
  const std::size_t size = tags.size();
  // Front to back, where the tags may be: word i lands on a tag already read,
  // once the first two are worked out (the address takes the first's place,
  // and word 0 half the second's).
  const std::uint32_t first = encode(tags[0].word_, base);
  const std::uint32_t second = encode(tags[1].word_, base);
  std::memcpy(static_cast<void*>(to), &base, sizeof base);
  auto* words = reinterpret_cast<std::uint32_t*>(to + 1);
  words[0] = first;
  words[1] = second;
  for (std::size_t i = 2; i < size; ++i) words[i] = encode(tags[i].word_, base);
  if (size % 2) words[size] = 0;
  TagList list(to, size);
  list.at_ |= kPackedRun;
  return list;
}

std::optional<TagList> TagList::pack(Tag* run, std::size_t size) {
  const std::span<const Tag> tags(run, size);
  const auto base = packingBase(tags);
  if (!base) return std::nullopt;
  return packInto(tags, *base, run);
}

void TagList::unpack() {
  TagList own;
  own.reserve(std::max<std::size_t>(size_, 1));
  for (std::size_t i = 0; i < size_; ++i) own.full()[i] = (*this)[i];
  own.size_ = size_;
  swap(own);
}

void TagList::reserve(std::size_t capacity) {
  if (packed()) unpack();
  if (ownsStorage() && capacity <= this->capacity()) return;  // storage of its own, large enough
  capacity = std::max<std::size_t>({capacity, size_, 1});
  Tag* const room = std::allocator<Tag>().allocate(capacity + 1);
  const std::uint64_t n = capacity;
  std::memcpy(static_cast<void*>(room), &n, sizeof n);
  Tag* const grown = room + 1;
  std::uninitialized_copy(full(), full() + size_, grown);
  if (ownsStorage()) release();
  at_ = reinterpret_cast<std::uintptr_t>(grown) | kOwnStorage;
}

void TagList::release() { std::allocator<Tag>().deallocate(full() - 1, capacity() + 1); }

void TagList::set(std::size_t i, Tag tag) {
  if (packed()) {
    // A value made just after the record's lies near enough to stay packed.
    if (const auto w = packedWord(tag.word_, base())) {
      reinterpret_cast<std::uint32_t*>(full() + 1)[i] = *w;
      return;
    }
    unpack();
  }
  full()[i] = tag;
}

void TagList::insert(std::size_t at, Tag tag) {
  // A run of a store has no room after it; the tags move to storage of their own.
  if (!ownsStorage() || size_ + 1 > capacity()) reserve(std::max<std::size_t>(size_ + 1, size_ + size_ / 2 + 4));
  Tag* const tags = full();
  std::copy_backward(tags + at, tags + size_, tags + size_ + 1);
  tags[at] = tag;
  ++size_;
}

void TagList::erase(std::size_t at) {
  if (packed()) unpack();
  Tag* const tags = full();
  std::copy(tags + at + 1, tags + size_, tags + at);
  --size_;
}

std::string_view Record::type() const {
  if (tags.empty() || tags.front().code() != 0) return {};
  return trim(tags.front().value());
}

int Record::find(int code, std::size_t from) const {
  for (std::size_t i = from; i < tags.size(); ++i)
    if (tags.code(i) == code) return static_cast<int>(i);
  return -1;
}

std::optional<std::string_view> Record::value(int code) const {
  const int i = find(code);
  if (i < 0) return std::nullopt;
  return tags[i].value();
}

namespace {

constexpr ValueKind kindByRange(int code) noexcept {
  if (code == 5 || code == 105) return ValueKind::Handle;
  if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
      (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
    return ValueKind::Real;
  if ((code >= 60 && code <= 99) || (code >= 160 && code <= 179) || (code >= 270 && code <= 299) ||
      (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 420 && code <= 429) ||
      (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071))
    return ValueKind::Integer;
  return ValueKind::Text;
}

// Every code from 0 to the last numeric one, looked up once per tag of the file.
constexpr int kKindedCodes = 1072;
constexpr std::array<ValueKind, kKindedCodes> kKinds = [] {
  std::array<ValueKind, kKindedCodes> kinds{};
  for (int code = 0; code < kKindedCodes; ++code) kinds[static_cast<std::size_t>(code)] = kindByRange(code);
  return kinds;
}();

}  // namespace

ValueKind kindOf(int code) noexcept {
  if (code < 0 || code >= kKindedCodes) return kindByRange(code);
  return kKinds[static_cast<std::size_t>(code)];
}

std::string shown(std::string_view value) {
  std::string out = "'";
  std::size_t count = 0;
  for (unsigned char c : value) {
    // The 41st byte ends the text with "...", so at most 40 bytes of the value are shown.
    if (++count > 40) {
      out += "...";
      break;
    }
    if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "'";
}

void fail(std::string_view fileName, std::size_t line, std::string_view what) {
  std::string message(fileName);
  if (line) message += ":" + std::to_string(line);
  message += ": ";
  message += what;
  base::raise(kErrBadFile, std::move(message));
}

namespace {

// Up to 15 digits without an exponent: the digits as a whole number and the
// power of ten they are divided by are both exact in a double, so the quotient is
// the correctly rounded value, which from_chars gives too. None for other texts.
std::optional<double> plainDecimal(std::string_view text) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int count = 0;
  int fraction = 0;
  bool point = false;
  for (; p != end; ++p) {
    if (isDigit(*p)) {
      if (++count > 15) return std::nullopt;
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
      fraction += point;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  const double v = static_cast<double>(digits) / kPowers[fraction];
  return negative ? -v : v;
}

}  // namespace

std::optional<double> parseReal(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  if (const auto plain = plainDecimal(text)) return plain;
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> parseInteger(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // "1.0" stops at the point and goes on to the real-number path below, which gives 1. The 9.2e18
  // bound there stays under 2^63, so the cast cannot overflow.
  if (ec == std::errc() && p == text.data() + text.size() && !text.empty()) return v;
  // Some writers put integral reals ("1.0") in integer groups.
  if (auto r = parseReal(text); r && *r == std::floor(*r) && std::fabs(*r) < 9.2e18)
    return static_cast<long long>(*r);
  return std::nullopt;
}

std::optional<std::uint64_t> parseHandle(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() > 16) return std::nullopt;  // 16 hex digits always fit
  std::uint64_t v = 0;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else return std::nullopt;
    v = v << 4 | digit;
  }
  return v;
}

std::string_view formatReal(double value, RealText& text) {
  if (value == 0) return "0.0";
  // A whole number of up to five digits is its digits: in that range the
  // shortest form is never the exponent one, and such numbers are common.
  if (value > -1e5 && value < 1e5 && value == static_cast<double>(static_cast<int>(value))) {
    char* out = std::to_chars(text.room, text.room + sizeof text.room, static_cast<int>(value)).ptr;
    out = std::copy_n(".0", 2, out);
    return {text.room, static_cast<std::size_t>(out - text.room)};
  }
  char buffer[32];
  const char* digits = buffer;
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const char* e = std::find(digits, end, 'e');
  char* out = std::copy(digits, e, text.room);
  if (std::find(digits, e, '.') == e) out = std::copy_n(".0", 2, out);
  if (e != end) {
    *out++ = 'E';
    if (e + 1 != end && e[1] != '-' && e[1] != '+') *out++ = '+';
    out = std::copy(e + 1, end, out);
  }
  return {text.room, static_cast<std::size_t>(out - text.room)};
}

std::string formatReal(double value) {
  RealText text;
  return std::string(formatReal(value, text));
}

std::string_view formatHandle(std::uint64_t handle, HandleText& room) {
  char* const first = room.room;
  char* const last = std::to_chars(first, first + sizeof room.room, handle, 16).ptr;
  for (char* c = first; c != last; ++c)
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  return {first, static_cast<std::size_t>(last - first)};
}

std::string formatHandle(std::uint64_t handle) {
  HandleText room;
  return std::string(formatHandle(handle, room));
}

namespace {

// What one reader makes of the bytes from a record's start up to a limit.
enum class Outcome {
  Limit,  // stopped at the limit, which starts a group code line
  Eof,    // read the EOF record; what follows is the tail
  End,    // reached the end of the input (its tail, a blank last line, included)
  Astray  // a tag runs over the limit: the limit was not where a record starts
};

// Reads records from `pos` up to `limit` (where a record starts, or the input's
// end) into its own records, store and arena, counting the line at `pos` as 1.
class RecordReader {
 public:
  RecordReader(std::string_view src, std::string_view fileName, std::size_t pos, TagStore& store,
               TextArena& arena)
      : src_(src), fileName_(fileName), pos_(pos), store_(store), arena_(arena) {}

  Outcome run(std::size_t limit, std::size_t reserve);

  std::pmr::vector<Record> records{os::mappedMemory()};
  std::pmr::vector<std::uint32_t> lines{os::mappedMemory()};  // of each record, from 1 at pos
  std::size_t tail = 0;     // where the tail starts, after Eof or End
  std::size_t line = 1;     // of the next line to read, after Limit

 private:
  bool getLine(std::string_view& text);
  bool shortCode(int& code);
  void flush(std::size_t end);

  std::string_view src_;
  std::string_view fileName_;
  std::size_t pos_;
  TagStore& store_;
  TextArena& arena_;
  std::uint32_t recordBegin_ = 0;
  std::uint32_t recordLine_ = 1;
  bool withTwo_ = false;
  bool with67_ = false;
};

// One line from pos: its text without the line end; false at the end of the input.
bool RecordReader::getLine(std::string_view& text) {
  const std::size_t n = src_.size();
  if (pos_ >= n) return false;
  const char* const first = src_.data() + pos_;
  const char* const last = src_.data() + n;
  const char* const end = lineEnd(first, last);
  const char* stop = end;
  if (stop > first && stop[-1] == '\r') --stop;
  text = std::string_view(first, static_cast<std::size_t>(stop - first));
  pos_ = end == last ? n : static_cast<std::size_t>(end - src_.data()) + 1;
  ++line;
  return true;
}

// The common group code line, up to three digits after blanks and a line end,
// read in one pass; false (and nothing read) for any other.
bool RecordReader::shortCode(int& code) {
  const char* p = src_.data() + pos_;
  const char* const last = src_.data() + src_.size();
  while (p != last && *p == ' ') ++p;
  const char* const digits = p;
  int value = 0;
  while (p != last && p - digits < 3 && isDigit(*p)) value = value * 10 + (*p++ - '0');
  if (p == digits) return false;
  if (p != last && *p == '\r') ++p;
  if (p == last || *p != '\n') return false;
  code = value;
  pos_ = static_cast<std::size_t>(p - src_.data()) + 1;
  ++line;
  return true;
}

// The record's tags are the store's open run.
void RecordReader::flush(std::size_t end) {
  if (store_.openSize() == 0) return;
  Record& r = records.emplace_back();
  r.tags = store_.closeRecord();
  r.begin = recordBegin_;
  r.end = static_cast<std::uint32_t>(end);
  lines.push_back(recordLine_);
  r.dirty = false;
  r.readWithTwo = withTwo_;
  r.readWith67 = with67_;
  withTwo_ = with67_ = false;
}

Outcome RecordReader::run(std::size_t limit, std::size_t reserve) {
  records.reserve(reserve);
  lines.reserve(reserve);
  const std::size_t n = src_.size();
  while (pos_ < limit) {
    const std::size_t codeStart = pos_;
    const std::size_t codeLine = line;
    int code = 0;
    std::string_view codeText;
    if (!shortCode(code)) {
      getLine(codeText);
      if (const auto plain = plainCode(codeText)) {
        code = *plain;
      } else {
        const std::string_view trimmed = trim(codeText);
        auto [p, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), code);
        if (trimmed.empty() || ec != std::errc() || p != trimmed.data() + trimmed.size()) {
          if (trimmed.empty() && pos_ >= n && codeText.empty()) {  // a blank last line: kept as the tail
            flush(codeStart);
            tail = codeStart;
            return Outcome::End;
          }
          fail(fileName_, codeLine, "group code expected, found " + shown(codeText));
        }
        if (code < -32768 || code > 32767)
          fail(fileName_, codeLine, "group code out of range: " + shown(codeText));
      }
    }
    if (code > 32767) fail(fileName_, codeLine, "group code out of range: " + shown(codeText));
    std::string_view value;
    if (!getLine(value))
      fail(fileName_, codeLine + 1,
           "value expected after group code " + std::to_string(code) + ", found end of file");
    switch (kindOf(code)) {
      case ValueKind::Real:
        if (!plainReal(value) && !parseReal(value))
          fail(fileName_, codeLine + 1,
               "number expected for group " + std::to_string(code) + ", found " + shown(value));
        break;
      case ValueKind::Integer:
        if (!plainInteger(value) && !parseInteger(value))
          fail(fileName_, codeLine + 1,
               "integer expected for group " + std::to_string(code) + ", found " + shown(value));
        break;
      case ValueKind::Handle:  // checked by the document: group 5 is a name in DIMSTYLE
      case ValueKind::Text: break;
    }
    if (code == 0) {
      flush(codeStart);
      recordBegin_ = static_cast<std::uint32_t>(codeStart);
      recordLine_ = static_cast<std::uint32_t>(codeLine);
    }
    withTwo_ |= code == 2;
    with67_ |= code == 67;
    store_.add(arena_.view(code, value));
    if (code == 0 && trim(value) == "EOF") {
      flush(pos_);
      tail = pos_;
      return Outcome::Eof;
    }
  }
  if (pos_ != limit) return Outcome::Astray;
  flush(pos_);
  tail = n;
  return limit == n ? Outcome::End : Outcome::Limit;
}

// Records rarely take less than 64 bytes; room that is never used is never touched.
std::size_t recordsIn(std::size_t bytes) { return bytes / 64 + 16; }

// The start of the first line at or after `from` (and before `to`) that is
// blanks and a 0, followed by a line that starts with a letter. In a well-formed
// file that is a record's group 0 and its type: a value line "0" is followed by a
// group code, which has no letter. Where the file is not well formed, the reader
// before it finds that out (Outcome::Astray, or an error).
std::size_t recordStartNear(std::string_view src, std::size_t from, std::size_t to) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  std::size_t at = src.find('\n', from);
  while (at != std::string_view::npos && at < to) {
    std::size_t p = at + 1;
    while (p < src.size() && src[p] == ' ') ++p;
    if (p < src.size() && src[p] == '0') {
      ++p;
      if (p < src.size() && src[p] == '\r') ++p;
      if (p + 1 < src.size() && src[p] == '\n' && isLetter(src[p + 1])) return at + 1;
    }
    at = src.find('\n', at + 1);
  }
  return std::string_view::npos;
}

// A piece of the text as a thread reads it.
struct ReadPiece {
  std::size_t begin = 0;
  std::size_t end = 0;
  TagStore store;
  TextArena arena;
  std::optional<RecordReader> reader;
  Outcome outcome = Outcome::Astray;  // also when reading it raised an error
  std::atomic<bool> read{false};
};

void readPiece(std::string_view src, std::string_view fileName, ReadPiece& piece) noexcept {
  try {
    piece.reader.emplace(src, fileName, piece.begin, piece.store, piece.arena);
    piece.outcome = piece.reader->run(piece.end, recordsIn(piece.end - piece.begin));
  } catch (...) {
    piece.outcome = Outcome::Astray;
  }
}

// More pieces are not worth their keeping.
constexpr std::size_t kMostPieces = 1024;

}  // namespace

// The pieces of a text, read in order: the first on the queue's thread, the others
// on threads of their own, each taking the next piece that none has taken, or on
// the queue's thread when it catches up with them. Up to the piece that ends the
// input, each must stop where the next starts. Where one does not (it ran astray
// or raised an error: the file is not what its lines looked like), the rest of
// the file is read on the queue's thread from that piece's start, as one reader
// reads it, which raises the same error at the same place as ever.
class RecordQueue::Reading {
 public:
  Reading(std::string_view src, std::string_view fileName, Layout& layout, TagStore& store, TextArena& arena,
          std::size_t first, const std::vector<std::size_t>& starts, unsigned helpers)
      : src_(src), fileName_(fileName), layout_(layout), store_(store), arena_(arena), pieces_(starts.size() + 1) {
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
      pieces_[k].begin = k == 0 ? first : starts[k - 1];
      pieces_[k].end = k < starts.size() ? starts[k] : src.size();
    }
    threads_.reserve(helpers);
    for (unsigned t = 0; t < helpers; ++t) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {  // no thread to be had: the others, or this one, read
        break;
      }
    }
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  ~Reading() { stop_ = true; }  // the threads end after their piece, and are joined first

  // The next piece once read, or nothing once the input's end was handed on.
  std::optional<Piece> next() {
    if (done_ || next_ == pieces_.size()) return std::nullopt;
    ReadPiece& p = pieces_[next_];
    if (std::size_t unclaimed = next_; next_ == 0 || claimed_.compare_exchange_strong(unclaimed, next_ + 1))
      readPiece(src_, fileName_, p);
    else
      p.read.wait(false, std::memory_order_acquire);
    ++next_;
    if (p.outcome == Outcome::Astray) return rest(p.begin);
    Piece out;
    out.records = std::move(p.reader->records);
    out.lines = std::move(p.reader->lines);
    out.linesBefore = linesBefore_;
    linesBefore_ += static_cast<std::uint32_t>(p.reader->line - 1);
    handed_ = p.end;
    store_.adopt(std::move(p.store));
    arena_.adopt(std::move(p.arena));
    if (p.outcome != Outcome::Limit) end(*p.reader, p.outcome);
    p.reader.reset();
    return out;
  }

  std::size_t handedBytes() const { return handed_; }
  std::size_t sourceBytes() const { return src_.size(); }

 private:
  void work() noexcept {
    for (;;) {
      const std::size_t k = claimed_.fetch_add(1);
      if (k >= pieces_.size() || stop_) return;
      readPiece(src_, fileName_, pieces_[k]);
      pieces_[k].read.store(true, std::memory_order_release);
      pieces_[k].read.notify_one();
    }
  }

  Piece rest(std::size_t begin) {
    done_ = true;  // before the read, which may raise: nothing is handed on after it
    stop_ = true;
    RecordReader reader(src_, fileName_, begin, store_, arena_);
    reader.line = linesBefore_ + std::size_t{1};
    const Outcome outcome = reader.run(src_.size(), recordsIn(src_.size() - begin));
    end(reader, outcome);
    handed_ = src_.size();
    Piece out;
    out.records = std::move(reader.records);
    out.lines = std::move(reader.lines);  // from the file's start
    return out;
  }

  void end(const RecordReader& last, Outcome outcome) {
    done_ = true;
    stop_ = true;
    layout_.tail = last.tail;
    layout_.hasEof = outcome == Outcome::Eof;
  }

  std::string_view src_;
  std::string_view fileName_;
  Layout& layout_;
  TagStore& store_;
  TextArena& arena_;
  std::vector<ReadPiece> pieces_;
  std::size_t next_ = 0;           // the next piece to hand on
  std::uint32_t linesBefore_ = 0;  // the lines of the pieces handed on
  std::size_t handed_ = 0;         // where the pieces handed on end
  bool done_ = false;
  std::atomic<std::size_t> claimed_{1};  // the first piece is the queue thread's
  std::atomic<bool> stop_{false};
  std::vector<std::jthread> threads_;  // last, so joined before the rest goes
};

RecordQueue::RecordQueue() = default;
RecordQueue::RecordQueue(RecordQueue&&) noexcept = default;
RecordQueue& RecordQueue::operator=(RecordQueue&&) noexcept = default;
RecordQueue::~RecordQueue() = default;

RecordQueue::RecordQueue(std::vector<Piece> pieces) {
  for (Piece& p : pieces) append(std::move(p));
  settle();
}

RecordQueue::RecordQueue(std::unique_ptr<Reading> reading) : reading_(std::move(reading)) { settle(); }

std::size_t RecordQueue::size() const {
  if (!reading_ || reading_->handedBytes() == 0) return size_;
  return size_ * reading_->sourceBytes() / reading_->handedBytes();
}

void RecordQueue::append(Piece piece) {
  if (piece.records.empty()) return;
  size_ += piece.records.size();
  lastLine_ = piece.lines.back() + piece.linesBefore;
  endLine_ = lineOfTag(lastLine_, piece.records.back().tags.size());
  // A piece's records stay where they are when the list of pieces grows.
  pieces_.push_back(std::move(piece));
}

bool RecordQueue::pull() {
  if (!reading_) return false;
  if (std::optional<Piece> more = reading_->next()) {
    append(std::move(*more));
    return true;
  }
  reading_.reset();
  return false;
}

void RecordQueue::readAll() {
  while (pull()) {
  }
}

void RecordQueue::settle() {
  for (;;) {
    while (piece_ < pieces_.size() && next_ == pieces_[piece_].records.size()) {
      {  // all taken: its memory goes
        const auto taken = std::move(pieces_[piece_].records);
        const auto lines = std::move(pieces_[piece_].lines);
      }
      ++piece_;
      next_ = 0;
    }
    if (piece_ < pieces_.size() || !pull()) break;
  }
  if (piece_ == pieces_.size()) {
    front_ = nullptr;
    return;
  }
  front_ = &pieces_[piece_].records[next_];
  frontLine_ = pieces_[piece_].lines[next_] + pieces_[piece_].linesBefore;
}

Record RecordQueue::take() {
  Record taken = std::move(*front_);
  ++next_;
  settle();
  return taken;
}

RecordQueue readRecords(std::string_view src, std::string_view fileName, Layout& layout, TagStore& store,
                        TextArena& arena, const Split& split) {
  if (src.size() >= 0xFFFFFF00u) fail(fileName, 0, "file too large (4 GB or more)");
  const std::size_t n = src.size();
  std::size_t first = 0;
  if (src.substr(0, 3) == "\xEF\xBB\xBF") first = 3;  // a byte-order mark stays in the first record's bytes
  {
    const auto nl = src.find('\n', first);
    layout.eol = (nl != std::string_view::npos && nl > 0 && src[nl - 1] == '\r') ? "\r\n" : "\n";
  }
  layout.tail = n;
  layout.hasEof = false;

  const std::size_t pieceCount = split.pieceBytes ? std::min(n / split.pieceBytes, kMostPieces) : 0;
  if (split.threads >= 2 && pieceCount >= 2) {
    std::vector<std::size_t> starts;
    for (std::size_t k = 1; k < pieceCount; ++k) {
      const std::size_t from = std::max(k * (n / pieceCount), starts.empty() ? first : starts.back());
      const std::size_t at = recordStartNear(src, from, n);
      if (at == std::string_view::npos) break;
      if (at > first && (starts.empty() || at > starts.back())) starts.push_back(at);
    }
    if (!starts.empty()) {
      const auto helpers = static_cast<unsigned>(std::min<std::size_t>(split.threads - 1, starts.size()));
      return RecordQueue(
          std::make_unique<RecordQueue::Reading>(src, fileName, layout, store, arena, first, starts, helpers));
    }
  }

  RecordReader reader(src, fileName, first, store, arena);
  const Outcome outcome = reader.run(n, recordsIn(n));
  layout.tail = reader.tail;
  layout.hasEof = outcome == Outcome::Eof;
  std::vector<RecordQueue::Piece> one(1);
  one[0].records = std::move(reader.records);
  one[0].lines = std::move(reader.lines);
  return RecordQueue(std::move(one));
}

namespace {

unsigned threadsToUse() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

}  // namespace

Split Split::forReading() { return Split{std::size_t{1} << 20, threadsToUse()}; }
Split Split::forWriting() { return Split{std::size_t{128} << 10, threadsToUse()}; }

namespace {

// A line end of one or two bytes stored byte by byte: a copy call for each of them
// cost more than the rest of the line.
char* putLineEnd(char* p, std::string_view eol) {
  if (eol.size() > 2) return std::copy(eol.begin(), eol.end(), p);
  if (!eol.empty()) *p++ = eol[0];
  if (eol.size() == 2) *p++ = eol[1];
  return p;
}

}  // namespace

void writeRecord(std::string& out, std::string_view source, const Record& record,
                 std::string_view eol) {
  if (!record.dirty) {
    out.append(source.substr(record.begin, record.end - record.begin));
    return;
  }
  // Group codes right-aligned in three columns; the record's size known first, so
  // that the text grows once.
  std::size_t size = 0;
  for (const Tag& t : record.tags) {
    const int code = t.code();
    size += (code >= -99 && code <= 999 ? 3 : 6) + t.value().size() + 2 * eol.size();
  }
  const std::size_t start = out.size();
  out.resize(start + size);
  char* p = out.data() + start;
  for (const Tag& t : record.tags) {
    const int code = t.code();
    if (code >= 0 && code <= 999) {
      const auto c = static_cast<unsigned>(code);
      p[0] = c >= 100 ? static_cast<char>('0' + c / 100) : ' ';
      p[1] = c >= 10 ? static_cast<char>('0' + c / 10 % 10) : ' ';
      p[2] = static_cast<char>('0' + c % 10);
      p += 3;
    } else {
      char digits[12];
      const char* end = std::to_chars(digits, digits + sizeof digits, code).ptr;
      for (auto n = end - digits; n < 3; ++n) *p++ = ' ';
      p = std::copy(static_cast<const char*>(digits), end, p);
    }
    p = putLineEnd(p, eol);
    const std::string_view value = t.value();
    p = std::copy(value.begin(), value.end(), p);
    p = putLineEnd(p, eol);
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

namespace {

// Unchanged records that follow each other in the source over this many bytes
// go to the sink straight from it, without a copy.
constexpr std::size_t kDirect = std::size_t{64} << 10;

// What a batch of records is written as: pieces of a text of its own (one of
// the write's buffers), or of the source.
struct Batch {
  std::size_t first = 0;
  std::size_t last = 0;   // records [first, last)
  std::size_t bytes = 0;  // about what they take written
  const Record* previous = nullptr;  // the last record written before it
  struct Part {
    bool inSource;
    std::size_t at, size;
  };
  std::vector<Part> parts;
  bool ready = false;
};

// Makes a batch into text. `before` is the last byte handed on before it, and
// `afterPrefix` whether any record was.
void render(Batch& batch, std::string& text, const RecordSequence& records, std::string_view source,
            std::string_view eol, char before, bool afterPrefix) {
  text.clear();
  text.reserve(batch.bytes);
  std::size_t runBegin = 0;
  std::size_t runEnd = 0;
  std::size_t textFrom = 0;  // where the text not yet in a part starts
  auto textPart = [&] {
    if (text.size() > textFrom) batch.parts.push_back({false, textFrom, text.size() - textFrom});
    textFrom = text.size();
  };
  auto closeRun = [&] {
    if (runBegin == runEnd) return;
    if (runEnd - runBegin < kDirect) {
      text.append(source.substr(runBegin, runEnd - runBegin));
    } else {
      textPart();
      batch.parts.push_back({true, runBegin, runEnd - runBegin});
    }
    before = source[runEnd - 1];
    runBegin = runEnd = 0;
  };
  for (std::size_t i = batch.first; i < batch.last; ++i) {
    const Record* const at = records.at(i);
    if (!at) continue;
    const Record& r = *at;
    if (!r.dirty) {
      if (runBegin == runEnd || r.begin != runEnd) {
        closeRun();
        runBegin = r.begin;
      }
      runEnd = r.end;
      afterPrefix = true;
      continue;
    }
    closeRun();
    // After a last line that had no line end, a record written from its groups starts on a line of its own.
    if (afterPrefix && before != '\n') text.append(eol);
    writeRecord(text, source, r, eol);
    before = '\n';
    afterPrefix = true;
  }
  closeRun();
  textPart();
}

// About how many bytes a record takes written: its source bytes, or its tags'.
std::size_t writtenSize(const Record& r) {
  if (!r.dirty) return r.end - r.begin;
  std::size_t size = 0;
  for (const Tag& t : r.tags) size += t.value().size() + 8;
  return size;
}

}  // namespace

void writeRecords(const RecordSequence& records, std::string_view source, std::string_view eol,
                  const std::function<void(std::string_view)>& sink, const Split& split) {
  // Batches of about pieceBytes written, which bounds the text waiting to go.
  std::vector<Batch> batches;
  std::size_t changed = 0;  // bytes written from tags, the work of making text
  const Record* previous = nullptr;
  for (std::size_t i = 0; i < records.count;) {
    Batch& b = batches.emplace_back();
    b.first = i;
    b.previous = previous;
    for (; i < records.count && (b.bytes < split.pieceBytes || i == b.first); ++i) {
      const Record* const r = records.at(i);
      if (!r) continue;
      const std::size_t size = writtenSize(*r);
      b.bytes += size;
      if (r->dirty) changed += size;
      previous = r;
    }
    b.last = i;
  }
  // What was handed on before batch k: the byte before it and whether it holds a
  // record (without one, the byte is never looked at).
  auto before = [&](std::size_t k) -> std::pair<char, bool> {
    const Record* const r = batches[k].previous;
    if (!r) return {'\n', false};
    return {r->dirty ? '\n' : source[r->end - 1], true};
  };
  // Source bytes are only copied: a helper is worth its start, and the buffers it
  // keeps busy, for every 32 batches of changed text (the disk, not the making
  // of text, sets the pace of a write of fewer).
  const unsigned working = std::min<unsigned>(std::max(split.threads, 1u), static_cast<unsigned>(batches.size()));
  const std::size_t worth = changed / (32 * std::max<std::size_t>(split.pieceBytes, 1));
  const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(working - 1, worth));
  // Batch k is made into buffer k % ahead, free again once batch k - ahead went.
  const std::size_t ahead = helpers == 0 ? 1 : helpers + 2;
  std::vector<std::string> buffers(ahead);
  auto hand = [&](std::size_t k) {
    const std::string_view text = buffers[k % ahead];
    for (const Batch::Part& part : batches[k].parts)
      sink(part.inSource ? source.substr(part.at, part.size) : text.substr(part.at, part.size));
    batches[k].parts = {};
  };
  auto make = [&](std::size_t k) {
    const auto [byte, afterPrefix] = before(k);
    render(batches[k], buffers[k % ahead], records, source, eol, byte, afterPrefix);
  };
  if (helpers == 0) {
    for (std::size_t k = 0; k < batches.size(); ++k) {
      make(k);
      hand(k);
    }
    return;
  }

  // Helpers make batches into text, at most `ahead` past the last handed on, and
  // this thread hands them on in order.
  std::mutex m;
  std::condition_variable room;   // for the helpers: a batch went
  std::condition_variable made;   // for this thread: a batch is ready
  std::size_t next = 0;    // the next batch to make
  std::size_t handed = 0;  // batches handed on
  bool stop = false;
  std::exception_ptr failure;
  auto help = [&] {
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock lock(m);
        room.wait(lock, [&] { return stop || next >= batches.size() || next < handed + ahead; });
        if (stop || next >= batches.size()) return;
        k = next++;
      }
      try {
        make(k);
      } catch (...) {
        const std::lock_guard lock(m);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
      {
        const std::lock_guard lock(m);
        batches[k].ready = true;
      }
      made.notify_one();
    }
  };
  std::vector<std::jthread> threads;
  // However this thread leaves (a failed write), the helpers stop before the batches go.
  struct Stop {
    std::mutex& m;
    bool& stop;
    std::condition_variable& room;
    std::vector<std::jthread>& threads;
    ~Stop() {
      {
        const std::lock_guard lock(m);
        stop = true;
      }
      room.notify_all();
      threads.clear();
    }
  } stopper{m, stop, room, threads};
  threads.reserve(helpers);
  for (unsigned t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(help);
    } catch (const std::system_error&) {  // fewer helpers, or none: this thread makes what they do not
      break;
    }
  }
  for (std::size_t k = 0; k < batches.size(); ++k) {
    {
      std::unique_lock lock(m);
      if (!batches[k].ready && next == k) {  // no helper took it yet
        ++next;
        lock.unlock();
        make(k);
        lock.lock();
        batches[k].ready = true;
      }
      made.wait(lock, [&] { return batches[k].ready || failure; });
      if (failure) std::rethrow_exception(failure);
    }
    hand(k);
    {
      const std::lock_guard lock(m);
      handed = k + 1;
    }
    room.notify_one();
  }
}

}  // namespace cad::dxf
