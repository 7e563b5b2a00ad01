#include "platform/cad/mtext_paragraphs.h"

namespace cad {
namespace {

constexpr std::string_view kWithArgument = "ACcFfHpQTW";
constexpr std::string_view kToggles = "LlOoKk";

// The stack's parts up to ';' (or the end): a^b, a/b, a#b become a/b; escaped
// characters stand for themselves.
std::size_t stack(std::string_view s, std::size_t i, std::string& out) {
  for (; i < s.size() && s[i] != ';'; ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size()) c = s[++i];
    else if (c == '^' || c == '#') c = '/';
    out += c;
  }
  return i < s.size() ? i + 1 : i;
}

}  // namespace

std::vector<std::string> mtextParagraphs(std::string_view s) {
  std::vector<std::string> out(1);
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c != '\\' || i + 1 == s.size()) {
      out.back() += c;
      ++i;
      continue;
    }
    const char code = s[i + 1];
    i += 2;
    if (code == 'P') {
      out.emplace_back();
    } else if (code == '~') {
      out.back() += ' ';
    } else if (code == '\\' || code == '{' || code == '}') {
      out.back() += code;
    } else if (code == 'S') {
      i = stack(s, i, out.back());
    } else if (kWithArgument.find(code) != std::string_view::npos) {
      const std::size_t end = s.find(';', i);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (kToggles.find(code) == std::string_view::npos) {
      out.back() += '\\';
      out.back() += code;
    }
  }
  return out;
}

}  // namespace cad
