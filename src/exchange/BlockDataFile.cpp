#include "exchange/BlockDataFile.h"

#include <cstdint>

#include "acad/mFunc.h"
#include "base/cp1252.h"
#include "base/error.h"
#include "platform/os/filesystem.h"

namespace exchange {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTab = "\t";

// A line in Windows-1252. Converted field by field, it is what converting the
// whole text gives: a field's ill-formed bytes are '?' one by one either way,
// and the tabs and line ends between fields are ASCII.
void appendLine(std::string& out, const Fields& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += kTab;
    base::appendCp1252(out, fields[i]);
  }
  out += kLineEnd;
}

// The file's bytes, handed to `out` in pieces of about 64 KiB: a large table is
// never held whole as text.
void emitBlockData(std::string_view blockName, const Fields& titles, std::size_t count,
                   const std::function<Fields(std::size_t)>& row, const std::function<void(std::string_view)>& out) {
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::string piece;
  base::appendCp1252(piece, kBlockDataTitle);
  piece += kTab;
  base::appendCp1252(piece, blockName);
  piece += kLineEnd;
  appendLine(piece, titles);
  for (std::size_t i = 0; i < count; ++i) {
    appendLine(piece, row(i));
    if (piece.size() >= kPiece) {
      out(piece);
      piece.clear();
    }
  }
  out(piece);
}

// U+FFFD with length 1 marks an ill-formed byte; a genuine U+FFFD in the text takes three bytes
// and passes.
bool wellFormedUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = 1;
    const char32_t c = base::decodeUtf8(bytes, i, length);
    if (c == 0xFFFD && length == 1) return false;
    i += length;
  }
  return true;
}

// Ill-formed sequences become U+FFFD, one byte at a time.
std::string sanitizedUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = 1;
    const char32_t c = base::decodeUtf8(bytes, i, length);
    if (c == 0xFFFD && length == 1)
      base::appendUtf8(out, c);
    else
      out.append(bytes.substr(i, length));
    i += length;
  }
  return out;
}

// An odd last byte and unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  // The caller must make sure that i + 1 is within the bytes.
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of 2 skips the low
        // surrogate.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    base::appendUtf8(out, c);  // a lone surrogate gives U+FFFD
  }
  if (i < bytes.size()) base::appendUtf8(out, 0xFFFD);
  return out;
}

// The views point into `text`, which must outlive them. "a\r\n\r\nb\r" gives "a", an empty line
// and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // Without this, CR LF would count as two line ends and add an empty line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace

std::string FormatBlockData(std::string_view blockName, const Fields& titles,
                            const std::vector<Fields>& rows) {
  std::string bytes;
  emitBlockData(
      blockName, titles, rows.size(), [&](std::size_t i) { return rows[i]; },
      [&](std::string_view piece) { bytes += piece; });
  return bytes;
}

void WriteBlockDataFile(std::string_view path, std::string_view blockName, const Fields& titles,
                        std::size_t count, const std::function<Fields(std::size_t)>& row) {
  os::replaceFile(path, [&](const os::ByteSink& sink) { emitBlockData(blockName, titles, count, row, sink); });
}

std::string DecodeBlockDataText(std::string_view bytes) {
  // The marks are tested before the well-formedness check, since a UTF-8 mark is itself
  // well-formed and would otherwise stay in the first field.
  if (bytes.starts_with("\xEF\xBB\xBF")) return sanitizedUtf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), true);
  // Plain ASCII reads the same either way. An accented Windows-1252 letter followed by an ASCII
  // one is not well-formed UTF-8, so such a file falls through to the last line.
  if (wellFormedUtf8(bytes)) return std::string(bytes);
  return base::cp1252ToUtf8(bytes);
}

BlockData ParseBlockData(std::string_view bytes, std::string_view fileName) {
  BlockData data;
  data.text_ = DecodeBlockDataText(bytes);
  const std::string_view text = data.text_;
  const std::vector<std::string_view> lines = splitLines(text);
  data.lines_.reserve(lines.size());
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    // Only a line of more bytes than the splitter takes characters may hold too
    // many: it is tried now, so that a file is refused whole or read whole.
    if (line.size() > 32767) {
      try {
        (void)acad::SplitString(kTab, line);
      } catch (const base::Error& e) {
        if (e.number() != base::err::kOverflow) throw;
        base::raise(base::err::kInvalidFileFormat,
                    std::string(fileName) + ":" + std::to_string(n + 1) +
                        ": a line of more than 32,767 characters");
      }
    }
    const auto begin = static_cast<std::size_t>(line.data() - text.data());
    data.lines_.push_back({begin, begin + line.size()});
  }
  return data;
}

Fields BlockData::line(std::size_t n) const {
  const Range r = lines_.at(n);
  return acad::SplitString(kTab, std::string_view(text_).substr(r.begin, r.end - r.begin));
}

BlockData ReadBlockDataFile(std::string_view path) {
  return ParseBlockData(os::readFileBytes(path), path);
}

}  // namespace exchange
