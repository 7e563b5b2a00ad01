// The block data file reader on arbitrary bytes: it ends in lines of fields or
// a base::Error, never a crash; and what it read, written again by the
// extraction's writer, reads back with the same lines and fields per line.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/thread_state.h"
#include "exchange/BlockDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  base::ThreadScope scope;
  exchange::BlockData read;
  try {
    read = exchange::ParseBlockData(input, "fuzz.txt");
  } catch (const base::Error&) {
    return 0;
  }
  std::vector<exchange::Fields> lines;
  for (std::size_t n = 0; n < read.lineCount(); ++n) lines.push_back(read.line(n));
  for (const exchange::Fields& line : lines) {
    if (line.empty()) std::abort();
    for (const std::string& field : line)
      if (field.find_first_of("\t\r\n") != std::string::npos) std::abort();
  }
  if (lines.size() < 2) return 0;
  const std::vector<exchange::Fields> rows(lines.begin() + 2, lines.end());
  const std::string written = exchange::FormatBlockData("B", lines[1], rows);
  // Every character is written as one byte, so no line grows past the splitter's limit.
  exchange::BlockData again;
  try {
    again = exchange::ParseBlockData(written, "again.txt");
  } catch (const base::Error&) {
    std::abort();
  }
  if (again.lineCount() != lines.size()) std::abort();
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (again.line(i).size() != lines[i].size()) std::abort();
  return 0;
}
