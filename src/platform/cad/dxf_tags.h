// DXF tags: a group code and its value as the file spells it, and the records a
// drawing is made of (the tags from one group 0 up to the next). The reader keeps
// every tag and the byte range each record came from, so that a record nobody
// changed is written back byte for byte; a changed or new record is written from
// its tags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/index_iterator.h"
#include "platform/os/large_block.h"

namespace cad::dxf {

// A group code and its value, which stays where it is (the source text, an
// arena). A drawing holds millions of tags, so a tag is one word: the value's
// address (48 bits, all a user address takes), its code (11) and its size (5).
// A tag that does not fit (a value of 31 bytes or more, a code outside 0..2046:
// rare in DXF) is a copy in an arena, its size and code in the 16 bytes before it.
class Tag {
 public:
  Tag() = default;
  Tag(const Tag&) = default;
  // Only to a tag that stays: a list's tags are read as copies, which a write would miss.
  Tag& operator=(const Tag&) & = default;

  int code() const {
    const auto c = static_cast<int>((word_ >> kSizeBits) & kCodeMask);
    if (c != kEscape) [[likely]] return c;
    return spilledCode();
  }
  std::string_view value() const {
    const auto size = static_cast<std::size_t>(word_ & kSizeMask);
    if (size != kSizeMask) [[likely]] return {text(), size};
    return {text(), spilledSize()};
  }
  // The same text at the same place, with the same code.
  friend bool operator==(const Tag&, const Tag&) = default;

  // Whether a value of `size` bytes with `code` fits in a tag as it is.
  static bool fits(int code, std::size_t size) {
    return code >= 0 && code < kEscape && size < kSizeMask;
  }
  // A tag of `text`, which stays put; fits(code, text.size()) must hold.
  static Tag packed(int code, std::string_view text) {
    return Tag(address(text.data()) << kAddressShift | static_cast<std::uint64_t>(code) << kSizeBits |
               text.size());
  }
  // A tag of a text that has its size and code in the 16 bytes before it.
  static Tag spilled(const char* text) {
    return Tag(address(text) << kAddressShift | std::uint64_t{kEscape} << kSizeBits | kSizeMask);
  }

 private:
  friend class TagList;  // packs and unpacks the word
  static constexpr int kSizeBits = 5;
  static constexpr int kCodeBits = 11;
  static constexpr int kAddressShift = kSizeBits + kCodeBits;
  static constexpr std::uint64_t kSizeMask = (1u << kSizeBits) - 1;  // as a size: spilled
  static constexpr std::uint64_t kCodeMask = (1u << kCodeBits) - 1;
  static constexpr int kEscape = static_cast<int>(kCodeMask);        // as a code: spilled

  explicit Tag(std::uint64_t word) : word_(word) {}
  static std::uint64_t address(const char* p);
  const char* text() const { return reinterpret_cast<const char*>(word_ >> kAddressShift); }  // NOLINT(performance-no-int-to-ptr)
  int spilledCode() const;
  std::size_t spilledSize() const;

  std::uint64_t word_ = 0;
};
static_assert(sizeof(Tag) == 8 && std::is_trivially_copyable_v<Tag>);

// Texts written by the engine, at addresses that stay put for the drawing's life.
class TextArena {
 public:
  std::string_view store(std::string_view text);
  // Takes over `other`'s texts, which stay where they are.
  void adopt(TextArena&& other);
  // A tag of a copy of `text`.
  Tag tag(int code, std::string_view text);
  // A tag of `text`, which stays put: taken as it is unless it does not fit in a tag.
  Tag view(int code, std::string_view text) {
    if (Tag::fits(code, text.size())) [[likely]]
      return Tag::packed(code, text);
    return tag(code, text);
  }

