/*
 * Builds a Locale, a decimal separator with a locale name, from an option text or from the
 * environment. fromOption does the checking and raises kInvalidCall for a text it cannot use.
 * fromEnvironment passes it a variable's value and turns such a failure into the default Locale.
 */
#include "base/locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <cstdlib>

#include "base/error.h"

namespace base {
namespace {

[[noreturn]] void badLocale(std::string_view option, std::string_view why) {
  raise(err::kInvalidCall, "locale '" + std::string(option) + "': " + std::string(why));
}

// ICU's constructor accepts any name; only a language it has data for is real.
bool knownLanguage(const char* language) {
  int32_t count = 0;
  const icu::Locale* all = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i)
    if (std::string_view(all[i].getLanguage()) == language) return true;
  return false;
}

}  // namespace

Locale Locale::fromOption(std::string_view option) {
  // A bare separator leaves the name empty, which text comparison takes as ICU's root order.
  if (option == ".") return Locale('.', "");
  if (option == ",") return Locale(',', "");

  // POSIX names carry an encoding and a modifier ("fr_FR.UTF-8@euro").
  std::string name(option.substr(0, option.find_first_of(".@")));
  for (char& c : name)
    if (c == '-') c = '_';
  if (name == "C" || name == "POSIX") return Locale('.', "");
  // Reached by an empty option and by one that starts with the encoding or modifier, such as
  // "@euro".
  if (name.empty()) badLocale(option, "not a locale name");

  icu::Locale locale(name.c_str());
  if (locale.isBogus() || !knownLanguage(locale.getLanguage()))
    badLocale(option, "unknown locale");

  // The separator of the locale's Latin digits, whatever its default numbering.
  icu::Locale latin = locale;
  UErrorCode status = U_ZERO_ERROR;
  latin.setKeywordValue("numbers", "latn", status);
  icu::DecimalFormatSymbols symbols(latin, status);
  if (U_FAILURE(status)) badLocale(option, "no number format");
  const icu::UnicodeString sep =
      symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
  // Passing this test also makes the cast to a single char below lossless.
  if (sep != u"." && sep != u",") badLocale(option, "decimal separator is neither '.' nor ','");
  return Locale(static_cast<char>(sep.charAt(0)), locale.getName());
}

Locale Locale::fromEnvironment() {
  // The POSIX order of precedence. The first variable that is not empty decides alone: if its
  // value is unusable, the later ones are not tried.
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    try {
      return fromOption(value);
    } catch (const Error&) {
      return Locale();
    }
  }
  return Locale();
}

}  // namespace base
