// The user's regional format: its decimal separator and its collation order.
#pragma once

#include <string>
#include <string_view>

namespace base {

class Locale {
 public:
  // Point separator, ICU root collation.
  Locale() = default;
  // `name` is an ICU/POSIX locale name ("fr_FR", "en_US.UTF-8"); empty for root.
  Locale(char decimalSeparator, std::string name)
      : decimal_(decimalSeparator), name_(std::move(name)) {}

  // From a program option: "." or "," alone (root collation), or a locale name
  // whose separator is then looked up. Raises 5 for something else.
  static Locale fromOption(std::string_view option);
  // From LC_ALL / LC_NUMERIC / LANG.
  static Locale fromEnvironment();

  char decimalSeparator() const noexcept { return decimal_; }
  const std::string& name() const noexcept { return name_; }

 private:
  char decimal_ = '.';
  std::string name_;
};

}  // namespace base
