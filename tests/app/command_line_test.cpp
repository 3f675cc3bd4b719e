// --help and --version: which argument counts, the usage's layout and the texts in the locale's set.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "help/help_viewer.h"

namespace {

CommandLineOption Find(std::vector<const char*> args) {
  args.insert(args.begin(), "tavrin");
  return FindOption(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, TheFirstOfHelpAndVersionCountsAndEverythingElseIsIgnored) {
  EXPECT_EQ(Find({}), CommandLineOption::None);
  EXPECT_EQ(Find({"--help"}), CommandLineOption::Help);
  EXPECT_EQ(Find({"--version"}), CommandLineOption::Version);
  EXPECT_EQ(Find({"C:\\", "--version", "--help"}), CommandLineOption::Version);
  EXPECT_EQ(Find({"--help", "--version"}), CommandLineOption::Help);
  // Only the exact words: no abbreviations, no short forms, no values.
  for (const char* other : {"-h", "-V", "-help", "--hel", "--helpme", "--version=1", "--HELP", "help", ""})
    EXPECT_EQ(Find({other}), CommandLineOption::None) << '"' << other << '"';
  // The program's own name is not an argument.
  const char* named[] = {"--help"};
  EXPECT_EQ(FindOption(1, named), CommandLineOption::None);
}

TEST(CommandLine, UsageFitsOneScreenfulAndNamesTheInstalledHelpFile) {
  const std::string usage = UsageText();
  ASSERT_FALSE(usage.empty());
  EXPECT_EQ(usage.back(), '\n');
  std::istringstream lines(usage);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), 79u) << "line " << count << ": " << line;
    for (const char c : line)
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20) << "control byte on line " << count;
  }
  EXPECT_LE(count, 24);
  EXPECT_NE(usage.find("TAVRIN!.DOC in the current directory"), std::string::npos);
  EXPECT_NE(usage.find(std::string("  ") + InstalledHelpFile() + "\n"), std::string::npos) << usage;
  EXPECT_EQ(usage.rfind("Usage: tavrin [--help | --version]\n", 0), 0u);
}

TEST(CommandLine, SharpSInEachKindOfCharacterSet) {
  const std::string version = VersionText();
  ASSERT_EQ(version, "tavrin 1.5\xE1\n");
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

TEST(CommandLine, OtherCharactersAreConvertedOneByOne) {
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

}  // namespace
