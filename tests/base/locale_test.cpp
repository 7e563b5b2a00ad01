/*
 * Tests how a base::Locale is chosen, from an option string or from the environment. An option is
 * a bare separator or a locale name, and an unknown one raises an error; the environment falls
 * back to the default instead. The environment test changes process-wide variables, so it runs
 * under a guard that restores them.
 */
#include "base/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/error.h"

namespace base {
namespace {

TEST(LocaleOption, SeparatorAloneUsesTheRootOrder) {
  EXPECT_EQ(Locale::fromOption("."), Locale('.', ""));
  EXPECT_EQ(Locale::fromOption(","), Locale(',', ""));
}

TEST(LocaleOption, LocaleNameGivesItsSeparator) {
  const std::pair<const char*, char> cases[] = {
      {"fr_FR.UTF-8", ','}, {"fr_FR", ','}, {"de_DE@euro", ','}, {"de-CH", '.'},
      {"en_US", '.'},       {"en_US.UTF-8", '.'}, {"pt_BR", ','}, {"C", '.'},
      {"POSIX", '.'},       {"C.UTF-8", '.'},
  };
  for (const auto& [name, sep] : cases)
    EXPECT_EQ(Locale::fromOption(name).decimalSeparator(), sep) << name;
  // The encoding suffix is dropped from the stored name.
  EXPECT_EQ(Locale::fromOption("fr_FR.UTF-8").name(), "fr_FR");
  EXPECT_EQ(Locale::fromOption("C").name(), "");
}

TEST(LocaleOption, UnknownNamesRaiseInvalidCall) {
  for (const char* name : {"xx_YY", "", "nonsense!!", ";"}) {
    try {
      Locale::fromOption(name);
      // Reached only if fromOption accepted the name, since otherwise control has already moved to
      // the catch.
      ADD_FAILURE() << name;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall) << name;
    }
  }
}

// Sets environment variables for one test and puts them back.
class EnvGuard {
 public:
  EnvGuard() {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kVars[i]);
      // The value is copied because the pointer from getenv may no longer be valid once the
      // environment changes.
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(kVars[i]);
    }
  }
  ~EnvGuard() {
    for (int i = 0; i < 3; ++i) {
      // A variable that was unset is removed again rather than set to empty text; the optional
      // keeps the two cases apart.
      if (saved_[i]) setenv(kVars[i], saved_[i]->c_str(), 1);
      else unsetenv(kVars[i]);
    }
  }
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};

 private:
  std::optional<std::string> saved_[3];
};

// Each step adds a variable of higher rank with the other separator, so the result flips only if
// LC_ALL beats LC_NUMERIC and that beats LANG.
TEST(LocaleEnvironment, FirstSetVariableWinsAndPointIsTheDefault) {
  EnvGuard guard;
  EXPECT_EQ(Locale::fromEnvironment(), Locale());
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(Locale::fromEnvironment().decimalSeparator(), ',');
  setenv("LC_NUMERIC", "en_US.UTF-8", 1);
  EXPECT_EQ(Locale::fromEnvironment().decimalSeparator(), '.');
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(Locale::fromEnvironment().decimalSeparator(), ',');
  // With LC_ALL empty the choice falls to LC_NUMERIC, en_US, hence the point again.
  setenv("LC_ALL", "", 1);  // empty counts as unset
  EXPECT_EQ(Locale::fromEnvironment().decimalSeparator(), '.');
  setenv("LC_ALL", "xx_YY", 1);  // unknown: the default, not an error
  EXPECT_EQ(Locale::fromEnvironment(), Locale());
}

}  // namespace
}  // namespace base
