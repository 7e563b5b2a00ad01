/*
 * Feeds MTEXT contents to cad::mtextParagraphs and compares the plain paragraphs it returns, from
 * ordinary format codes to escaped, unknown and unfinished ones.
 */
#include "platform/cad/mtext_paragraphs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(MTextParagraphs, CodesGoTheirCharactersStay) {
  struct Row {
    std::string contents;
    std::vector<std::string> paragraphs;
  };
  // A closing \P leaves an empty last paragraph, while an escaped backslash before P does not
  // split.
  const std::vector<Row> rows = {
      {"plain", {"plain"}},
      {"one\\Ptwo\\P", {"one", "two", ""}},
      {"non\\~breaking", {"non breaking"}},
      {"back\\\\slash \\{braces\\}", {"back\\slash {braces}"}},
      {"{grouped} {{twice}}", {"grouped twice"}},
      {"\\A1;\\C2;\\c255;\\FArial|b1;\\farial.ttf;\\H2.5x;\\pxqc;\\Q15;\\T1.2;\\W0.8;text", {"text"}},
      {"\\Lunder\\l \\Oover\\o \\Kstrike\\k", {"under over strike"}},
      {"\\S1^2; \\S3/4; \\S5#8;", {"1/2 3/4 5/8"}},
      {"\\S1\\;2^3;x", {"1;2/3x"}},
      {"{\\H2x;big\\Pnext} line", {"big", "next line"}},
      {"\\\\P is no break", {"\\P is no break"}},
      {"\\U+00E9t\\M+1A2B3 %%d \\X", {"\\U+00E9t\\M+1A2B3 %%d \\X"}},
      {"unfinished \\H2", {"unfinished "}},
      {"trailing \\", {"trailing \\"}},
  };
  // One failing row does not stop the rest, and its contents are printed.
  for (const Row& row : rows) EXPECT_EQ(cad::mtextParagraphs(row.contents), row.paragraphs) << row.contents;
}

}  // namespace
