// The host's dialogs: the common set-up, the help command, the about box and
// its language choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acad/mGlobals.h"
#include "host/FormKeys.h"
#include "host/SetupForm.h"
#include "host/TWObj0100.h"
#include "host/fmAbout.h"
#include "host/fmHelp.h"
#include "host/fmHelpHidden.h"
#include "host/WebAddresses.h"
#include "host/fmOwner.h"
#include "host_test_support.h"
#include "lang/lang_state.h"
#include "lang/mLanguage.h"
#include "platform/os/registry.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/instance.h"
#include "platform/ui/services.h"

namespace hosttest {
namespace {

using base::Value;

// A dialog of the tests' own, set up as every command dialog is.
class fmProbe : public ui::Form {
 public:
  // The tests pair 900_me with the caption, 900_0 with Label1 and 900_2 with BtnGo, so a control's
  // number follows its place among the controls, with Text1 counted in between. C++ builds members
  // in declaration order, so moving one of them would shift the numbers that the tests rely on.
  fmProbe()
      : ui::Form(ui::FormDesign("fmProbe", "Essai").key("900").help(190000)),
        Label1(*this, "Label1", {0, 0, 900, 255}, "Étiquette"),
        Text1(*this, "Text1", {0, 300, 900, 255}),
        BtnGo(*this, "BtnGo", {0, 600, 900, 375}, "Aller"),
        Line1(*this, "Line1", 0, 1000, 900, 1000) {
    // SetupForm runs when the form loads, so a test has to write its language lines before it
    // first asks for the fmProbe instance.
    onLoad = [this] { host::SetupForm(*this); };
  }
  ui::Label Label1;
  ui::TextBox Text1;
  ui::Button BtnGo;
  ui::Line Line1;
};

// Tests that call StartUp begin with the start-up done and an empty transcript. The others run
// their command straight away and let it do the start-up.
class DialogsTest : public HostTest {
 protected:
  // The start-up's state without running a command.
  void StartUp() { RunCommand(Value("")); ClearTranscript(); }
  // WriteText truncates the file, so the old content is read back and written again in front of
  // the new lines. Both steps convert the encoding, which lets the tests spell accents in UTF-8.
  void AddToFrench(std::string_view lines) {
    WriteText(data_ / kFrenchFile, ReadText(data_ / kFrenchFile) + std::string(lines));
  }
  // Whole lines are compared, so the expected text needs its quotes and any closing word such as
  // "missing".
  bool Has(std::string_view line) const {
    const auto lines = TranscriptLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(DialogsTest, SetupTranslatesPrefixesAndSpreadsTheHelpContext) {
  StartUp();
  AddToFrench("900_me=Sonde\r\n900_0=Étiquette traduite\r\n900_2=Partir\r\n");
  auto& probe = ui::instance<fmProbe>();
  EXPECT_EQ(probe.caption(), "Tarnwickstole 1.0 : Sonde");
  EXPECT_EQ(probe.Label1.caption(), "Étiquette traduite");
  EXPECT_EQ(probe.BtnGo.caption(), "Partir");
  // The probe is given no icon of its own; the set-up takes the one of the about box.
  EXPECT_EQ(probe.icon(), ui::instance<host::fmAbout>().icon());
  // The design gives 190000 to the form alone. The set-up copies it to the controls, so that F1
  // finds a topic whichever control has the focus.
  EXPECT_EQ(probe.Text1.helpContextID(), 190000);
  EXPECT_EQ(probe.BtnGo.helpContextID(), 190000);
}

TEST_F(DialogsTest, CaptionPrefixRule) {
  struct Case {
    const char* line;  // the language file's caption line
    const char* caption;
  };
  // The prefix is left out when the caption already starts with the product name, compared with
  // case. "tarnwickstole" fails on its first letter and "Tarnwick" is too short, so both are
  // prefixed. An empty caption line and a missing one give the same result: the prefix alone,
  // without the built-in "Essai".
  const Case cases[] = {
      {"900_me=Tarnwickstole déjà\r\n", "Tarnwickstole déjà"},
      {"900_me=Tarnwickstole\r\n", "Tarnwickstole"},
      {"900_me=tarnwickstole\r\n", "Tarnwickstole 1.0 : tarnwickstole"},
      {"900_me=Tarnwick\r\n", "Tarnwickstole 1.0 : Tarnwick"},
      {"900_me=\r\n", "Tarnwickstole 1.0 : "},
      {"", "Tarnwickstole 1.0 : "},
  };
  StartUp();
  // The original text is kept aside so that a case adds its line to a fresh copy; otherwise the
  // 900_me lines of earlier cases would pile up in the file.
  const std::string french = ReadText(data_ / kFrenchFile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    WriteText(data_ / kFrenchFile, french + c.line);
    // Releasing the form makes the next ui::instance call create and load a new one. Without it
    // the caption of the previous case would still be there.
    ui::release<fmProbe>();
    EXPECT_EQ(ui::instance<fmProbe>().caption(), c.caption);
  }
}

TEST_F(DialogsTest, AnUnreadableLanguageFileKeepsTheBuiltInTextsButStillPrefixes) {
  StartUp();
  // With no file to read, the caption "Essai" survives and is then prefixed. A readable file that
  // lacks the line would instead give an empty caption, as the last case of CaptionPrefixRule
  // shows.
  std::filesystem::remove(data_ / kFrenchFile);
  auto& probe = ui::instance<fmProbe>();
  EXPECT_EQ(probe.caption(), "Tarnwickstole 1.0 : Essai");
  EXPECT_EQ(probe.Label1.caption(), "Étiquette");
}

TEST_F(DialogsTest, TheFirstDialogOfAThreadCreatesTheAboutBoxHidden) {
  StartUp();
  // This guards the test itself: if the start-up had already created the about box, the check
  // after the probe's creation would prove nothing.
  ASSERT_FALSE(ui::exists<host::fmAbout>());
  ui::instance<fmProbe>();
  ASSERT_TRUE(ui::exists<host::fmAbout>());
  EXPECT_FALSE(ui::instance<host::fmAbout>().visible());
  EXPECT_EQ(Transcript().find("show fmAbout"), std::string::npos);
  EXPECT_EQ(ui::instance<host::fmAbout>().caption(), "A propos de Tarnwickstole 1.0");

  // A later about command shows that same instance.
  const auto about = ui::instancePtr<host::fmAbout>();
  // The about box is shown modally by the command, so the click that closes it must be scripted
  // beforehand.
  Script("click OKButton\n");
  RunCommand(Value("5"));
  EXPECT_EQ(ui::instancePtr<host::fmAbout>(), about);
  EXPECT_TRUE(Has("show fmAbout \"A propos de Tarnwickstole 1.0\""));
}

TEST_F(DialogsTest, F1OnAControlOpensTheDialogsTopic) {
  StartUp();
  auto& probe = ui::instance<fmProbe>();
  // The handler runs while the form is shown. It moves the focus to the button, so that F1 is
  // pressed on a control and not on the form, and then hides the form, which lets showModal
  // return.
  probe.onActivate = [&probe] {
    probe.BtnGo.setFocus();
    ui::sendKeys(probe, "{F1}");
    probe.hide();
  };
  probe.showModal(&host::Owner());
  const std::string chm = data_.string() + "\\Tarnwickstole.chm";
  EXPECT_TRUE(Has("help " + user::quote(chm) + " 190000 missing")) << Transcript();
}

TEST_F(DialogsTest, TwoHelpCommandsOpenTheHelpTwiceWithOneHiddenDialog) {
  // Holding shared pointers keeps the first dialog alive, so equal pointers mean the same instance
  // and not a new one placed at a reused address.
  std::vector<std::shared_ptr<host::fmHelpHidden>> seen;
  {
    // This object ends with its block, before the second command creates another. The hidden
    // dialog must therefore outlive the object that first opened it.
    host::TWObj0100 obj;
    ExecOn(obj, Value("4"));
    seen.push_back(ui::instancePtr<host::fmHelpHidden>());
  }
  RunCommand(Value("4"));
  seen.push_back(ui::instancePtr<host::fmHelpHidden>());
  EXPECT_EQ(seen[0], seen[1]);
  const std::string help = "help " + user::quote(data_.string() + "\\Tarnwickstole.chm") + " 0";
  const auto lines = TranscriptLines();
  const std::vector<std::string> one = {"show fmOwner \"Boîte de dialogue\"", "hide fmOwner",
                                        "show fmHelpHidden \"Boîte de dialogue\"", help,
                                        "hide fmHelpHidden"};
  std::vector<std::string> twice = one;
  twice.insert(twice.end(), one.begin(), one.end());
  // The help file of the tests' folder does not exist: the viewer says so.
  for (auto& line : twice)
    if (line == help) line += " missing";
  // The full transcript is compared, so an extra line or a different order fails the test as well.
  EXPECT_EQ(lines, twice);
}

TEST_F(DialogsTest, TheAboutBoxShowsTheProductAndTheLanguages) {
  Script("look\nclick OKButton\n");
  RunCommand(Value("5"));
  auto& about = ui::instance<host::fmAbout>();
  EXPECT_EQ(about.caption(), "A propos de Tarnwickstole 1.0");
  // The entries stand in the order of the language files, a_fr.lng before b_en.lng, and their
  // names come from the :Language lines.
  EXPECT_EQ(about.Combo1.entries(), (std::vector<std::string>{"Français", "English"}));
  EXPECT_EQ(about.Combo1.text(), "Français");
  EXPECT_EQ(about.Label1.caption(), "Tarnwickstole 1.0");
  EXPECT_EQ(about.Label2.caption(), host::LegalNoticeLine());
  EXPECT_EQ(about.Label3.caption(), host::kDefaultMakerSite);
  EXPECT_EQ(about.Label6.caption(), "Choisir la langue");
  EXPECT_EQ(about.BtnWeb.caption(), "Site Web");
  EXPECT_EQ(about.helpContextID(), 100100);
  EXPECT_EQ(about.Combo1.helpContextID(), 100100);
  EXPECT_FALSE(about.visible());
}

TEST_F(DialogsTest, ChoosingALanguageSavesItAndRetranslatesTheBoxAtOnce) {
  Script("choose Combo1 English\nclick OKButton\n");
  RunCommand(Value("5"));
  auto& about = ui::instance<host::fmAbout>();
  EXPECT_EQ(lang::state().CurrentLanguage.Name, "English");
  // Thirteen bytes are "Lng=" (4), "English" (7) and the line end (2).
  EXPECT_EQ(Settings().substr(0, 13), "Lng=English\r\n");
  EXPECT_EQ(about.caption(), "About Tarnwickstole 1.0");
  EXPECT_EQ(about.Label6.caption(), "Select language");
  EXPECT_EQ(about.BtnWeb.caption(), "Web site");
  // Message 128 comes from the new language too, so the change reaches the string table and not
  // just the controls of the box.
  EXPECT_EQ(lang::GetLngString(128), "Select language");
}

TEST_F(DialogsTest, TypingAnEntryNameChoosesItAsAPickDoes) {
  Script("paste Combo1 English\nclick OKButton\n");
  RunCommand(Value("5"));
  EXPECT_EQ(lang::state().CurrentLanguage.Name, "English");
  EXPECT_EQ(ui::instance<host::fmAbout>().caption(), "About Tarnwickstole 1.0");
}

TEST_F(DialogsTest, TypingANonNameMakesTheFirstLanguageCurrent) {
  // Starting from English makes the fall back to the first language visible; from French, nothing
  // would seem to change.
  WriteText(SettingsPath(), "Lng=English\r\n");
  Script("type Combo1 Klingon\nclick OKButton\n");
  RunCommand(Value("5"));
  auto& about = ui::instance<host::fmAbout>();
  EXPECT_EQ(lang::state().CurrentLanguage.Name, "Français");
  EXPECT_EQ(about.Combo1.text(), "Français");
  EXPECT_EQ(about.caption(), "A propos de Tarnwickstole 1.0");
  // Fifteen and not fourteen, because Settings() returns UTF-8, where the ç takes two bytes.
  EXPECT_EQ(Settings().substr(0, 15), "Lng=Français\r\n");
}

TEST_F(DialogsTest, ChoosingTheCurrentLanguageRewritesLngAndKeepsTheTexts) {
  // The key is in lower case on purpose: finding "Lng=" at the start afterwards proves that the
  // line was rewritten although the language stayed the same.
  WriteText(SettingsPath(), "lng=Français\r\nV_0_0=x\r\n");
  Script("choose Combo1 Français\nclick OKButton\n");
  RunCommand(Value("5"));
  EXPECT_EQ(Settings().substr(0, 15), "Lng=Français\r\n");
  EXPECT_EQ(ui::instance<host::fmAbout>().caption(), "A propos de Tarnwickstole 1.0");
}

TEST_F(DialogsTest, BtnWebHidesTheBoxAndOpensTheProductPageInTheLanguage) {
  Script("choose Combo1 English\nclick BtnWeb\n");
  RunCommand(Value("5"));
  const auto lines = TranscriptLines();
  const std::string open =
      "open " + user::quote(std::string(host::kDefaultProductPage) + "English");
  const auto hide = std::find(lines.begin(), lines.end(), "hide fmAbout");
  const auto opened = std::find(lines.begin(), lines.end(), open);
  // Both lines must be found before their positions are compared, since an absent one would yield
  // end() and make the order meaningless.
  ASSERT_NE(hide, lines.end()) << Transcript();
  ASSERT_NE(opened, lines.end()) << Transcript();
  EXPECT_LT(hide, opened);
  EXPECT_FALSE(ui::instance<host::fmAbout>().visible());
}

TEST_F(DialogsTest, TheWebAddressesComeFromTheProductsRegistryKey) {
  // A registry string is stored as bytes with a closing zero, which this adds.
  const auto text = [](std::string_view s) {
    std::vector<std::uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
  };
  const char* key = "HKEY_LOCAL_MACHINE\\Software\\Orvelle\\Tarnwickstole\\1.0";
  // Both values go into the key that also holds InstallPath, before the command runs, and replace
  // the built-in defaults that the other tests see.
  os::registry().setValue(key, {"ProductPage", os::kRegSz,
                                text("https://maker.test/q/query.php?app=03&ver=01.00&act=00&lng=")});
  os::registry().setValue(key, {"MakerSite", os::kRegSz, text("https://maker.test")});
  Script("click BtnWeb\n");
  RunCommand(Value("5"));
  EXPECT_EQ(ui::instance<host::fmAbout>().Label3.caption(), "https://maker.test");
  // The language name is appended to the stored page as it is, with its accent and without any
  // escaping.
  EXPECT_TRUE(Has("open \"https://maker.test/q/query.php?app=03&ver=01.00&act=00&lng=Français\""))
      << Transcript();
}

TEST_F(DialogsTest, TheAboutBoxsCloseBoxHidesIt) {
  Script("close\n");
  RunCommand(Value("5"));
  EXPECT_TRUE(Has("hide fmAbout"));
  // Closing hides the box but leaves the instance in place, so a later command can show it again.
  EXPECT_TRUE(ui::exists<host::fmAbout>());
}

TEST_F(DialogsTest, TheHelpChooserTakesTheIconAndMessage101) {
  StartUp();
  auto& help = ui::instance<host::fmHelp>();
  // "Aide " is followed by message 101, which reads "Quillarven 1.0" in the tests' French file.
  EXPECT_EQ(help.caption(), "Aide Quillarven 1.0");
  EXPECT_EQ(help.icon(), ui::instance<host::fmAbout>().icon());
  EXPECT_EQ(help.BtnHelp.caption(), "Aide local");
  EXPECT_EQ(help.tag(), "007");

  help.Command1_Click();
  EXPECT_TRUE(Has("open " + user::quote(host::kDefaultHelpPage)));
}

TEST_F(DialogsTest, FormIdentitiesFollowTheirTable) {
  for (const auto& id : host::kFormIdentities) {
    SCOPED_TRACE(id.name);
    if (id.helpContextID != 0) {
      // Tag "012" gives 100000 + 100 * 12 = 101200. std::stol reads in base ten by default, so the
      // leading zero does not make the tag octal. An identity with context 0 is left out of the
      // rule.
      EXPECT_EQ(id.helpContextID, 100000 + 100 * std::stol(std::string(id.tag)));
    }
  }
  EXPECT_EQ(host::formKey("fmReplace"), "012");
  EXPECT_EQ(host::helpContextOf("fmReplace"), 101200);
  EXPECT_EQ(host::helpContextOf("fmLabels"), 100900);
  EXPECT_EQ(host::formKey("fmOwner"), "");
}

}  // namespace
}  // namespace hosttest