 private:
  char* room(std::size_t size);
  std::vector<os::LargeBlock> chunks_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

// Texts that the records the engine makes hold again and again, kept once for
// the run: a packed tag names one of them by its place here, however far the
// record's other values lie.
// "0.0" and "1.0" are the scales, rotations and elevations that most references
// and attributes written have.
inline constexpr std::string_view kCommonList[] = {
    "INSERT", "ATTRIB", "SEQEND", "LINE", "AcDbEntity", "AcDbBlockReference", "AcDbText", "AcDbAttribute",
    "AcDbLine", "0.0", "1.0", "0", "1"};
inline constexpr char kCommonTexts[] =
    "INSERT" "ATTRIB" "SEQEND" "LINE" "AcDbEntity" "AcDbBlockReference" "AcDbText" "AcDbAttribute" "AcDbLine"
    "0.0" "1.0" "01";

// The copy of `text` among the common texts; nullopt when it is none of them.
constexpr std::optional<std::string_view> commonText(std::string_view text) {
  const std::string_view all(kCommonTexts, sizeof kCommonTexts - 1);
  if (text.empty()) return all.substr(0, 0);  // an empty text anywhere is this one
  if (text.size() == 1) {  // the digits come last
    if (text.front() != '0' && text.front() != '1') return std::nullopt;
    return all.substr(all.size() - (text.front() == '0' ? 2 : 1), 1);
  }
  if (text.size() == 3 && text[1] == '.' && text[2] == '0') {  // before the digits
    if (text.front() != '0' && text.front() != '1') return std::nullopt;
    return all.substr(all.size() - (text.front() == '0' ? 8 : 5), 3);
  }
  // Most texts asked for are none: a number, a handle, a name. Their size or
  // first byte says so before any comparison.
  if (text.size() > 18 ||
      (text.front() != 'A' && text.front() != 'I' && text.front() != 'S' && text.front() != 'L'))
    return std::nullopt;
  std::size_t at = 0;
  for (std::string_view common : kCommonList) {
    if (common == text) return all.substr(at, text.size());
    at += common.size();
  }
  return std::nullopt;
}
// A common text, found as the program is built.
consteval std::string_view common(std::string_view text) { return commonText(text).value(); }

class TagList;

// Runs of tags that stay put for the drawing's life: the tags of every record
// read, and of every record made, without a block of memory of each record's own.
class TagStore {
 public:
  // A run of `tags`, copied: into the shortest recycled run that holds them if
  // there is one, whose rest is kept for a later store.
  Tag* store(std::span<const Tag> tags);
  // Takes back a run that is read no more (an erased entity's), for a later store.
  // Runs taken back one after the other that adjoin (a reference's and its
  // attributes') are kept as one, so that a new family of another shape fits.
  void recycle(std::span<Tag> run);
  // Tags added one by one make a run, which `close` gives; the next add starts another.
  void add(const Tag& tag) {
    if (used_ == capacity_) grow();
    std::construct_at(top_ + used_++, tag);
  }
  std::size_t openSize() const { return used_ - runStart_; }
  std::span<Tag> close();
  // The open run as a record's tags, packed when it can be (TagList::pack).
  TagList closeRecord();
  // A record's tags, copied as `store` does, packed when they can be.
  TagList storeRecord(std::span<const Tag> tags);
  // Takes over `other`'s runs, which stay where they are; adds go on after its
  // last. Neither may have an open run.
  void adopt(TagStore&& other);

 private:
  void grow();  // a new chunk, with the open run moved into it
  Tag* take(std::size_t size);  // a run of `size` tags to be written
  void settleFreed();  // what recycle gathered, into recycled_
  void keep(Tag* run, std::size_t size);

  static constexpr std::size_t kRecycledUpTo = 64;  // longer runs are kept in pieces of this size
  static constexpr std::size_t kKeptFrom = 4;       // shorter rests are not worth a place

  std::vector<os::LargeBlock> chunks_;
  std::vector<std::vector<Tag*>> recycled_;  // by size, up to kRecycledUpTo
  std::uint64_t sizesHeld_ = 0;             // bit n - 1: recycled_[n] has a run
  std::span<Tag> freed_;                    // runs recycled last, while they adjoin
  Tag* top_ = nullptr;  // the last chunk's tags
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::size_t runStart_ = 0;
};

// A record's tags, in one of three forms that read the same:
//  - a run of a TagStore, a word a tag, as made (or read, for some records);
//  - a packed run of a TagStore, as most records read or made are: the address
//    of the first value, then half a word a tag (its code and size, and its
//    value's distance from the first, up to 32 KiB, or its place among the
//    common texts);
//  - storage of its own, once it grew, or for a copy.
// Replacing or removing a tag of a run keeps it where it is; a packed run is
// first unpacked into storage of its own.
class TagList {
 public:
  using const_iterator = base::IndexIterator<TagList, Tag>;
  using value_type = Tag;
  using iterator = const_iterator;

