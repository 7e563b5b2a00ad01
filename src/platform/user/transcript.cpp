/*
 * Formats each thing shown to the user as one text line and writes it to the stream. Most kinds go
 * through line(), which writes nothing when `all_` is off; help and open call notice() directly
 * and so appear in either mode. Texts that may hold line breaks are passed through quote() to keep
 * one event on one line.
 */
#include "platform/user/transcript.h"

#include <cstdio>

#include "base/locale.h"
#include "base/number_text.h"

namespace user {

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass for a control
    // character below; as unsigned it is copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control characters get two hex digits: 0x07 becomes \x07. Four characters and the
        // terminator fit in `buf`.
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string number(double value) { return base::toText(value, base::Locale()); }

std::string point(const base::Point& p) {
  return number(p.x) + "," + number(p.y) + "," + number(p.z);
}

void Transcript::line(std::string_view raw) {
  if (all_) notice(raw);
}

void Transcript::notice(std::string_view raw) {
  *out_ << raw << '\n';
  // Flushed line by line, so a run that stops early has already handed on what was shown.
  out_->flush();
}

void Transcript::show(std::string_view form, std::string_view caption) {
  line("show " + std::string(form) + " " + quote(caption));
}

void Transcript::hide(std::string_view form) { line("hide " + std::string(form)); }

void Transcript::message(std::string_view title, std::string_view icon, std::string_view buttons,
                         std::string_view text) {
  line("message " + quote(title) + " " + std::string(icon) + " " + std::string(buttons) + " " +
       quote(text));
}

void Transcript::prompt(std::string_view kind, std::string_view text,
                        std::optional<base::Point> base) {
  std::string s = "prompt " + std::string(kind) + " " + quote(text);
  if (base) s += " base " + point(*base);
  line(s);
}

void Transcript::file(bool save, std::string_view title, std::string_view filter,
                      std::string_view proposed) {
  line(std::string("file ") + (save ? "save " : "open ") + quote(title) + " " + quote(filter) +
       " " + quote(proposed));
}

void Transcript::help(std::string_view file, long context, bool missing) {
  notice("help " + quote(file) + " " + std::to_string(context) + (missing ? " missing" : ""));
}

void Transcript::open(std::string_view target) { notice("open " + quote(target)); }

void Transcript::exec(std::string_view code) { line("exec " + quote(code)); }

void Transcript::release() { line("release"); }

// Written unquoted, and subject to `all_` like any other line.
void Transcript::lines(const std::vector<std::string>& all) {
  for (const auto& l : all) line(l);
}

}  // namespace user
