// The user's regional format: its decimal separator and its collation order.
#pragma once

#include <string>
#include <string_view>

namespace base {

class Locale {
 public:
  // Point separator, ICU root collation.
  Locale() = default;
  // `name` is an ICU locale name ("fr_FR", "en_US"); empty for the root order.
  Locale(char decimalSeparator, std::string name)
      : decimal_(decimalSeparator), name_(std::move(name)) {}

  // From a program option: "." or "," alone (root collation), or a locale name
  // ("fr_FR.UTF-8", "de_CH", "en-US"; the encoding and modifier are dropped)
  // whose separator ICU gives. "C" and "POSIX" are the point with the root order.
  // Raises 5 for a language ICU does not know, or a separator other than "." or ",".
  static Locale fromOption(std::string_view option);
  // From the first of LC_ALL, LC_NUMERIC and LANG that is set and not empty;
  // the point and the root order when none is, or when it names no known locale.
  static Locale fromEnvironment();

  char decimalSeparator() const noexcept { return decimal_; }
  const std::string& name() const noexcept { return name_; }

  friend bool operator==(const Locale&, const Locale&) = default;

 private:
  char decimal_ = '.';
  std::string name_;
};

}  // namespace base
