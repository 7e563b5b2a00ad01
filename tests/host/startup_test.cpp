// The public class: the caller check, the start-up's module state, the error
// box, the command dispatch and the end of an object's life.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "acad/mGlobals.h"
#include "base/error.h"
#include "host/CallerCheck.h"
#include "host/Registration.h"
#include "host/TWObj0100.h"
#include "host/fmAbout.h"
#include "host/fmHelpHidden.h"
#include "host/fmOwner.h"
#include "host_test_support.h"
#include "lang/ParamTable.h"
#include "lang/lang_state.h"
#include "platform/os/registry.h"
#include "platform/ui/instance.h"
#include "platform/ui/services.h"
#include "platform/user/transcript.h"

namespace hosttest {
namespace {

using base::Value;

// Runs host::TWObj0100 through its whole life and checks what each stage leaves behind. A test
// puts the code in the QVL101 symbol; Exec then compares the caller value, starts up, reads the
// symbol through the document's application and runs the command registered for it, and the
// object's release writes the settings table and releases the dialogs. Results are read from the
// module state, the transcript and the settings file, which outlive the object. Tests that need
// the release to be over use RunCommand or an inner scope. CountRuns makes the dispatch visible by
// appending each code to ran_.
class StartupTest : public HostTest {
 protected:
  // Registers a command that counts its runs.
  void CountRuns(const char* code) {
    // The code is copied into a string, so the closure does not depend on the caller's pointer. It
    // also holds the fixture's address, so it must not be run after the test has ended.
    host::registerCommand(code, [this, c = std::string(code)] { ran_.push_back(c); });
  }
  // Codes in the order their commands ran, repeats included.
  std::vector<std::string> ran_;
};

TEST_F(StartupTest, EveryCallerValueOneBitOffChangesNothing) {
  CountRuns("1");
  for (int bit = 0; bit < 64; ++bit) {
    // Works on the 64-bit pattern of the double, so sign, exponent and mantissa bits are each
    // flipped once. Bit 0 gives a direct neighbour of the right value, which a comparison with a
    // tolerance would let through.
    auto bits = std::bit_cast<std::uint64_t>(host::kCallerCheck);
    bits ^= std::uint64_t{1} << bit;
    double value = std::bit_cast<double>(bits);
    // A valid code is waiting, so a call that got past the check would show up in ran_.
    vl_.setSymbol("QVL101", Value("1"));
    host::TWObj0100 obj;
    cad::DocumentPtr doc = doc_;
    obj.Exec(doc, value);
    SCOPED_TRACE(bit);
    EXPECT_EQ(acad::globals().AcadDoc, nullptr);
    EXPECT_EQ(acad::globals().AppName, "");
    EXPECT_EQ(acad::globals().CommandCode, "");
  }
  // By now each object of the loop has been released as well, so these checks also cover a release
  // after a refused call.
  EXPECT_TRUE(ran_.empty());
  EXPECT_TRUE(doc_->app.requests.empty());
  EXPECT_EQ(Transcript(), "");
}

TEST_F(StartupTest, ACallerValueOffByABitKeepsTheEarlierStartUpsState) {
  // The first run leaves doc_ in the module state. The refused call passes a different document,
  // so the last check tells "left alone" from both "replaced" and "cleared".
  RunCommand(Value(""));
  auto other = std::make_shared<FakeDocument>();
  double value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(host::kCallerCheck) ^ 1);
  cad::DocumentPtr doc = other;
  host::TWObj0100 obj;
  obj.Exec(doc, value);
  EXPECT_EQ(acad::globals().AcadDoc, doc_);
}

TEST_F(StartupTest, StartUpFillsTheModuleState) {
  // No command is registered for 9, so the run ends without an error and the transcript holds just
  // the owner dialog's two lines. The state is read after the release.
  RunCommand(Value("9"));
  const auto& g = acad::globals();
  const auto& l = lang::state();
  const std::string folder = data_.string();
  EXPECT_EQ(g.AcadDoc, doc_);
  EXPECT_EQ(g.AppName, "Tarnwickstole");
  EXPECT_EQ(g.AppTitle, "Tarnwickstole 1.0");
  EXPECT_EQ(g.RegistryKeyPrefix, "Software\\Orvelle\\");
  EXPECT_EQ(g.DataFolder, folder);
  EXPECT_EQ(l.SettingsFile, folder + "\\Tarnwickstole.ini");
  EXPECT_EQ(ui::helpFile(), folder + "\\Tarnwickstole.chm");
  EXPECT_EQ(ui::appTitle(), "Tarnwickstole");
  EXPECT_EQ(l.LanguageFolder, folder);
  EXPECT_EQ(l.CurrentLanguage.Name, "Français");
  EXPECT_EQ(g.CommandCode, "9");
  EXPECT_EQ(TranscriptLines(),
            (std::vector<std::string>{"show fmOwner \"Boîte de dialogue\"", "hide fmOwner"}));
}

TEST_F(StartupTest, AMissingSettingsFileShowsOneErrorBoxAndNoDialog) {
  std::filesystem::remove(SettingsPath());
  // The error box waits for an answer, so the script has to supply one.
  Script("answer OK\n");
  CountRuns("1");
  RunCommand(Value("1"));
  const auto lines = TranscriptLines();
  ASSERT_EQ(lines.size(), 1u) << Transcript();
  // The transcript writes the line break inside a message as the characters \r\n, which keeps the
  // whole box on one transcript line.
  const std::string head = "message \"Tarnwickstole 1.0\" exclamation OK \"Erreur 53\\r\\n";
  EXPECT_EQ(lines[0].substr(0, head.size()), head) << lines[0];
  // One character after the head would be just the closing quote; a longer line has at least one
  // character of description.
  EXPECT_GT(lines[0].size(), head.size() + 1) << "the description follows the line break";
  EXPECT_TRUE(ran_.empty());
  EXPECT_TRUE(doc_->app.requests.empty()) << "the command code is not read";
  EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "the settings file is never created";
}

TEST_F(StartupTest, ARegistryValueOfAnotherTypeLeavesTheDataFolderEmpty) {
  // The first value is a well-formed, terminated path, so its type alone is the reason it is not
  // taken.
  const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> cases = {
      {os::kRegExpandSz, {'/', 't', 'm', 'p', 0}},
      {os::kRegDword, {1, 0, 0, 0}},
  };
  for (const auto& [type, bytes] : cases) {
    SCOPED_TRACE(type);
    SetInstallPath(type, bytes);
    ClearTranscript();
    Script("answer OK\n");
    RunCommand(Value("5"));
    EXPECT_EQ(acad::globals().DataFolder, "");
    // The folder and the file name are joined with a backslash even when the folder is empty;
    // opening that path then gives the same error 53 as a missing file.
    EXPECT_EQ(lang::state().SettingsFile, "\\Tarnwickstole.ini");
    EXPECT_NE(Transcript().find("\"Erreur 53\\r\\n"), std::string::npos) << Transcript();
  }
}

TEST_F(StartupTest, OnlyTheExactCodesRunACommand) {
  CountRuns("0");
  CountRuns("1");
  CountRuns("2");
  CountRuns("3");
  // "01", "1.0", " 1" and "1 " would all equal 1 if compared as numbers, so the dispatch has to
  // compare text. An unknown code is no error: the owner is shown and hidden as usual.
  for (const char* code : {"01", "1.0", "A", " 1", "1 ", "", "6", "-1"}) {
    SCOPED_TRACE(code);
    ClearTranscript();
    RunCommand(Value(code));
    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(TranscriptLines(),
              (std::vector<std::string>{"show fmOwner \"Boîte de dialogue\"", "hide fmOwner"}));
  }
  // The same registrations do run for the exact codes, which proves that the empty ran_ above came
  // from the codes and not from missing commands.
  for (const char* code : {"0", "1", "2", "3"}) RunCommand(Value(code));
  EXPECT_EQ(ran_, (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_F(StartupTest, ACodeWhoseCommandIsNotBuiltRunsNothing) {
  RunCommand(Value("2"));
  EXPECT_EQ(TranscriptLines(),
            (std::vector<std::string>{"show fmOwner \"Boîte de dialogue\"", "hide fmOwner"}));
}

TEST_F(StartupTest, TheTextOneAndTheIntegerOneBothGiveCodeOne) {
  CountRuns("1");
  RunCommand(Value("1"));
  // Integers of either width are turned into the text "1" before the dispatch.
  RunCommand(Value(std::int32_t{1}));
  RunCommand(Value(std::int16_t{1}));
  EXPECT_EQ(ran_, (std::vector<std::string>{"1", "1", "1"}));
}

TEST_F(StartupTest, ACodeThatIsNoTextEndsInTheErrorBox) {
  CountRuns("1");
  Script("answer OK\n");
  // The list is set by evaluating LISP, and Exec is called directly, because ExecOn would
  // overwrite the symbol with its own value.
  vl_.evaluate("(setq QVL101 (list 1 2))");
  host::TWObj0100 obj;
  cad::DocumentPtr doc = doc_;
  double check = host::kCallerCheck;
  obj.Exec(doc, check);
  const auto lines = TranscriptLines();
  // A single line means that the owner dialog was not shown: reading the code comes before it.
  ASSERT_EQ(lines.size(), 1u) << Transcript();
  EXPECT_NE(lines[0].find("\"Erreur 13\\r\\n"), std::string::npos) << lines[0];
  EXPECT_TRUE(ran_.empty());
}

TEST_F(StartupTest, NoVisualLispEndsInTheErrorBoxWithObjectNotSet) {
  // With no name to answer, each GetInterfaceObject request fails. The search makes 21 of them
  // before it gives up, so adding or dropping a tried name changes the count below.
  doc_->app.answers.clear();
  CountRuns("1");
  Script("answer OK\n");
  RunCommand(Value("1"));
  EXPECT_EQ(doc_->app.requests.size(), 21u);
  const auto lines = TranscriptLines();
  ASSERT_EQ(lines.size(), 1u) << Transcript();
  EXPECT_NE(lines[0].find("\"Erreur 91\\r\\n"), std::string::npos) << lines[0];
  EXPECT_TRUE(ran_.empty());
}

TEST_F(StartupTest, AnErrorOfTheCommandReachesTheErrorBox) {
  host::registerCommand("0", [] { base::raise(base::err::kInvalidCall, "Appel incorrect"); });
  Script("answer OK\n");
  RunCommand(Value("0"));
  // Only the last line is compared, since a failing command runs late enough for other lines to
  // come before the box.
  EXPECT_EQ(TranscriptLines().back(),
            "message \"Tarnwickstole 1.0\" exclamation OK \"Erreur 5\\r\\nAppel incorrect\"");
}

TEST_F(StartupTest, ASecondExecOnOneObjectReloadsTheSettingsTable) {
  WriteText(SettingsPath(), "Lng=Français\r\nV_0_0=pre\r\nV_12_4=5\r\n");
  host::registerCommand("0", [] {
    lang::ParamTable()[0][0] = "changed";
    lang::ParamTable()[12][4] = "7";
  });
  host::registerCommand("1", [this] {
    ran_.push_back(lang::ParamTable()[0][0] + "/" + lang::ParamTable()[12][4]);
  });
  {
    host::TWObj0100 obj;
    ExecOn(obj, Value("0"));
    // The change is still in the table because the object lives on: nothing has been saved or
    // reloaded yet.
    EXPECT_EQ(lang::ParamTable()[0][0], "changed");
    ExecOn(obj, Value("1"));
  }
  // The second start-up read the file again, so 7 went back to 5 and "changed" to "pre". The
  // release then saves the reloaded values, and the first command's changes do not reach the file.
  EXPECT_EQ(ran_, (std::vector<std::string>{"pre/5"}));
  EXPECT_NE(Settings().find("V_0_0=pre\r\n"), std::string::npos);
}

TEST_F(StartupTest, ReleaseSavesAllTheKeysOfTheSettingsTable) {
  host::registerCommand("0", [] { lang::ParamTable()[21][0] = "7200"; });
  RunCommand(Value("0"));
  const std::string settings = Settings();
  std::size_t at = settings.find("Lng=Français\r\n");
  ASSERT_EQ(at, 0u) << settings;
  // The table has 31 rows of 5 columns, 155 keys. The command set one cell, yet each key must be
  // written.
  for (int row = 0; row < 31; ++row) {
    for (int col = 0; col < 5; ++col) {
      const std::string key = "V_" + std::to_string(row) + "_" + std::to_string(col) + "=";
      // The leading line break ties the match to the start of a line. It is the break that ends
      // the previous line, so V_0_0 is found right after the Lng line.
      const std::size_t found = settings.find("\r\n" + key);
      ASSERT_NE(found, std::string::npos) << key;
      EXPECT_GT(found, at) << key << " in row-major order";
      EXPECT_EQ(settings.find("\r\n" + key, found + 1), std::string::npos) << key << " once";
      at = found;
    }
  }
  EXPECT_NE(settings.find("\r\nV_21_0=7200\r\n"), std::string::npos);
}

TEST_F(StartupTest, ReleaseWithoutAStartUpLeavesTheSettingsFileAlone) {
  const std::string before = "Lng=Français\r\nV_3_1=keep\r\n";
  // The file holds one key of the table; a save at release would add the others and so change the
  // text.
  WriteText(SettingsPath(), before);
  { host::TWObj0100 obj; }
  EXPECT_EQ(Settings(), before);
}

TEST_F(StartupTest, ReleaseReleasesTheDialogsInOrderAndKeepsThreeAlive) {
  std::vector<std::string> released;
  // Registered in another order than the one expected below, so the result shows the host's own
  // order.
  for (const char* name : {"fmReInsert", "fmBMessage", "fmAttFormat", "fmLabels", "fmParamIns",
                           "fmReplace", "fmExtract", "fmAttSet", "fmAbout", "fmHelpHidden"})
    host::registerDialogRelease(name, [&released, n = std::string(name)] { released.push_back(n); });
  // The host releases fmOwner itself, so this entry must not be called although the dialog is gone
  // afterwards.
  host::registerDialogRelease("fmOwner", [&released] { released.push_back("not the host's own"); });
  Script("click OKButton\n");
  {
    host::TWObj0100 obj;
    ExecOn(obj, Value("4"));
    ExecOn(obj, Value("5"));
  }
  EXPECT_EQ(released, (std::vector<std::string>{"fmAttFormat", "fmLabels", "fmParamIns",
                                                 "fmReplace", "fmExtract", "fmReInsert",
                                                 "fmBMessage"}));
  EXPECT_FALSE(ui::exists<host::fmOwner>());
  EXPECT_TRUE(ui::exists<host::fmAbout>());
  EXPECT_TRUE(ui::exists<host::fmHelpHidden>());
}

TEST_F(StartupTest, AnErrorWhileReleasingADialogDoesNotStopTheOthers) {
  std::vector<std::string> released;
  // fmLabels comes before fmReplace in the release order, so fmReplace is reached only if the
  // error is caught for each dialog separately.
  host::registerDialogRelease("fmLabels", [] { base::raise(base::err::kObjectNotSet); });
  host::registerDialogRelease("fmReplace", [&released] { released.push_back("fmReplace"); });
  RunCommand(Value(""));
  EXPECT_EQ(released, (std::vector<std::string>{"fmReplace"}));
  EXPECT_FALSE(ui::exists<host::fmOwner>());
}

TEST_F(StartupTest, EachObjectsStartUpAfterAReleaseCreatesAFreshOwner) {
  // Holding the pointers keeps the old instances in memory, so a new owner cannot reuse an old
  // address and compare equal by chance.
  std::vector<std::shared_ptr<host::fmOwner>> owners;
  host::registerCommand("0", [&owners] { owners.push_back(ui::instancePtr<host::fmOwner>()); });
  {
    host::TWObj0100 obj;
    ExecOn(obj, Value("0"));
    ExecOn(obj, Value("0"));
  }
  RunCommand(Value("0"));
  ASSERT_EQ(owners.size(), 3u);
  EXPECT_EQ(owners[0], owners[1]);
  EXPECT_NE(owners[1], owners[2]);
  EXPECT_TRUE(owners[2]->released());
}

TEST_F(StartupTest, RegistrationTakesOnlyTheCodesOfTheCommandSubsystems) {
  // 4 and 5 are run by the host without registration, and "01" and "" are not exact codes.
  for (const char* code : {"4", "5", "01", ""}) {
    SCOPED_TRACE(code);
    try {
      host::registerCommand(code, [] {});
      ADD_FAILURE() << "accepted";
    } catch (const base::Error& e) {
      EXPECT_EQ(e.number(), base::err::kInvalidCall);
    }
  }
}

}  // namespace
}  // namespace hosttest
