/*
 * Checks a registry kept as .reg text, at two levels. The RegistryText tests parse strings and
 * look at the keys, typed bytes and errors that result. The RegistryCalls tests load a file with
 * setRegistryFile and then use the handle-based calls, which report failure by status code,
 * whereas parsing raises an error. Value data is held as raw bytes at both levels, so strings are
 * compared together with their closing NUL.
 */
#include "platform/os/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/thread_state.h"

namespace os {
namespace {

// Keeps embedded and closing NULs, so callers can check them. A missing value becomes a marker
// text, so the comparison fails cleanly instead of reading through null.
std::string textOf(const RegValue* v) {
  return v ? std::string(v->data.begin(), v->data.end()) : std::string("<none>");
}

// The file text has escapes of its own inside the C++ ones: a doubled backslash is one backslash,
// and a backslash before a quote keeps the quote. The number in hex(n) picks the value type, and
// plain hex is binary.
TEST(RegistryText, ReadsKeysAndEveryValueForm) {
  const RegistryHive hive = parseRegistryText(
      "Windows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0]\r\n"
      "\"InstallPath\"=\"C:\\\\Program Files\\\\Q \\\"x\\\"\"\r\n"
      "@=\"default\"\r\n"
      "\"Count\"=dword:0000002a\r\n"
      "\"Bin\"=hex:01,02,ff\r\n"
      "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
      "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
      "\"Long\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "\"Typed\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      "\"Empty\"=hex:\r\n"
      "\"Accents\"=\"\xC3\xA9t\xC3\xA9\"\r\n",
      "test.reg");
  const char* key = "HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0";
  // Stops here on failure, since the checks below read through the pointers that value returns.
  ASSERT_TRUE(hive.hasKey(key));
  EXPECT_TRUE(hive.hasKey("HKEY_LOCAL_MACHINE\\Software\\Orvelle"));  // parents exist too
  // The length is given because a plain C string would end before the NUL: 22 characters of path
  // and one NUL make 23.
  EXPECT_EQ(textOf(hive.value(key, "InstallPath")), std::string("C:\\Program Files\\Q \"x\"\0", 23));
  EXPECT_EQ(hive.value(key, "InstallPath")->type, kRegSz);
  // The @ line sets the key's default value, which is looked up by the empty name.
  EXPECT_EQ(textOf(hive.value(key, "")), std::string("default\0", 8));
  EXPECT_EQ(hive.value(key, "Count")->type, kRegDword);
  // The number is stored with its low byte first, so 0000002a becomes 2a 00 00 00.
  EXPECT_EQ(hive.value(key, "Count")->data, (std::vector<std::uint8_t>{0x2a, 0, 0, 0}));
  EXPECT_EQ(hive.value(key, "Bin")->type, kRegBinary);
  EXPECT_EQ(hive.value(key, "Bin")->data, (std::vector<std::uint8_t>{1, 2, 0xff}));
  EXPECT_EQ(hive.value(key, "Expand")->type, kRegExpandSz);
  // With the version 5.00 header these bytes are UTF-16LE and are kept as UTF-8, so 8 bytes become
  // 4.
  EXPECT_EQ(textOf(hive.value(key, "Expand")), std::string("%A%\0", 4));
  EXPECT_EQ(hive.value(key, "Multi")->type, kRegMultiSz);
  // Each string has its own NUL and one more closes the list: a, NUL, b, NUL, NUL.
  EXPECT_EQ(textOf(hive.value(key, "Multi")), std::string("a\0b\0\0", 5));
  // A backslash at the end of a line continues the bytes on the next one, whose leading blanks are
  // skipped.
  EXPECT_EQ(hive.value(key, "Long")->data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(hive.value(key, "Typed")->type, kRegQword);
  // A value without bytes still exists, unlike a missing one, for which value returns null.
  EXPECT_TRUE(hive.value(key, "Empty")->data.empty());
  EXPECT_EQ(textOf(hive.value(key, "Accents")), std::string("\xC3\xA9t\xC3\xA9\0", 6));
}

TEST(RegistryText, NamesIgnoreCase) {
  const RegistryHive hive = parseRegistryText(
      "REGEDIT4\n[hkey_local_machine\\SOFTWARE\\orvelle]\n\"installpath\"=\"x\"\n", "a.reg");
  EXPECT_TRUE(hive.hasKey("HKEY_LOCAL_MACHINE\\Software\\Orvelle"));
  ASSERT_NE(hive.value("HKEY_LOCAL_MACHINE\\software\\ORVELLE", "InstallPath"), nullptr);
  // Lookups ignore case, but the stored name keeps the spelling of the file.
  EXPECT_EQ(hive.value("HKEY_LOCAL_MACHINE\\software\\ORVELLE", "InstallPath")->name, "installpath");
}

TEST(RegistryText, Regedit4StringsAreEightBitAndUnicodeFilesAreUtf16) {
  // REGEDIT4: hex(2) bytes in the 8-bit code page.
  RegistryHive hive = parseRegistryText("REGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"E\"=hex(2):e9,00\r\n", "4.reg");
  // The single byte e9 is é in the 8-bit code page and becomes C3 A9 in UTF-8, which with the NUL
  // makes 3 bytes.
  EXPECT_EQ(textOf(hive.value("HKEY_CURRENT_USER\\K", "E")), std::string("\xC3\xA9\0", 3));
  // A UTF-16LE file with its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // A zero byte after each ASCII character gives UTF-16LE, which puts the low byte first.
  for (unsigned char c : std::string("Windows Registry Editor Version 5.00\r\n[HKEY_USERS\\K]\r\n\"N\"=\"")) {
    utf16 += static_cast<char>(c);
    utf16 += '\0';
  }
  utf16 += "\xE9";
  // Added as a single char, because appending a C string would stop at the NUL and add nothing.
  utf16 += '\0';
  for (char c : std::string("\"\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  hive = parseRegistryText(utf16, "5.reg");
  EXPECT_EQ(textOf(hive.value("HKEY_USERS\\K", "N")), std::string("\xC3\xA9\0", 3));
  // An 8-bit file that is not UTF-8 reads as Windows-1252.
  hive = parseRegistryText("REGEDIT4\n[HKEY_USERS\\K]\n\"N\"=\"\xE9\"\n", "4.reg");
  EXPECT_EQ(textOf(hive.value("HKEY_USERS\\K", "N")), std::string("\xC3\xA9\0", 3));
}

// Lines take effect from top to bottom, so the removal at the end finds A and B already present.
// Removing A takes B below it along, but A2 must stay although its name begins with the same
// letter, so comparing plain prefixes would not do.
TEST(RegistryText, RemovalLines) {
  const RegistryHive hive = parseRegistryText(
      "REGEDIT4\n"
      "[HKEY_LOCAL_MACHINE\\A\\B]\n\"v\"=\"1\"\n"
      "[HKEY_LOCAL_MACHINE\\A2]\n"
      "[HKEY_LOCAL_MACHINE\\C]\n\"keep\"=\"1\"\n\"drop\"=\"1\"\n\"drop\"=-\n"
      "[-HKEY_LOCAL_MACHINE\\A]\n",
      "r.reg");
  EXPECT_FALSE(hive.hasKey("HKEY_LOCAL_MACHINE\\A"));
  EXPECT_FALSE(hive.hasKey("HKEY_LOCAL_MACHINE\\A\\B"));
  EXPECT_TRUE(hive.hasKey("HKEY_LOCAL_MACHINE\\A2"));
  EXPECT_NE(hive.value("HKEY_LOCAL_MACHINE\\C", "keep"), nullptr);
  EXPECT_EQ(hive.value("HKEY_LOCAL_MACHINE\\C", "drop"), nullptr);
}

TEST(RegistryText, MalformedFilesNameFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "bad.reg:1: registry file header expected"},
      {"[HKEY_LOCAL_MACHINE\\A]\n", "bad.reg:1: registry file header expected"},
      {"REGEDIT4\n\"a\"=\"b\"\n", "bad.reg:2: value line before any key"},
      {"REGEDIT4\n[HKEY_NOWHERE\\A]\n", "bad.reg:2: unknown root key 'HKEY_NOWHERE'"},
      {"REGEDIT4\n[HKEY_USERS\\A\n", "bad.reg:2: ']' expected"},
      {"REGEDIT4\n[]\n", "bad.reg:2: key name expected"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=\"b\n", "bad.reg:3: closing '\"' missing"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"\"b\"\n", "bad.reg:3: '=' expected"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=dword:123456789\n", "bad.reg:3: dword value"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=dword:xyz\n", "bad.reg:3: dword value"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=hex:01,zz\n", "bad.reg:3: byte of 1 or 2"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=hex:01,\\\n  02,\\", "bad.reg:4: continuation line missing"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=hex:01,\\\n  0g\n", "bad.reg:4: byte of 1 or 2"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=hex(2:01\n", "bad.reg:3: ')' expected"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=text\n", "bad.reg:3: value data expected"},
      {"REGEDIT4\n[HKEY_USERS\\A]\n\"a\"=\"b\" junk\n", "bad.reg:3: unexpected text after the value"},
      {"REGEDIT4\n[HKEY_USERS\\A]\njunk\n", "bad.reg:3: key line [...], value line or comment expected"},
      {"REGEDIT4\n[-HKEY_USERS\\A]\n\"a\"=\"b\"\n", "bad.reg:3: value line under a removed key"},
  };
  for (const auto& c : cases) {
    try {
      parseRegistryText(c.text, "bad.reg");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const base::Error& e) {
      EXPECT_EQ(e.number(), base::err::kInvalidFileFormat);
      // rfind from position 0 tests for a prefix, so the description must begin with this text but
      // may go on after it.
      EXPECT_EQ(e.description().rfind(c.message, 0), 0u) << e.description();
    }
  }
}

// Blanks may surround the header, the key line and the equals sign, and a comment may follow a
// value on its line. A dword may have fewer than eight digits: 1 is stored as 01 00 00 00.
TEST(RegistryText, CommentsAndBlanksAreAllowedAroundData) {
  const RegistryHive hive = parseRegistryText(
      "  REGEDIT4  \n\n  ; note\n[HKEY_USERS\\A]   \n\"a\" = \"b\" ; why\n\"n\"=dword:1 ; one\n", "c.reg");
  EXPECT_EQ(textOf(hive.value("HKEY_USERS\\A", "a")), std::string("b\0", 2));
  EXPECT_EQ(hive.value("HKEY_USERS\\A", "n")->data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

// Writes a small registry file and loads it into a thread state of its own. The REGEDIT4 header
// matters for Expand, whose bytes 41,00 are then 8-bit text: the letter A and a NUL.
class RegistryCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quill_reg_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "registry.reg").string();
    std::ofstream(file_, std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0]\r\n"
           "\"InstallPath\"=\"/opt/q\"\r\n\"Expand\"=hex(2):41,00\r\n\"Number\"=dword:7\r\n";
    // The file is parsed during this call, so a malformed one raises here and not at the first
    // lookup.
    setRegistryFile(file_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  base::ThreadScope scope_;
  std::filesystem::path dir_;
  std::string file_;
};

// Follows the usual order of calls: open the key, ask for type and size, allocate a buffer of that
// size, fetch the data, close.
TEST_F(RegistryCalls, OpenQueryClose) {
  RegHandle key = 0;
  ASSERT_EQ(regOpenKey(kHKeyLocalMachine, "Software\\Orvelle\\Tarnwickstole\\1.0", key), kRegSuccess);
  EXPECT_NE(key, 0u);
  std::uint32_t type = 0, size = 0;
  ASSERT_EQ(regQueryValueInfo(key, "installpath", type, size), kRegSuccess);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(size, 7u);  // "/opt/q" and its NUL
  std::vector<std::uint8_t> buf(size);
  ASSERT_EQ(regQueryValueData(key, "InstallPath", buf, type, size), kRegSuccess);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), std::string("/opt/q\0", 7));

  // Filled with zeros so that the check below means something: the data begins with a slash, so
  // even one copied byte would show. The call still reports the full size of 7, which tells the
  // caller how much to allocate.
  std::array<std::uint8_t, 3> small{};
  EXPECT_EQ(regQueryValueData(key, "InstallPath", small, type, size), kRegMoreData);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(small[0], 0);  // nothing copied

  ASSERT_EQ(regQueryValueInfo(key, "Expand", type, size), kRegSuccess);
  EXPECT_EQ(type, kRegExpandSz);
  ASSERT_EQ(regQueryValueInfo(key, "Number", type, size), kRegSuccess);
  EXPECT_EQ(type, kRegDword);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(regQueryValueInfo(key, "Missing", type, size), kRegNotFound);

  EXPECT_EQ(regCloseKey(key), kRegSuccess);
  // Once closed, a handle is refused by a second close and by a query.
  EXPECT_EQ(regCloseKey(key), kRegInvalidHandle);
  EXPECT_EQ(regQueryValueInfo(key, "InstallPath", type, size), kRegInvalidHandle);
}

TEST_F(RegistryCalls, OpenStepByStepAndIgnoringCase) {
  RegHandle software = 0, product = 0;
  ASSERT_EQ(regOpenKey(kHKeyLocalMachine, "SOFTWARE\\orvelle", software), kRegSuccess);
  // An opened key can serve as the root of the next open, with the path taken relative to it. The
  // closing backslash is ignored.
  ASSERT_EQ(regOpenKey(software, "tarnwickstole\\1.0\\", product), kRegSuccess);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(regQueryValueInfo(product, "InstallPath", type, size), kRegSuccess);
  EXPECT_EQ(regCloseKey(product), kRegSuccess);
  EXPECT_EQ(regCloseKey(software), kRegSuccess);
  // Closing a predefined root succeeds although it was not opened here.
  EXPECT_EQ(regCloseKey(kHKeyLocalMachine), kRegSuccess);
}

TEST_F(RegistryCalls, MissingKeyFailsWithAStatusAndAZeroHandle) {
  // Starts with a non-zero number to show that a failed open resets the handle to 0.
  RegHandle key = 12345;
  EXPECT_EQ(regOpenKey(kHKeyLocalMachine, "Software\\Orvelle\\Tarnwickstole\\2.0", key), kRegNotFound);
  EXPECT_EQ(key, 0u);
  std::uint32_t type = 0, size = 0;
  // What the start-up then does with the handle: a failed query, a failed close.
  EXPECT_EQ(regQueryValueInfo(key, "InstallPath", type, size), kRegInvalidHandle);
  EXPECT_EQ(regCloseKey(key), kRegInvalidHandle);
  EXPECT_EQ(regOpenKey(0x1234567u, "Software", key), kRegInvalidHandle);
  // The root is a valid handle even though the file has no keys under it, so the status is not
  // found and not invalid handle.
  EXPECT_EQ(regOpenKey(kHKeyCurrentUser, "Software", key), kRegNotFound);
}

// A missing file, or even a missing folder, counts as an empty registry, so lookups fail by
// status. Only a file that exists and cannot be parsed raises.
TEST_F(RegistryCalls, MissingFileIsAnEmptyHiveMalformedFileRaises) {
  setRegistryFile((dir_ / "none.reg").string());
  EXPECT_TRUE(registry().empty());
  setRegistryFile((dir_ / "nofolder" / "none.reg").string());
  EXPECT_TRUE(registry().empty());
  RegHandle key = 0;
  EXPECT_EQ(regOpenKey(kHKeyLocalMachine, "Software\\Orvelle", key), kRegNotFound);

  // Loads the good file again, so that the failing load below has something to leave untouched.
  setRegistryFile(file_);
  const std::string bad = (dir_ / "bad.reg").string();
  std::ofstream(bad, std::ios::binary) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:\n";
  try {
    setRegistryFile(bad);
    FAIL() << "malformed file accepted";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kInvalidFileFormat);
    // The description starts with the path as it was passed in and the line of the empty dword.
    EXPECT_EQ(e.description().rfind(bad + ":3: ", 0), 0u) << e.description();
  }
  EXPECT_TRUE(registry().hasKey("HKEY_LOCAL_MACHINE\\Software\\Orvelle"));  // left as it was
}

TEST_F(RegistryCalls, EachThreadStateHasItsOwnHive) {
  // The fixture has already loaded a file with keys, so an empty registry here shows that the new
  // scope does not share it.
  base::ThreadScope fresh;
  EXPECT_TRUE(registry().empty());
}

}  // namespace
}  // namespace os
