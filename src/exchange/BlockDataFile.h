// The block data file: tab-separated text carrying block references from the
// extraction to the re-insertion (or to any program reading such text). Line 1
// is the title ("Données du bloc ", a tab, the block name), line 2 the column
// titles, then one line per reference. Fields are cut at every tab; there is no
// quoting and no escape, so a tab or a line end inside a value splits it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

using Fields = std::vector<std::string>;

// The text before the tab of the title line (with its trailing space).
inline constexpr std::string_view kBlockDataTitle = "Données du bloc ";

// The bytes of a file: the title line with blockName, the titles, then each row's
// cells, every line ending with CR LF, in Windows-1252 (characters it lacks
// become '?'). Cells are written as they stand.
std::string FormatBlockData(std::string_view blockName, const Fields& titles,
                            const std::vector<Fields>& rows);

// Creates or replaces the file whole with those bytes, for `count` rows, each
// asked of `row` (from 0) when it is written: a large table is neither copied
// nor held whole as text. A failure leaves the old file (or none) as it was and
// raises the file system's error, naming the path.
void WriteBlockDataFile(std::string_view path, std::string_view blockName, const Fields& titles,
                        std::size_t count, const std::function<Fields(std::size_t)>& row);

// What a reader takes from a file: its lines in order, each cut at every tab
// (an empty line is one empty field). Line 0 is the title line, line 1 the
// column titles, the others data lines. The text is kept once and a line is cut
// into fields when it is asked for: a large file is not held as a text per field.
class BlockData {
 public:
  std::size_t lineCount() const { return lines_.size(); }
  Fields line(std::size_t n) const;

 private:
  friend BlockData ParseBlockData(std::string_view bytes, std::string_view fileName);
  struct Range {
    std::size_t begin, end;
  };
  std::string text_;  // UTF-8
  std::vector<Range> lines_;
};

// The text of a file as UTF-8: Windows-1252 unless the bytes start with a
// UTF-8 or UTF-16 byte-order mark, or are well-formed UTF-8 (ill-formed
// sequences of a marked file become U+FFFD).
std::string DecodeBlockDataText(std::string_view bytes);

// Lines end at CR LF, a lone CR or a lone LF; a line end before the end of the
// file starts no further line. A line of more than 32,767 characters, which the
// field splitter refuses, makes the whole file unreadable: raises 321 with
// "fileName:line: ...".
BlockData ParseBlockData(std::string_view bytes, std::string_view fileName);

// Reads the file whole (the file system's errors name the path) and parses it.
BlockData ReadBlockDataFile(std::string_view path);

}  // namespace exchange
