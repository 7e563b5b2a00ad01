/*
 * Checks text comparison and upper-casing beyond ASCII: order without regard to case, with an
 * explicit locale or the thread's, exact equality, and full Unicode upper case. Ordering results
 * are judged by sign alone.
 */
#include "base/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/thread_state.h"

namespace base {
namespace {

// Reduces a comparison result to -1, 0 or 1, so the table does not depend on its magnitude.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(CompareIgnoreCase, CaseIsIgnoredAccentsCount) {
  const Locale root('.', "");
  // An accent decides only between otherwise equal letters: "é" follows "e" but precedes "f".
  // Digits compare one by one, so "a10" precedes "a2".
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"abc", "ABC", 0},     {"Bloc", "bloc", 0},   {"a", "b", -1},       {"B", "a", 1},
      {"é", "É", 0},         {"e", "é", -1},        {"é", "f", -1},       {"Étiquette", "etiquette", 1},
      {"", "", 0},           {"", "a", -1},         {"a1", "a10", -1},    {"a10", "a2", -1},
      {"œuvre", "ŒUVRE", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sign(compareIgnoreCase(c.a, c.b, root)), c.order) << c.a << " / " << c.b;
}

TEST(CompareIgnoreCase, SortsNamesInLocaleOrderNotByteOrder) {
  std::vector<std::string> names = {"zeta", "Éclair", "alpha", "Beta", "eclair", "ECLAIR2"};
  const Locale fr(',', "fr_FR");
  std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return compareIgnoreCase(a, b, fr) < 0;
  });
  // Byte order would put the capitals first and "Éclair" last. "ECLAIR2" follows "Éclair" because
  // an extra character outweighs an accent.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "eclair", "Éclair", "ECLAIR2", "zeta"}));
}

TEST(CompareIgnoreCase, FollowsTheThreadLocale) {
  // The calls without a locale argument read the thread's locale, and the scope keeps the changes
  // made here from reaching other tests.
  ThreadScope scope;
  // Swedish sorts å after z; the root order puts it beside a.
  thread().locale = Locale(',', "sv_SE");
  EXPECT_GT(compareIgnoreCase("å", "z"), 0);
  thread().locale = Locale('.', "");
  EXPECT_LT(compareIgnoreCase("å", "z"), 0);
  EXPECT_TRUE(equalsIgnoreCase("Lng", "LNG"));
  EXPECT_FALSE(equalsIgnoreCase("Lng", "Lang"));
}

TEST(EqualsExact, IsCaseSensitive) {
  EXPECT_TRUE(equalsExact("Bloc", "Bloc"));
  EXPECT_FALSE(equalsExact("Bloc", "bloc"));
  EXPECT_FALSE(equalsExact("é", "e"));
}

TEST(ToUpper, FullUnicode) {
  EXPECT_EQ(toUpper("lng=fr"), "LNG=FR");
  EXPECT_EQ(toUpper("v_3_1"), "V_3_1");
  EXPECT_EQ(toUpper("éàçœÿ"), "ÉÀÇŒŸ");
  // The result can have more characters than the input, as "ß" becomes "SS".
  EXPECT_EQ(toUpper("straße"), "STRASSE");
  EXPECT_EQ(toUpper(""), "");
}

}  // namespace
}  // namespace base
