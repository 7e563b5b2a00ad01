/*
 * Compares, sorts and upper-cases UTF-8 text with ICU. Pairwise comparison and sort keys draw on
 * the same per-thread collator from collatorFor, so both give one order. The overloads without a
 * locale pass on what userLocale() returns at the time of the call, so keys made under different
 * locales must not be compared with each other. toUpper stands apart: it uses neither a collator
 * nor the user's locale.
 */
#include "base/compare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "base/error.h"
#include "base/number_text.h"

namespace base {
namespace {

// One collator per locale name and thread: building one costs far more than a
// comparison, and sorted lists compare often.
icu::Collator& collatorFor(const std::string& name) {
  thread_local std::map<std::string, std::unique_ptr<icu::Collator>> cache;
  // A new name gets an empty slot here. If the build below fails, the slot stays empty, so the
  // next call with that name tries again instead of returning a half-made collator. Collators
  // already handed out stay in place as the map grows.
  auto& slot = cache[name];
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str());
    slot.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !slot) {
      slot.reset();
      raise(err::kInvalidCall, "no collation for locale '" + name + "'");
    }
    // Secondary strength: letter case is ignored, accents count.
    slot->setStrength(icu::Collator::SECONDARY);
  }
  return *slot;
}

}  // namespace

bool equalsExact(std::string_view a, std::string_view b) noexcept { return a == b; }

int compareIgnoreCase(std::string_view a, std::string_view b) {
  return compareIgnoreCase(a, b, userLocale());
}

int compareIgnoreCase(std::string_view a, std::string_view b, const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = collatorFor(locale.name()).compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) raise(err::kInvalidCall, "text comparison failed");
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return compareIgnoreCase(a, b) == 0;
}

std::string sortKeyIgnoreCase(std::string_view text) { return sortKeyIgnoreCase(text, userLocale()); }

std::string sortKeyIgnoreCase(std::string_view text, const Locale& locale) {
  const icu::Collator& collator = collatorFor(locale.name());
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // A first guess that spares short texts a second pass. For a text that needs 40 bytes, the first
  // call reports 40, the key grows to 40, and the second call fits and leaves 39 without the
  // closing zero.
  std::string key(32, '\0');
  for (;;) {
    // The length asked for counts the key's closing zero byte.
    const int32_t needed = collator.getSortKey(u, reinterpret_cast<uint8_t*>(key.data()),
                                               static_cast<int32_t>(key.size()));
    if (needed <= 0) raise(err::kInvalidCall, "text comparison failed");
    if (static_cast<std::size_t>(needed) <= key.size()) {
      key.resize(static_cast<std::size_t>(needed) - 1);
      return key;
    }
    key.resize(static_cast<std::size_t>(needed));
  }
}

std::vector<std::string> sortedIgnoreCase(std::vector<std::string> texts) {
  // The index breaks ties between equal keys: the sort keeps the given order.
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) keyed.emplace_back(sortKeyIgnoreCase(texts[i]), i);
  // std::string's < compares bytes as unsigned, which the order of the keys relies on.
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> sorted;
  sorted.reserve(texts.size());
  // Each index occurs once, so no text is moved from twice.
  for (auto& [key, index] : keyed) sorted.push_back(std::move(texts[index]));
  return sorted;
}

std::string toUpper(std::string_view text) {
  // ASCII needs no tables, and most keys and names are ASCII.
  bool ascii = true;
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  std::string out;
  if (ascii) {
    out.assign(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps language rules out: "i" gives "I" even for a Turkish user.
  u.toUpper(icu::Locale::getRoot());
  u.toUTF8String(out);
  return out;
}

}  // namespace base
