// Languages, messages and dialog translation over real files in a folder of the
// test's own.
#include "lang/mLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "base/error.h"
#include "base/thread_state.h"
#include "lang/lang_state.h"
#include "platform/os/filesystem.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace lang {
namespace {

namespace fs = std::filesystem;

// Takes UTF-8, as the literals here are written, and stores Windows-1252, the encoding of the
// files on disk. An existing file is replaced.
void Write(const fs::path& path, std::string_view utf8) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << base::utf8ToCp1252(utf8);
}

// Converts back to UTF-8, so the expected texts can be written like those passed to Write.
std::string Read(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return base::cp1252ToUtf8(std::string(std::istreambuf_iterator<char>(f), {}));
}

// A dialog with the key 042 and five controls, numbered from 0 in order of creation: Label1 is
// 042_0, Text1 042_1, Check1 042_2, Frame1 042_3 and Button1 042_4. Text1 has no caption but still
// uses up a number, and Button1 is counted although it sits inside Frame1.
class fmSample : public ui::Form {
 public:
  fmSample()
      : ui::Form(ui::FormDesign("fmSample", "Échantillon").key("042")),
        Label1(*this, "Label1", {0, 0, 900, 255}, "Nom"),
        Text1(*this, "Text1", {0, 300, 900, 255}),
        Check1(*this, "Check1", {0, 600, 900, 255}, "Garder"),
        Frame1(*this, "Frame1", {0, 900, 900, 900}, "Cadre"),
        Button1(Frame1, "Button1", {60, 240, 600, 375}, "Aller") {}
  // Members are built in the order they are declared here, whatever the initializer list says.
  // Moving one would shift the numbers that the tests use in their keys.
  ui::Label Label1;
  ui::TextBox Text1;
  ui::CheckBox Check1;
  ui::Frame Frame1;
  ui::Button Button1;
};

class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() {
    std::random_device rd;
    // Two random numbers in the name keep test runs going on at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("lang-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    fs::create_directories(dir_);
    Write(Settings(), "Lng=Français\r\n");
    state().SettingsFile = Settings().string();
    state().LanguageFolder = dir_.string();
  }
  ~LanguageTest() override {
    std::error_code ec;
    // The overload with an error code doesn't throw on a file system error, which would end the
    // program if it left a destructor.
    fs::remove_all(dir_, ec);
  }
  fs::path Settings() const { return dir_ / "Tarnwickstole.ini"; }
  // Writes the display name as the first line and adds "more" unchanged, so its lines need their
  // own CR LF.
  void Language(std::string_view file, std::string_view name, std::string_view more = {}) {
    Write(dir_ / file, ":Language=" + std::string(name) + "\r\n" + std::string(more));
  }
  // Joined by hand with a slash, because the tests compare paths as text.
  std::string PathOf(std::string_view file) const { return dir_.string() + "/" + std::string(file); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& l : state().Languages) names.push_back(l.Name);
    return names;
  }

  // Declared first, so the state exists when the constructor body fills it in and is still there
  // when the destructor body runs.
  base::ThreadScope scope_;
  fs::path dir_;
};

TEST_F(LanguageTest, OnlyPathsEndingInLngCount) {
  Language("a.lng", "a");
  Language("b.LNG", "b");
  Language("c.Lng", "c");
  // Counts although it has no dot: only the last three letters matter, in any case. That rules out
  // "g.ng", and the folder sub.lng is left out because it isn't a file.
  Language("dlng", "d");
  Language("e.lng.bak", "e");
  Language("f.txt", "f");
  Language("g.ng", "g");
  fs::create_directories(dir_ / "sub.lng");
  state().CurrentLanguage.Name = "c";
  LoadLanguages();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(state().Languages[1].Path, PathOf("b.LNG"));
  EXPECT_EQ(state().CurrentLanguage.Name, "c");
  EXPECT_EQ(state().CurrentLanguage.Path, PathOf("c.Lng"));
}

TEST_F(LanguageTest, ANameSavedInAnotherCaseFallsBackToTheFirstAndRewritesLng) {
  Language("1.lng", "English");
  Language("2.lng", "Français");
  // Display names are compared with their case, unlike keys, so "français" doesn't find
  // "Français". The first language is taken and its name stored under Lng, while the other line
  // stays as it was.
  Write(Settings(), "Lng=français\r\nV_0_0=x\r\n");
  state().CurrentLanguage.Name = "français";
  LoadLanguages();
  EXPECT_EQ(state().CurrentLanguage.Name, "English");
  EXPECT_EQ(state().CurrentLanguage.Path, PathOf("1.lng"));
  EXPECT_EQ(Read(Settings()), "Lng=English\r\nV_0_0=x\r\n");
}