  TagList() = default;
  TagList(Tag* run, std::size_t size)
      : at_(reinterpret_cast<std::uintptr_t>(run)), size_(static_cast<std::uint32_t>(size)) {}
  TagList(const std::vector<Tag>& tags) { assign(tags.begin(), tags.end()); }  // NOLINT: as a vector
  TagList(const TagList& other) { assign(other.begin(), other.end()); }
  TagList(TagList&& other) noexcept { swap(other); }
  TagList& operator=(TagList other) noexcept {
    swap(other);
    return *this;
  }
  ~TagList() {
    if (ownsStorage()) release();
  }
  void swap(TagList& other) noexcept {
    std::swap(at_, other.at_);
    std::swap(size_, other.size_);
  }

  // Packs the `size` tags of `run` in place when they can be, into the run's
  // first units; the run's other units are then free. nullopt when they cannot
  // be packed, or it would save nothing.
  static std::optional<TagList> pack(Tag* run, std::size_t size);
  // The first value's address when `tags` can be packed to gain room.
  static std::optional<std::uint64_t> packingBase(std::span<const Tag> tags);
  // `tags` packed into the packedUnits(tags.size()) units at `to`, which may be
  // where the tags are.
  static TagList packInto(std::span<const Tag> tags, std::uint64_t base, Tag* to);
  // Units (of a Tag's size) a packed run of `size` tags takes.
  static constexpr std::size_t packedUnits(std::size_t size) { return 1 + (size + 1) / 2; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Tag operator[](std::size_t i) const {
    if (!packed()) [[unlikely]]
      return full()[i];
    const std::uint32_t w = words()[i];
    return Tag(addressOf(w) << Tag::kAddressShift | (w & kLowBits));
  }
  int code(std::size_t i) const {
    if (!packed()) [[unlikely]]
      return full()[i].code();
    return static_cast<int>((words()[i] >> Tag::kSizeBits) & Tag::kCodeMask);
  }
  std::string_view value(std::size_t i) const {
    if (!packed()) [[unlikely]]
      return full()[i].value();
    const std::uint32_t w = words()[i];
    return {reinterpret_cast<const char*>(addressOf(w)),  // NOLINT(performance-no-int-to-ptr)
            w & Tag::kSizeMask};
  }
  Tag front() const { return (*this)[0]; }
  Tag back() const { return (*this)[size_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  void set(std::size_t i, Tag tag);
  void push_back(Tag tag) { insert(size_, tag); }
  void insert(std::size_t at, Tag tag);
  void erase(std::size_t at);
  template <class It>
  void assign(It first, It last) {
    clear();
    if (first == last) return;
    reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) full()[size_++] = *first;
  }
  void reserve(std::size_t capacity);
  void clear() { size_ = 0; }
  // True while the tags are a run of a store, packed or not, not storage of their own.
  bool inStore() const { return !ownsStorage() && at_ != 0; }
  // The units of the store it takes, while inStore().
  std::span<Tag> storeRun() const { return {full(), packed() ? packedUnits(size_) : size_}; }

 private:
  // A packed tag: whether it is a common text, its value's distance from the
  // first's or from the common texts, then the tag's own code and size.
  static constexpr int kOffsetShift = Tag::kAddressShift;
  static constexpr std::uint32_t kLowBits = (1u << kOffsetShift) - 1;
  static constexpr std::uint32_t kCommon = 1u << 31;
  static constexpr std::uint32_t kOffsetMask = kCommon - 1;
  static constexpr std::uint64_t kReach = kOffsetMask >> kOffsetShift;  // from the base
  static std::uint64_t commonBase() { return reinterpret_cast<std::uintptr_t>(kCommonTexts); }
  static bool isCommon(std::uint64_t address) { return address - commonBase() < sizeof kCommonTexts; }
  // The packed word of a tag's word, if it has one beside `base`.
  static std::optional<std::uint32_t> packedWord(std::uint64_t word, std::uint64_t base);
  // The same for a word known to have one.
  static std::uint32_t encode(std::uint64_t word, std::uint64_t base) {
    const std::uint64_t address = word >> Tag::kAddressShift;
    const bool common = isCommon(address);
    const std::uint64_t offset = address - (common ? commonBase() : base);
    return (common ? kCommon : 0) | static_cast<std::uint32_t>(offset) << kOffsetShift |
           static_cast<std::uint32_t>(word & kLowBits);
  }
  std::uint64_t addressOf(std::uint32_t w) const {
    return ((w & kCommon) ? commonBase() : base()) + ((w & kOffsetMask) >> kOffsetShift);
  }

  bool packed() const { return (at_ & kPackedRun) != 0; }
  bool ownsStorage() const { return (at_ & kOwnStorage) != 0; }
  Tag* full() const {
    return reinterpret_cast<Tag*>(at_ & ~(kPackedRun | kOwnStorage));  // NOLINT(performance-no-int-to-ptr)
  }
  std::uint64_t base() const {  // the first value's address
    std::uint64_t at;
    std::memcpy(&at, full(), sizeof at);
    return at;
  }
  // Of storage of its own, kept in the unit before its first tag.
  std::size_t capacity() const {
    std::uint64_t n;
    std::memcpy(&n, full() - 1, sizeof n);
    return static_cast<std::size_t>(n);
  }
  void release();  // storage of its own
  const std::uint32_t* words() const { return reinterpret_cast<const std::uint32_t*>(full() + 1); }
  void unpack();  // into storage of its own

  // The first tag's address, and in its lowest bits (tags are aligned) the form:
  // a run of a store, packed or not, or storage of its own. A record's other
  // fields take the room left after the size.
  static constexpr std::uintptr_t kPackedRun = 1;
  static constexpr std::uintptr_t kOwnStorage = 2;
  static_assert(alignof(Tag) > (kPackedRun | kOwnStorage));
  std::uintptr_t at_ = 0;
  std::uint32_t size_ = 0;
};

// Its line is known only while the file is read (RecordQueue::frontLine). An
// entity holds one, and keeps its own small fields in the room left at its end.
struct Record {
  [[no_unique_address]] TagList tags;  // the fields that follow take the room it leaves at its end
  std::uint32_t begin = 0;  // source bytes [begin, end) it was read from
  std::uint32_t end = 0;
  bool dirty : 1 = true;    // new or changed: written from its tags
  // Read with a group 2 (a name) or 67 (paper space) among its tags: the load
  // looks for those in such records only.
  bool readWithTwo : 1 = false;
  bool readWith67 : 1 = false;

  // The value of the leading group 0 ("LINE", "SECTION"); empty when there is none.
  std::string_view type() const;
  // Index of the first tag with `code` at or after `from`, or -1.
  int find(int code, std::size_t from = 0) const;
  std::optional<std::string_view> value(int code) const;
};
static_assert(sizeof(Record) == 24);

// The line of tag i of a record whose first group code is at `line` (every tag
// takes exactly two lines).
constexpr std::size_t lineOfTag(std::size_t line, std::size_t i) { return line + 2 * i; }

// The records a reader made, in the file's order, in the pieces it read them in.
// They are taken one by one; a piece's memory goes once the last of it is taken.
// A large file's later pieces may still be read on other threads meanwhile: a
// piece is handed on once read, and an error in it is raised when it is reached.
class RecordQueue {
 public:
  struct Piece {
    std::pmr::vector<Record> records{os::mappedMemory()};
    std::pmr::vector<std::uint32_t> lines{os::mappedMemory()};  // of each record's first group code
    std::uint32_t linesBefore = 0;  // added to its lines, which count from its start
  };
  class Reading;  // the pieces still read on other threads

  RecordQueue();
  explicit RecordQueue(std::vector<Piece> pieces);
  explicit RecordQueue(std::unique_ptr<Reading> reading);
  // front() points into the pieces: a copy would point into the original's.
  RecordQueue(const RecordQueue&) = delete;
  RecordQueue& operator=(const RecordQueue&) = delete;
  RecordQueue(RecordQueue&&) noexcept;
  RecordQueue& operator=(RecordQueue&&) noexcept;
  ~RecordQueue();  // waits for the threads still reading

  // The records in all, taken or not; while pieces are still read, a guess from
  // those handed on.
  std::size_t size() const;
  bool empty() const { return front_ == nullptr; }
  Record& front() { return *front_; }
  const Record& front() const { return *front_; }
  std::uint32_t frontLine() const { return frontLine_; }  // from the file's start
  Record take();
  // Reads every piece not handed on yet, raising the first error in them: an
  // error the file's records make (their order, say) comes after any in reading.
  void readAll();

  // Of the last record, which may be taken: its first line, and the line after it.
  // Known once the queue is empty.
  std::uint32_t lastLine() const { return lastLine_; }
  std::size_t endLine() const { return endLine_; }

 private:
  void append(Piece piece);
  bool pull();  // appends the next piece read; false once every piece was
  void settle();  // front_ at the first record not taken, and its line

  std::vector<Piece> pieces_;
  std::unique_ptr<Reading> reading_;
  std::size_t piece_ = 0;
  std::size_t next_ = 0;  // in pieces_[piece_]
  Record* front_ = nullptr;
  std::uint32_t frontLine_ = 0;
  std::size_t size_ = 0;
  std::uint32_t lastLine_ = 0;
  std::size_t endLine_ = 0;
};

// The value types of group codes.
enum class ValueKind { Text, Real, Integer, Handle };
ValueKind kindOf(int code) noexcept;

// What the reader learnt about the file's layout.
struct Layout {
  std::string eol = "\n";   // the line end of its first line
  std::size_t tail = 0;     // bytes after the EOF record, kept as they are
  bool hasEof = false;
};

// How a large text is read or written in pieces on threads of their own: in
// pieces of at least `pieceBytes`, on at most `threads` threads. What is read or
// written is the same however it is split.
struct Split {
  std::size_t pieceBytes = 0;
  unsigned threads = 1;
  // As many threads as the machine runs at once, up to 8: reading in pieces of
  // 1 MiB, writing in batches of 128 KiB (a few of which wait for their turn;
  // helpers start only for two batches or more of changed records).
  static Split forReading();
  static Split forWriting();
};

// Splits a DXF text into records, checking group codes and numeric values. Raises
// base::Error(kErrBadFile, "FILE:LINE: what") on malformed input, from the queue
// where it is in a piece read on another thread: `layout`, `store` and `arena`
// are the queue's until it is empty or gone.
// The records' tags go to `store`; a value that does not fit in a tag, to `arena`.
RecordQueue readRecords(std::string_view source, std::string_view fileName, Layout& layout, TagStore& store,
                        TextArena& arena, const Split& split = Split::forReading());

// Appends a record: its source bytes when unchanged, else its tags with `eol`.
void writeRecord(std::string& out, std::string_view source, const Record& record,
                 std::string_view eol);

// The records a write goes through, in order: `count` of them, record i given by
// `at(i)`, or nullptr for one that is left out (an erased entity's). A drawing's
// records are so given without a list of them all, which a large one would take
// at the very end of its run.
struct RecordSequence {
  std::size_t count = 0;
  std::function<const Record*(std::size_t)> at;
};

// Hands `records` to `sink` in their order (after what the caller handed on
// before them, a byte-order mark say): unchanged ones as their source bytes, the
// others from their tags, on a line of their own. Batches of a large write are
// made into text on several threads, while this one hands them on in order.
void writeRecords(const RecordSequence& records, std::string_view source, std::string_view eol,
                  const std::function<void(std::string_view)>& sink, const Split& split = Split::forWriting());
inline void writeRecords(std::span<const Record* const> records, std::string_view source, std::string_view eol,
                         const std::function<void(std::string_view)>& sink,
                         const Split& split = Split::forWriting()) {
  writeRecords(RecordSequence{records.size(), [&](std::size_t i) { return records[i]; }}, source, eol, sink,
               split);
}

// Raises the malformed-drawing error "FILE:LINE: what" (no line when 0).
[[noreturn]] void fail(std::string_view fileName, std::size_t line, std::string_view what);
// A value as an error message shows it: quoted, shortened, control bytes escaped.
std::string shown(std::string_view value);

// Numbers and handles as DXF spells them; blanks around are allowed.
std::optional<double> parseReal(std::string_view text);
std::optional<long long> parseInteger(std::string_view text);  // integral reals too
std::optional<std::uint64_t> parseHandle(std::string_view text);
std::string formatReal(double value);  // shortest exact form, always with a point
// The same in `room`, without a string of its own.
struct RealText {
  char room[40];
};
std::string_view formatReal(double value, RealText& room);
std::string formatHandle(std::uint64_t handle);
struct HandleText {
  char room[17] = {};
};
std::string_view formatHandle(std::uint64_t handle, HandleText& room);

}  // namespace cad::dxf
