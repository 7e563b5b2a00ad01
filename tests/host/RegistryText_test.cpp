// The registry readers and the texts built from character codes.
#include "host/RegistryText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/thread_state.h"
#include "host/CharCodes.h"
#include "platform/os/registry.h"

namespace host {
namespace {

// Both constants name one key and must change together: the registry is filled by the full path,
// while the reader takes the root as a handle and the rest as a subkey.
constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0";
constexpr const char* kSubKey = "Software\\Orvelle\\Tarnwickstole\\1.0";

class RegistryTextTest : public ::testing::Test {
 protected:
  std::string Read(std::uint32_t type, std::vector<std::uint8_t> data) {
    os::registry().setValue(kKey, os::RegValue{"InstallPath", type, std::move(data)});
    return RegGetString(os::kHKeyLocalMachine, kSubKey, "InstallPath");
  }
  base::ThreadScope scope_;
};

// Takes a view so that NULs inside the data survive. A plain literal is cut at its first NUL,
// which is why the cases that need one give an explicit length, counted in bytes: "C:\Données"
// with its NUL is 12, as é takes two.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST_F(RegistryTextTest, ValuesByType) {
  struct Case {
    const char* what;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    std::string text;
  };
  // Strings end at their first NUL or at the end of the data. Binary data is read as a signed
  // 16-bit number, low byte first: 34 12 is 0x1234, so 4660, and ff ff is -1. The other types give
  // an empty text.
  const Case cases[] = {
      {"string", os::kRegSz, Bytes(std::string_view("C:\\Data\0", 8)), "C:\\Data"},
      {"trailing NULs", os::kRegSz, Bytes(std::string_view("C:\\D\0\0\0", 7)), "C:\\D"},
      {"text after a NUL", os::kRegSz, Bytes(std::string_view("C:\\D\0junk\0", 10)), "C:\\D"},
      {"no NUL at all", os::kRegSz, Bytes("C:\\D"), "C:\\D"},
      {"empty string", os::kRegSz, {}, ""},
      {"accented", os::kRegSz, Bytes(std::string_view("C:\\Données\0", 12)), "C:\\Données"},
      {"binary, two bytes low first", os::kRegBinary, {0x34, 0x12}, "4660"},
      {"binary, negative", os::kRegBinary, {0xff, 0xff}, "-1"},
      {"binary, one byte", os::kRegBinary, {0x07}, "7"},
      {"binary, only two bytes count", os::kRegBinary, {0x01, 0x00, 0x05}, "1"},
      {"binary, empty", os::kRegBinary, {}, "0"},
      {"expandable string", os::kRegExpandSz, Bytes(std::string_view("C:\\D\0", 5)), ""},
      {"number", os::kRegDword, {1, 0, 0, 0}, ""},
      {"multi-string", os::kRegMultiSz, Bytes(std::string_view("a\0\0", 3)), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.type, c.data), c.text);
  }
}

TEST_F(RegistryTextTest, AMissingKeyOrValueGivesAnEmptyText) {
  // Here the key itself is absent; the next line creates it with another value, so that the second
  // read misses only the value.
  EXPECT_EQ(RegGetString(os::kHKeyLocalMachine, kSubKey, "InstallPath"), "");
  os::registry().setValue(kKey, os::RegValue{"Other", os::kRegSz, Bytes(std::string_view("x\0", 2))});
  EXPECT_EQ(RegGetString(os::kHKeyLocalMachine, kSubKey, "InstallPath"), "");
  // Neither 0 nor 12345 is a key opened here; such handles give an empty text too, not an error.
  EXPECT_EQ(RegQueryStringValue(0, "InstallPath"), "");
  EXPECT_EQ(RegQueryStringValue(12345, "InstallPath"), "");
}

TEST(CharCodes, CodesBecomeTheirCharacters) {
  EXPECT_EQ(CharCodesToString({83, 111, 102, 116, 119, 97, 114, 101, 92}), "Software\\");
  EXPECT_EQ(CharCodesToString({81, 86, 76}), "QVL");
  // The codes are those of Windows-1252, where 0x80 is the euro sign; in Unicode that number is a
  // control character.
  EXPECT_EQ(CharCodesToString({0xe9, 0x80}), "é€");
  EXPECT_EQ(CharCodesToString({}), "");
  // Codes run from 0 to 255, and the first number outside at either end raises.
  EXPECT_THROW(CharCodesToString({256}), base::Error);
  EXPECT_THROW(CharCodesToString({-1}), base::Error);
}

}  // namespace
}  // namespace host
