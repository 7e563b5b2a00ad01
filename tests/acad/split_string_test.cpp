#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acad/mFunc.h"
#include "base/error.h"

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  const char* delimiter;
  std::string text;
  Fields fields;
};

TEST(SplitString, KeepsEveryFieldBetweenDelimiters) {
  const std::vector<SplitCase> cases = {
      {"\t", "", {""}},
      {"\t", "abc", {"abc"}},
      {"\t", "a\tb\tc", {"a", "b", "c"}},
      {"\t", "a\t", {"a", ""}},
      {"\t", "\ta", {"", "a"}},
      {"\t", "a\t\tb", {"a", "", "b"}},
      {"\t", "\t", {"", ""}},
      {"\t", "\t\t\t", {"", "", "", ""}},
      // Only a one-character delimiter matches anything.
      {"ab", "xabx", {"xabx"}},
      {"", "a\tb", {"a\tb"}},
      // A delimiter is one character, whatever its bytes; compared exactly.
      {"é", "aébéc", {"a", "b", "c"}},
      {"A", "aAa", {"a", "a"}},
      {"a", "AAA", {"AAA"}},
      {";", "é;ü", {"é", "ü"}},
      // A stray byte is a character of its own, never a part of another.
      {"\xC3", "a\xC3" "b\xC3\xA9" "c", {"a", "b\xC3\xA9" "c"}},
      {"\xA9", "\xC3\xA9\xA9x", {"\xC3\xA9", "x"}},
      {"é", "\xE0\xC3\xA9x", {"\xE0", "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(acad::SplitString(c.delimiter, c.text), c.fields)
        << "delimiter '" << c.delimiter << "' text '" << c.text << "'";
  }
}

TEST(SplitString, HasOneFieldMoreThanDelimiters) {
  // The limit applies to the characters of the text, not to the fields: 32767 tabs are accepted
  // and give 32768 fields.
  const std::string tabs(32767, '\t');
  EXPECT_EQ(acad::SplitString("\t", tabs).size(), 32768u);
}

// Returns 0 when the split succeeds, otherwise the error's number. Exceptions of other types pass
// through and fail the test.
int overflowOf(const std::string& text) {
  try {
    acad::SplitString("\t", text);
  } catch (const base::Error& e) {
    return e.number();
  }
  return 0;
}

TEST(SplitString, RefusesMoreThan32767CharactersWithOverflow) {
  EXPECT_EQ(overflowOf(std::string(32767, 'x')), 0);
  EXPECT_EQ(overflowOf(std::string(32768, 'x')), base::err::kOverflow);
}

TEST(SplitString, CountsCharactersNotBytes) {
  // A limit on bytes would already refuse the 16384th "é", at 32768 bytes.
  std::string accented;
  for (int i = 0; i < 32767; ++i) accented += "é";  // 65,534 bytes
  EXPECT_EQ(overflowOf(accented), 0);
  accented += "é";
  EXPECT_EQ(overflowOf(accented), base::err::kOverflow);
}

}  // namespace
