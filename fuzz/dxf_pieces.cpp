// The DXF reader on arbitrary bytes, split into small pieces read on threads of
// their own: it reads the same records, tags, lines and layout as one reader, or
// raises the same error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/cad/dxf_tags.h"

namespace {

std::string readAs(std::string_view source, const cad::dxf::Split& split) {
  cad::dxf::TagStore store;
  cad::dxf::TextArena arena;
  cad::dxf::Layout layout;
  try {
    std::string out;
    cad::dxf::RecordQueue records = cad::dxf::readRecords(source, "f.dxf", layout, store, arena, split);
    while (!records.empty()) {
      const std::uint32_t line = records.frontLine();
      const cad::dxf::Record r = records.take();
      out += std::to_string(r.begin) + "-" + std::to_string(r.end) + "@" + std::to_string(line) +
             (r.readWithTwo ? "2" : "") + (r.readWith67 ? "6" : "") + ":";
      for (const cad::dxf::Tag& t : r.tags) {
        out += std::to_string(t.code()) + "=";
        out += t.value();
        out += '|';
      }
      out += '\n';
    }
    return out + layout.eol + std::to_string(layout.tail) + (layout.hasEof ? "eof" : "");
  } catch (const base::Error& e) {
    return "error " + e.description();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string one = readAs(input, cad::dxf::Split{0, 1});
  if (readAs(input, cad::dxf::Split{16, 4}) != one) std::abort();
  if (readAs(input, cad::dxf::Split{1, 8}) != one) std::abort();
  return 0;
}
