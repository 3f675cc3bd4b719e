// Code page 437 text in the host's character sets: messages with look-alikes, paths in the set a shell uses.
#include "ui/locale_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::ToHostPathText;
using ui::ToLocaleText;

TEST(LocaleText, SharpSInEachKindOfCharacterSet) {
  const std::string version = "tavrin 1.5\xE1\n";
  EXPECT_EQ(ToLocaleText(version, "UTF-8"), "tavrin 1.5\xC3\x9F\n");
  EXPECT_EQ(ToLocaleText(version, "utf8"), "tavrin 1.5\xC3\x9F\n");
  EXPECT_EQ(ToLocaleText(version, "ISO-8859-1"), "tavrin 1.5\xDF\n");
  EXPECT_EQ(ToLocaleText(version, "ISO-8859-15"), "tavrin 1.5\xDF\n");
  EXPECT_EQ(ToLocaleText(version, "IBM437"), "tavrin 1.5\xE1\n");
  EXPECT_EQ(ToLocaleText(version, "CP1252"), "tavrin 1.5\xDF\n");
  // Sets without it, and a set iconv does not know: the look-alike.
  EXPECT_EQ(ToLocaleText(version, "ANSI_X3.4-1968"), "tavrin 1.5ss\n");
  EXPECT_EQ(ToLocaleText(version, "KOI8-R"), "tavrin 1.5ss\n");
  EXPECT_EQ(ToLocaleText(version, "NO-SUCH-SET"), "tavrin 1.5ss\n");
  EXPECT_EQ(ToLocaleText(version, ""), "tavrin 1.5ss\n");
}

TEST(LocaleText, OtherCharactersAreConvertedOneByOne) {
  // A shade and a box corner between plain text: each converted on its own, a missing one does not take the
  // rest of the text with it.
  const std::string text =
      "a\xB1"
      "b\xC9\xE1"
      "c\t\n";
  EXPECT_EQ(ToLocaleText(text, "UTF-8"),
            "a\xE2\x96\x92"
            "b\xE2\x95\x94\xC3\x9F"
            "c\t\n");
  EXPECT_EQ(ToLocaleText(text, "ISO-8859-1"),
            "a?b?\xDF"
            "c\t\n");
  EXPECT_EQ(ToLocaleText(text, "IBM437"), text);
  EXPECT_EQ(ToLocaleText(text, "ANSI_X3.4-1968"), "a?b?ssc\t\n");
}

TEST(LocaleText, PathsAreSpelledAsTheLocaleSpellsThem) {
  struct Case {
    const char* codeset;
    std::string typed;
    std::string host;
  };
  const Case cases[] = {
      // "~/d\x94s/": o with diaeresis, the directory a shell in the locale names.
      {"UTF-8", "~/d\x94s/", "~/d\xC3\xB6s/"},
      {"ISO-8859-1", "~/d\x94s/", "~/d\xF6s/"},
      {"CP1252", "~/d\x94s/", "~/d\xF6s/"},
      {"IBM437", "~/d\x94s/", "~/d\x94s/"},
      // Letters of the German, French and Spanish names, and the pound sign.
      {"UTF-8",
       "Gr\x81\xE1"
       "e \x82t\x82 A\xA4o \x9C",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xC3\xA9t\xC3\xA9 A\xC3\xB1o \xC2\xA3"},
      {"ISO-8859-1",
       "Gr\x81\xE1"
       "e \x82t\x82 A\xA4o \x9C",
       "Gr\xFC\xDF"
       "e \xE9t\xE9 A\xF1o \xA3"},
      // Where the set lacks a character, its UTF-8 form, never a look-alike that names another file: the
      // sharp s and a shade in ASCII and in Latin-1, and in a set iconv does not know.
      {"ANSI_X3.4-1968",
       "a\xE1"
       "b",
       "a\xC3\x9F"
       "b"},
      {"ISO-8859-1", "a\xB1\xE1", "a\xE2\x96\x92\xDF"},
      {"NO-SUCH-SET", "\\x\\\x94", "\\x\\\xC3\xB6"},
      // ASCII as it is: separators of both kinds, "~", blanks and dots stay for rt::HostPath.
      {"UTF-8", "~\\a b\\c.BAT", "~\\a b\\c.BAT"},
      {"ISO-8859-1", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToHostPathText(c.typed, c.codeset), c.host) << c.codeset << " " << c.typed;
}

}  // namespace
