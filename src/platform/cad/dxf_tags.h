// DXF tags: a group code and its value as the file spells it, and the records a
// drawing is made of (the tags from one group 0 up to the next). The reader keeps
// every tag and the byte range each record came from, so that a record nobody
// changed is written back byte for byte; a changed or new record is written from
// its tags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad::dxf {

struct Tag {
  const char* data = nullptr;
  std::uint32_t size = 0;
  std::int32_t code = 0;

  std::string_view value() const { return {data, size}; }
};

// Texts written by the engine, at addresses that stay put for the drawing's life.
class TextArena {
 public:
  std::string_view store(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

struct Record {
  std::vector<Tag> tags;
  std::uint32_t begin = 0;  // source bytes [begin, end) it was read from
  std::uint32_t end = 0;
  std::uint32_t line = 0;   // line of its first group code, from 1; 0 when new
  bool dirty = true;        // new or changed: written from its tags

  // The value of the leading group 0 ("LINE", "SECTION"); empty when there is none.
  std::string_view type() const;
  // Index of the first tag with `code` at or after `from`, or -1.
  int find(int code, std::size_t from = 0) const;
  std::optional<std::string_view> value(int code) const;
  // The line of tag i (every tag takes exactly two lines).
  std::size_t lineOf(std::size_t i) const { return line + 2 * i; }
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

// Splits a DXF text into records, checking group codes and numeric values. Raises
// base::Error(kErrBadFile, "FILE:LINE: what") on malformed input.
std::vector<Record> readRecords(std::string_view source, std::string_view fileName, Layout& layout);

// Appends a record: its source bytes when unchanged, else its tags with `eol`.
void writeRecord(std::string& out, std::string_view source, const Record& record,
                 std::string_view eol);

// Raises the malformed-drawing error "FILE:LINE: what" (no line when 0).
[[noreturn]] void fail(std::string_view fileName, std::size_t line, std::string_view what);
// A value as an error message shows it: quoted, shortened, control bytes escaped.
std::string shown(std::string_view value);

// Numbers and handles as DXF spells them; blanks around are allowed.
std::optional<double> parseReal(std::string_view text);
std::optional<long long> parseInteger(std::string_view text);  // integral reals too
std::optional<std::uint64_t> parseHandle(std::string_view text);
std::string formatReal(double value);  // shortest exact form, always with a point
std::string formatHandle(std::uint64_t handle);

}  // namespace cad::dxf
