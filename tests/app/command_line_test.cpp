// --help and --version: which argument counts and the usage's layout.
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
  EXPECT_EQ(usage.rfind("Usage: tavrin [--dos=msdos | --dos=freedos] [--help | --version]\n", 0), 0u);
  EXPECT_NE(usage.find("--dos=freedos shows FreeDOS's"), std::string::npos);
}

// --dos: the last one counts, the value in any case, after "=" or as the next argument; any other value, or
// none, is refused with one line for standard error. Arguments that are no --dos are ignored.
TEST(CommandLine, DosNamesTheShellThePreviewShows) {
  const struct {
    std::vector<const char*> args;
    bool valid;
    DosFlavour flavour;
    std::string error;
  } cases[] = {
      {{}, true, DosFlavour::MsDos622, ""},
      {{"--dos=freedos"}, true, DosFlavour::FreeDos, ""},
      {{"--dos=FreeDOS"}, true, DosFlavour::FreeDos, ""},
      {{"--dos=msdos"}, true, DosFlavour::MsDos622, ""},
      {{"--dos", "freedos"}, true, DosFlavour::FreeDos, ""},
      {{"--dos=freedos", "--dos=MSDOS"}, true, DosFlavour::MsDos622, ""},
      {{"C:\\", "--dos=freedos", "-x"}, true, DosFlavour::FreeDos, ""},
      {{"--doss=freedos", "-dos=freedos"}, true, DosFlavour::MsDos622, ""},
      {{"--dos=dosbox"}, false, DosFlavour::MsDos622, "--dos takes msdos or freedos, not \"dosbox\""},
      {{"--dos="}, false, DosFlavour::MsDos622, "--dos takes msdos or freedos, not \"\""},
      {{"--dos=freedos", "--dos=pcdos"},
       false,
       DosFlavour::MsDos622,
       "--dos takes msdos or freedos, not \"pcdos\""},
      {{"--dos"}, false, DosFlavour::MsDos622, "--dos needs a value: --dos=msdos or --dos=freedos"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "tavrin");
    std::string trace;
    for (const char* arg : args) trace += std::string(arg) + " ";
    SCOPED_TRACE(trace);
    DosFlavour flavour = DosFlavour::FreeDos;
    std::string error;
    EXPECT_EQ(FindDosFlavour(static_cast<int>(args.size()), args.data(), flavour, error), c.valid);
    EXPECT_EQ(error, c.error);
    if (c.valid) {
      EXPECT_EQ(flavour, c.flavour);
    }
  }
}

TEST(CommandLine, VersionIsInCodePage437) {
  // The sharp s of "1.5\xE1" is one byte here; ui::ToLocaleText turns it into the locale's set on output.
  EXPECT_EQ(VersionText(), "tavrin 1.5\xE1\n");
}

}  // namespace