TEST_F(LanguageTest, TwoFilesWithOneDisplayNameFindTheFirst) {
  Language("1.lng", "English");
  Language("2.lng", "Français", "msg_1=premier\r\n");
  Language("3.lng", "Français", "msg_1=second\r\n");
  state().CurrentLanguage.Name = "Français";
  LoadLanguages();
  EXPECT_EQ(state().CurrentLanguage.Path, PathOf("2.lng"));
  // The message shows that the lookup really goes to 2.lng; the third file would give "second".
  EXPECT_EQ(GetLngString(1), "premier");
}

TEST_F(LanguageTest, AFileWithoutItsNameGivesAnEmptyDisplayName) {
  Write(dir_ / "x.lng", "msg_1=x\r\n");
  LoadLanguages();
  EXPECT_EQ(Names(), (std::vector<std::string>{""}));
}

TEST_F(LanguageTest, ANewListingReplacesTheOldOneUnlessNoFileCounts) {
  Language("1.lng", "Un");
  Language("2.lng", "Deux");
  LoadLanguages();
  fs::remove(dir_ / "2.lng");
  LoadLanguages();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Un"}));
  // With no language file left the list isn't cleared, so "Un" remains although its file is gone.
  fs::remove(dir_ / "1.lng");
  LoadLanguages();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Un"}));
}

TEST_F(LanguageTest, AMissingFolderRaises76) {
  state().LanguageFolder = (dir_ / "nowhere").string();
  try {
    LoadLanguages();
    FAIL() << "no error";
  } catch (const base::Error& e) {
    EXPECT_EQ(e.number(), base::err::kPathNotFound);
  }
}

TEST_F(LanguageTest, AnEmptyFolderMeansTheProgramsLanguagesFolder) {
  fs::create_directories(dir_ / "Languages");
  Write(dir_ / "Languages" / "fr.lng", ":Language=Français\r\n");
  // Stands in for the program's folder, from which the default languages folder is made when
  // LanguageFolder is empty.
  os::setModuleFolder(dir_.string());
  state().LanguageFolder.clear();
  state().CurrentLanguage.Name = "Français";
  LoadLanguages();
  // Put back at once, so that the folder doesn't carry over into later tests.
  os::setModuleFolder("");
  // The folder worked out by the load is kept in the state, joined with a backslash.
  EXPECT_EQ(state().LanguageFolder, dir_.string() + "\\Languages");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Français"}));
}

TEST_F(LanguageTest, NoLanguageLeavesTheNameWithoutAPathAndLngAlone) {
  state().CurrentLanguage.Name = "Français";
  LoadLanguages();
  EXPECT_TRUE(state().Languages.empty());
  EXPECT_EQ(state().CurrentLanguage.Name, "Français");
  EXPECT_EQ(state().CurrentLanguage.Path, "");
  EXPECT_EQ(Read(Settings()), "Lng=Français\r\n");
  // With no path for the current language there is no file to open, so asking for a message raises
  // instead of giving an empty text.
  EXPECT_THROW(GetLngString(54), base::Error);
}

TEST_F(LanguageTest, SetLanguageStillChangesWhenTheSettingsFileIsMissing) {
  Language("1.lng", "Un");
  Language("2.lng", "Deux");
  LoadLanguages();
  fs::remove(Settings());
  // Storing the new name under Lng fails here, but the error must not get out or stop the change
  // in memory.
  SetLanguage("Deux");
  EXPECT_EQ(state().CurrentLanguage.Name, "Deux");
  EXPECT_FALSE(fs::exists(Settings()));
}

TEST_F(LanguageTest, MessagesComeFromTheCurrentFile) {
  Language("1.lng", "Un", "msg_54=A propos de \r\nmsg_101=Quillarven 1.0\r\nmsg_5=\r\n");
  LoadLanguages();
  EXPECT_EQ(GetLngString(54), "A propos de ");
  EXPECT_EQ(GetLngString(101), "Quillarven 1.0");
  EXPECT_EQ(GetLngString(5), "");
  // An absent message looks the same to the caller as the empty msg_5: both give an empty text.
  EXPECT_EQ(GetLngString(102), "");
  fs::remove(dir_ / "1.lng");
  // Messages are looked up in the file at each call, so one that was found before now raises.
  EXPECT_THROW(GetLngString(54), base::Error);
}

