/*
 * Checks the transcript, which turns what the program shows or asks into plain text lines. The
 * first two tests cover the formatting, quoted text and numbers, and the last calls the line
 * writers on one stream and compares the whole result. The output must stay the same in any locale
 * and keep one event per line.
 */
#include "platform/user/transcript.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/thread_state.h"

namespace {

TEST(Transcript, QuoteEscapesQuotesBackslashesAndControlCharacters) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // Control characters without a short escape become \x and two upper-case hex digits, while
  // accented letters pass through unchanged. The explicit lengths matter for "nul\0x": without the
  // 5, the string would stop at the zero byte.
  const Case cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\data\\x.dwg", "\"C:\\\\data\\\\x.dwg\""},
      {"Erreur 5\r\nInvalid", "\"Erreur 5\\r\\nInvalid\""},
      {"a\tb", "\"a\\tb\""},
      {std::string("\x01\x1b\x7f", 3), "\"\\x01\\x1B\\x7F\""},
      {std::string("nul\0x", 5), "\"nul\\x00x\""},
      {"Réinsertion des blocs", "\"Réinsertion des blocs\""},
  };
  for (const auto& c : cases) EXPECT_EQ(user::quote(c.text), c.quoted) << c.quoted;
}

TEST(Transcript, NumbersUseAPointWhateverTheLocale) {
  base::ThreadScope scope;
  scope.state().locale = base::Locale(',', "fr_FR");
  EXPECT_EQ(user::number(2.5), "2.5");
  EXPECT_EQ(user::number(9000), "9000");
  // The z is written even when it is 0, and the comma only separates coordinates, although it is
  // the locale's decimal sign here.
  EXPECT_EQ(user::point({1.5, -2, 0}), "1.5,-2,0");
}

TEST(Transcript, EachThingShownHasItsLine) {
  std::ostringstream out;
  user::Transcript t(out);
  t.show("fmReplace", "Tarnwickstole 1.0 : Remplacement de blocs");
  t.hide("fmReplace");
  t.message("Quillarven 1.0", "exclamation", "OKCancel", "L'objet\r\n");
  t.prompt("point", "Point d'insertion :", base::Point{1, 2, 0});
  t.prompt("selection", "Select objects:", std::nullopt);
  t.file(true, "Enregistrer", "Texte (*.txt)|*.txt", "");
  // The last argument says the help file is missing and adds that word to the line; with false
  // nothing is added.
  t.help("/data/Tarnwickstole.chm", 101200, true);
  t.help("/data/Tarnwickstole.chm", 0, false);
  t.open("https://example.org/query.php?lng=English");
  t.exec("1");
  t.release();
  EXPECT_EQ(out.str(),
            "show fmReplace \"Tarnwickstole 1.0 : Remplacement de blocs\"\n"
            "hide fmReplace\n"
            "message \"Quillarven 1.0\" exclamation OKCancel \"L'objet\\r\\n\"\n"
            "prompt point \"Point d'insertion :\" base 1,2,0\n"
            "prompt selection \"Select objects:\"\n"
            "file save \"Enregistrer\" \"Texte (*.txt)|*.txt\" \"\"\n"
            "help \"/data/Tarnwickstole.chm\" 101200 missing\n"
            "help \"/data/Tarnwickstole.chm\" 0\n"
            "open \"https://example.org/query.php?lng=English\"\n"
            "exec \"1\"\n"
            "release\n");
}

}  // namespace