TEST_F(LanguageTest, TranslationNumbersCaptionsByPositionAmongAllControls) {
  // Key 042_1 belongs to the text box, whose text must not change, and 042_2 is left out on
  // purpose.
  Language("1.lng", "Un", "042_me=Exemple\r\n042_0=Prénom\r\n042_1=non lu\r\n042_3=Boîte\r\n042_4=Go\r\n");
  LoadLanguages();
  fmSample f;
  TranslateForm(f, f.tag(), false, "");
  EXPECT_EQ(f.caption(), "Exemple");
  EXPECT_EQ(f.Label1.caption(), "Prénom");
  EXPECT_EQ(f.Text1.text(), "");
  EXPECT_EQ(f.Check1.caption(), "") << "its key 042_2 is missing";
  EXPECT_EQ(f.Frame1.caption(), "Boîte");
  EXPECT_EQ(f.Button1.caption(), "Go");
}

TEST_F(LanguageTest, AMissingDialogKeyGivesAnEmptyCaption) {
  Language("1.lng", "Un", "042_0=Prénom\r\n");
  LoadLanguages();
  fmSample f;
  TranslateForm(f, "042", false, "");
  EXPECT_EQ(f.caption(), "");
  EXPECT_EQ(f.Label1.caption(), "Prénom");
}

TEST_F(LanguageTest, AnEmptyFormKeyUsesTheDialogsName) {
  Language("1.lng", "Un", "fmSample_me=Par le nom\r\n");
  LoadLanguages();
  fmSample f;
  TranslateForm(f, "", false, "");
  EXPECT_EQ(f.caption(), "Par le nom");
}

TEST_F(LanguageTest, AnUnreadableFileLeavesTheBuiltInCaptions) {
  Language("1.lng", "Un", "042_me=Exemple\r\n");
  LoadLanguages();
  // The language stays current after its file is gone. TranslateForm must then swallow the error
  // and leave the captions alone, whereas GetLngString lets it through.
  fs::remove(dir_ / "1.lng");
  fmSample f;
  TranslateForm(f, "042", false, "");
  EXPECT_EQ(f.caption(), "Échantillon");
  EXPECT_EQ(f.Label1.caption(), "Nom");
}

TEST_F(LanguageTest, RecordingInTheDesignLanguageStoresTheCaptions) {
  Language("1.lng", "Français", "042_0=\r\n042_2=Conserver\r\n");
  state().CurrentLanguage.Name = "Français";
  LoadLanguages();
  fmSample f;
  // The last argument names the design language and matches "Français" in spite of its case.
  // Recording follows the Lng rules for writing: the empty 042_0 is filled in place, 042_2 keeps
  // "Conserver", and the absent keys are appended, the dialog's own first. The text box gets no
  // key.
  TranslateForm(f, "042", true, "FRANÇAIS");
  EXPECT_EQ(Read(dir_ / "1.lng"),
            ":Language=Français\r\n042_0=Nom\r\n042_2=Conserver\r\n042_me=Échantillon\r\n"
            "042_3=Cadre\r\n042_4=Aller\r\n");
  // Each caption takes the value passed for it, also where the file kept its own.
  EXPECT_EQ(f.caption(), "Échantillon");
  EXPECT_EQ(f.Label1.caption(), "Nom");
  EXPECT_EQ(f.Check1.caption(), "Garder");
}

TEST_F(LanguageTest, RecordingInAnotherLanguageLeavesTheControlsEmpty) {
  Language("1.lng", "English");
  state().CurrentLanguage.Name = "English";
  LoadLanguages();
  fmSample f;
  TranslateForm(f, "042", true, "Français");
  // The dialog's title is recorded in any case, but the controls get keys with empty values, ready
  // to be translated.
  EXPECT_EQ(Read(dir_ / "1.lng"),
            ":Language=English\r\n042_me=Échantillon\r\n042_0=\r\n042_2=\r\n042_3=\r\n042_4=\r\n");
  EXPECT_EQ(f.caption(), "Échantillon");
  // The control takes the empty text that was passed for recording, not its built-in caption.
  EXPECT_EQ(f.Label1.caption(), "");
}

}  // namespace
}  // namespace lang
