#include "output/autoexec_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "output_fixture.h"
#include "support/dos_configs.h"

namespace {

using files::Call;
using files::ReadBytes;
using files::WriteBytes;
using output_tests::FieldBoxIs;
using output_tests::Here;
using output_tests::PromptOfLength;

constexpr std::string_view kLocationPrompt = "Location of AUTOEXEC.BAT \xFE> ";
const std::string kLongDirectory(37, 'd');
constexpr std::string_view kNotFound = "Your AUTOEXEC File Could Not Be Found";

std::string Appended(const std::string& prompt) {
  return "REM Placed here by Tavrin!\r\nPROMPT " + prompt + "\r\n";
}

class AutoexecMergeTest : public output_tests::OutputTest {
 protected:
  // The error box was the last screen shown.
  ::testing::AssertionResult ErrorBoxWasShown() {
    if (keys.shown.empty()) return ::testing::AssertionFailure() << "nothing was shown";
    return checks::TextAt(keys.shown.back(), 40 - static_cast<int>(kNotFound.size()) / 2, 7, kNotFound, 11,
                          4);
  }
};

TEST_F(AutoexecMergeTest, TheFieldBoxStandsAtColumns5To74WithAFortyCellField) {
  keys.Type("sub\\\x1B");
  MergeIntoAutoexec(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 5u);
  EXPECT_TRUE(FieldBoxIs(keys.shown.front(), 74, kLocationPrompt, "", 40));
  EXPECT_TRUE(FieldBoxIs(keys.shown.back(), 74, kLocationPrompt, "sub\\", 40));
  EXPECT_TRUE(FrameIsBack());
}

// Esc in the field cancels the merge quietly, whatever was typed: not even the AUTOEXEC.BAT of the current
// directory gets the lines, and no box is shown.
TEST_F(AutoexecMergeTest, EscInTheFieldCancelsTheMerge) {
  for (const char* typed : {"\x1B", "D:\\WRONG\\\x1B"}) {
    SCOPED_TRACE(typed);
    WriteBytes("AUTOEXEC.BAT", "OLD\r\n");
    keys.Type(typed);
    keys.shown.clear();
    MergeIntoAutoexec(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    EXPECT_EQ(keys.shown.size(), std::string(typed).size()) << "one screen a key, and no box";
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), "OLD\r\n");
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(AreaIs(1, 25, 80, 25, 0xB1, 15, 1));
  }
}

// Row 25 says where the lines went, or why they could not go there.
TEST_F(AutoexecMergeTest, RowTwentyFiveSaysWhereTheLinesWentOrWhyNot) {
  std::filesystem::create_directory("sub");
  WriteBytes("sub/autoexec.bat", "OLD\r\n");
  const struct {
    std::string typed;
    std::string line;
    bool failure;
  } cases[] = {
      {"sub\\\r", "Merged into " + Here() + "/sub/autoexec.bat", false},
      {"nodir\\\r", "No such file or directory: " + Here() + "/nodir/AUTOEXEC.BAT", true},
      {"C:\\\r", "A DOS drive has no place here: type a directory such as ~/dos/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    keys.Type(c.typed);
    if (c.failure) keys.Type(" ");
    keys.shown.clear();
    MergeIntoAutoexec(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    if (c.failure) {
      ASSERT_FALSE(keys.shown.empty());
      EXPECT_TRUE(ErrorBoxWasShown());
      EXPECT_TRUE(StatusLineIs(keys.shown.back(), c.line, true)) << "under the box";
    }
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(StatusLineIs(c.line, c.failure));
  }
}

// The path is the typed location, "\" taken as the separator, and AUTOEXEC.BAT, found case-blind.
TEST_F(AutoexecMergeTest, ThePathIsTheTypedLocationAndAutoexecBat) {
  const struct {
    std::string typed;
    std::vector<std::string> present;  // files holding "OLD\r\n" before the merge
    std::string merged;                // the one that gets the lines, or empty for the box
  } cases[] = {
      {"\r", {"AUTOEXEC.BAT", "sub/AUTOEXEC.BAT"}, "AUTOEXEC.BAT"},
      {"sub\\\r", {"AUTOEXEC.BAT", "sub/AUTOEXEC.BAT"}, "sub/AUTOEXEC.BAT"},
      {"sub/\r", {"sub/AUTOEXEC.BAT"}, "sub/AUTOEXEC.BAT"},
      {"sub\\\r", {"sub/autoexec.bat"}, "sub/autoexec.bat"},
      {"sub\\\r", {"sub/AUTOEXEC.BAT", "sub/autoexec.bat"}, "sub/AUTOEXEC.BAT"},
      {"sub\\deep\\\r", {"sub/deep/Autoexec.Bat"}, "sub/deep/Autoexec.Bat"},
      // An existing directory typed without its separator is that directory.
      {"sub\r", {"sub/AUTOEXEC.BAT"}, "sub/AUTOEXEC.BAT"},
      {"sub/deep\r", {"sub/deep/autoexec.bat"}, "sub/deep/autoexec.bat"},
      // A file named in full is that file, in any case, whatever its name.
      {"sub\\AUTOEXEC.BAT\r", {"sub/AUTOEXEC.BAT"}, "sub/AUTOEXEC.BAT"},
      {"sub/autoexec.bat\r", {"sub/AUTOEXEC.BAT"}, "sub/AUTOEXEC.BAT"},
      {"sub\\START.BAT\r", {"sub/START.BAT", "sub/AUTOEXEC.BAT"}, "sub/START.BAT"},
      // Anything else is joined to AUTOEXEC.BAT as it stands.
      {"sub\\NONE.BAT\r", {"sub/AUTOEXEC.BAT"}, ""},
      {"su\r", {"sub/AUTOEXEC.BAT", "suAUTOEXEC.BAT"}, "suAUTOEXEC.BAT"},
      {"sub\\\r", {"autoexec.bat"}, ""},
      {"\r", {}, ""},
      // forty characters: a path of 52
      {"./" + kLongDirectory + "\\\r", {kLongDirectory + "/AUTOEXEC.BAT"}, kLongDirectory + "/AUTOEXEC.BAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    files::ScopedTempDir inner;
    std::filesystem::create_directories("sub/deep");
    std::filesystem::create_directories(kLongDirectory);
    for (const auto& path : c.present) WriteBytes(path, "OLD\r\n");
    keys.Type(c.typed);
    if (c.merged.empty()) keys.Type(" ");
    keys.shown.clear();
    MergeIntoAutoexec(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    if (c.merged.empty()) {
      EXPECT_TRUE(ErrorBoxWasShown());
    }
    for (const auto& path : c.present)
      EXPECT_EQ(ReadBytes(path), path == c.merged ? "OLD\r\n" + Appended("$P$G") : "OLD\r\n") << path;
    // Nothing is ever created.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
      files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, c.present.size());
    EXPECT_TRUE(FrameIsBack());
  }
}

// The location stands for the root of a DOS drive: the lines go into the file DOS boots there, the one the
// last SHELL= line of FDCONFIG.SYS (or CONFIG.SYS where there is none) names with /P=, found as DOS finds
// it; AUTOEXEC.BAT where it names none, and row 25 says why where the configuration names a file the
// program cannot reach. Every other file stays as it was.
TEST_F(AutoexecMergeTest, TheLinesGoIntoTheFileDosBoots) {
  using namespace dos_configs;
  const std::string fdauto = kFdAuto;
  const std::string autoexec = kMsDos622Autoexec;
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // under dos/
    std::string typed;
    std::string merged;  // the file under dos/ that gets the lines
    std::string line;    // row 25 after "Merged into <the file>", or the whole line when it starts with "!"
  } cases[] = {
      {"FreeDOS 1.3: FDAUTO.BAT",
       {{"FDCONFIG.SYS", kFreeDos13Config}, {"FDAUTO.BAT", fdauto}, {"AUTOEXEC.BAT", autoexec}},
       "dos\r",
       "FDAUTO.BAT",
       ""},
      {"FreeDOS 1.2, the location with its separator",
       {{"FDCONFIG.SYS", kFreeDos12Config}, {"FDAUTO.BAT", fdauto}},
       "dos/\r",
       "FDAUTO.BAT",
       ""},
      {"names in another case",
       {{"fdconfig.sys", kFreeDos13Config}, {"FdAuto.Bat", fdauto}},
       "dos\\\r",
       "FdAuto.Bat",
       ""},
      {"MS-DOS 6.22: /p alone is AUTOEXEC.BAT",
       {{"CONFIG.SYS", kMsDos622Config}, {"AUTOEXEC.BAT", autoexec}},
       "dos\r",
       "AUTOEXEC.BAT",
       ""},
      {"FDCONFIG.SYS before CONFIG.SYS",
       {{"FDCONFIG.SYS", kFreeDos13Config},
        {"CONFIG.SYS", kMsDos622Config},
        {"FDAUTO.BAT", fdauto},
        {"AUTOEXEC.BAT", autoexec}},
       "dos\r",
       "FDAUTO.BAT",
       ""},
      {"a path in a folder",
       {{"CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=\\BOOT\\START.BAT\r\n"}, {"boot/start.bat", autoexec}},
       "dos\r",
       "boot/start.bat",
       ""},
      {"no configuration file", {{"AUTOEXEC.BAT", autoexec}}, "dos\r", "AUTOEXEC.BAT", ""},
      {"another drive",
       {{"FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=D:\\FDAUTO.BAT\r\n"}, {"AUTOEXEC.BAT", autoexec}},
       "dos\r",
       "AUTOEXEC.BAT",
       "!FDCONFIG.SYS boots D:\\FDAUTO.BAT, on another drive; AUTOEXEC.BAT is used"},
      {"a file that is not there",
       {{"FDCONFIG.SYS", kFreeDos13Config}, {"AUTOEXEC.BAT", autoexec}},
       "dos\r",
       "AUTOEXEC.BAT",
       "!FDCONFIG.SYS boots C:\\FDAUTO.BAT, which is not there; AUTOEXEC.BAT is used"},
      {"the file typed in full: no lookup",
       {{"FDCONFIG.SYS", kFreeDos13Config}, {"FDAUTO.BAT", fdauto}, {"AUTOEXEC.BAT", autoexec}},
       "dos\\AUTOEXEC.BAT\r",
       "AUTOEXEC.BAT",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::ScopedTempDir inner;
    for (const auto& [path, bytes] : c.files) {
      std::filesystem::create_directories(std::filesystem::path("dos/" + path).parent_path());
      WriteBytes("dos/" + path, bytes);
    }
    keys.Type(c.typed);
    MergeIntoAutoexec(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    for (const auto& [path, bytes] : c.files)
      EXPECT_EQ(ReadBytes("dos/" + path), path == c.merged ? bytes + Appended("$P$G") : bytes) << path;
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(StatusLineIs(
        c.line.starts_with("!") ? c.line.substr(1) : "Merged into " + Here() + "/dos/" + c.merged, false));
  }
}

// The empty location is the current directory, the root of a DOS drive like any other: FDCONFIG.SYS there
// is read too.
TEST_F(AutoexecMergeTest, TheEmptyLocationLooksForTheBootFileInTheCurrentDirectory) {
  WriteBytes("FDCONFIG.SYS", dos_configs::kFreeDos13Config);
  WriteBytes("FDAUTO.BAT", dos_configs::kFdAuto);
  WriteBytes("AUTOEXEC.BAT", "OLD\r\n");
  keys.Type("\r");
  MergeIntoAutoexec(tk, prompt);
  EXPECT_EQ(ReadBytes("FDAUTO.BAT"), dos_configs::kFdAuto + Appended("$P$G"));
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), "OLD\r\n");
  EXPECT_TRUE(StatusLineIs("Merged into " + Here() + "/FDAUTO.BAT", false));
}

// After a merge whose PROMPT line is longer than the 127 bytes MS-DOS reads of a batch line, row 25 says so
// beside the file; at 127 bytes it says nothing more.
TEST_F(AutoexecMergeTest, RowTwentyFiveTellsOfALineLongerThanMsDosReads) {
  for (const std::size_t length : {120u, 121u, 160u}) {
    SCOPED_TRACE(length);
    WriteBytes("AUTOEXEC.BAT", "");
    prompt.PromptText = PromptOfLength(length);
    keys.Type("\r");
    MergeIntoAutoexec(tk, prompt);
    const std::size_t line = length + 7;  // "PROMPT " and the prompt
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), Appended(prompt.PromptText));
    if (line <= 127) {
      EXPECT_TRUE(StatusLineIs("Merged into " + Here() + "/AUTOEXEC.BAT", false));
    } else {
      EXPECT_TRUE(output_tests::StatusLineHas(
          tk.TheScreen(), "Merged into ...",
          "/AUTOEXEC.BAT; MS-DOS reads 127 of its PROMPT line's " + std::to_string(line) + " bytes", false));
    }
  }
}

// The lines go where DOS stops reading: the first Ctrl-Z wherever it stands, or else the end of the file;
// every byte from that Ctrl-Z on stays after them. A last line without a line end gets CR LF first, one that
// ends in a CR alone the LF that makes it CR LF.
TEST_F(AutoexecMergeTest, TheLinesGoWhereDosStopsReading) {
  const std::string x127(127, 'x');
  const struct {
    const char* what;
    std::string old, before, after;  // the file is before + the two lines + after
  } cases[] = {
      {"ending CR LF", "PATH C:\\DOS\r\n", "PATH C:\\DOS\r\n", ""},
      {"ending LF alone, as an editor of this host writes it", "PATH C:\\DOS\n", "PATH C:\\DOS\n", ""},
      {"ending CR alone", "PATH C:\\DOS\r", "PATH C:\\DOS\r\n", ""},
      {"last line without line end", "PATH C:\\DOS", "PATH C:\\DOS\r\n", ""},
      {"last line without line end before the Ctrl-Z", "PATH C:\\DOS\x1A", "PATH C:\\DOS\r\n", "\x1A"},
      {"Ctrl-Z after the last line end", "PATH C:\\DOS\r\n\x1A", "PATH C:\\DOS\r\n", "\x1A"},
      {"a line after the Ctrl-Z, which DOS never reads", "@ECHO OFF\r\n\x1APATH C:\\DOS\r\n", "@ECHO OFF\r\n",
       "\x1APATH C:\\DOS\r\n"},
      {"Ctrl-Z with bytes and another Ctrl-Z after it", "ECHO A\r\n\x1AJUNK\r\n\x1Amore", "ECHO A\r\n",
       "\x1AJUNK\r\n\x1Amore"},
      {"Ctrl-Z before the last 128 bytes", "0123456789\x1Ax" + x127, "0123456789\r\n", "\x1Ax" + x127},
      {"Ctrl-Z far earlier", "\x1A" + std::string(5000, 'y') + "\r\n", "",
       "\x1A" + std::string(5000, 'y') + "\r\n"},
      {"empty file", "", "", ""},
      {"nothing but the Ctrl-Z", "\x1A", "", "\x1A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("AUTOEXEC.BAT", c.old);
    keys.Type("\r");
    MergeIntoAutoexec(tk, prompt);
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), c.before + Appended("$P$G") + c.after);
    EXPECT_TRUE(StatusLineIs("Merged into " + Here() + "/AUTOEXEC.BAT", false));
  }
}

// A hard link and a symbolic link keep working: the file they name gets the lines.
TEST_F(AutoexecMergeTest, LinksKeepWorking) {
  std::filesystem::create_directory("boot");
  WriteBytes("boot/AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  std::filesystem::create_hard_link("boot/AUTOEXEC.BAT", "boot/COPY.BAT");
  std::filesystem::create_symlink("boot/AUTOEXEC.BAT", "AUTOEXEC.BAT");
  keys.Type("\r");
  MergeIntoAutoexec(tk, prompt);
  const std::string merged = "PATH C:\\DOS\r\n" + Appended("$P$G");
  EXPECT_EQ(ReadBytes("boot/AUTOEXEC.BAT"), merged);
  EXPECT_EQ(ReadBytes("boot/COPY.BAT"), merged);
  EXPECT_TRUE(std::filesystem::is_symlink("AUTOEXEC.BAT"));
  EXPECT_TRUE(StatusLineIs("Merged into " + Here() + "/AUTOEXEC.BAT", false));
}

// The first merge into a file appends; the second finds the pair the first left and asks, offering N, which
// appends another pair.
TEST_F(AutoexecMergeTest, ASecondMergeAsksAndNAppendsAnotherPair) {
  WriteBytes("AUTOEXEC.BAT", "PROMPT $N$G\r\n");
  keys.Type("\r");
  MergeIntoAutoexec(tk, prompt);
  EXPECT_EQ(keys.PendingEvents(), 0u) << "no question without an earlier pair";
  AppendToPrompt(prompt, "$_");
  keys.Type("\rN");
  keys.shown.clear();
  MergeIntoAutoexec(tk, prompt);
  EXPECT_EQ(keys.PendingEvents(), 0u);
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), "PROMPT $N$G\r\n" + Appended("$P$G") + Appended("$P$G$_"));
  // The question, in the style of the composer's line-break question, under the location's box.
  ASSERT_FALSE(keys.shown.empty());
  const ui::Screen& asked = keys.shown.back();
  EXPECT_TRUE(FieldBoxIs(asked, 74, kLocationPrompt, "", 40));
  EXPECT_TRUE(checks::TextAt(asked, 6, 13, "\xC9" + std::string(29, '\xCD') + "\xBB", 15, 0));
  EXPECT_TRUE(checks::TextAt(asked, 6, 14, "\xBA", 15, 0));
  EXPECT_TRUE(checks::TextAt(asked, 7, 14, "Replace The Earlier Prompt? ", 15, 0));
  EXPECT_TRUE(checks::TextAt(asked, 35, 14, "N", 0, 7));
  EXPECT_TRUE(checks::TextAt(asked, 36, 14, "\xBA", 15, 0));
  EXPECT_TRUE(checks::TextAt(asked, 6, 15, "\xC8" + std::string(29, '\xCD') + "\xBC", 15, 0));
  EXPECT_TRUE(FrameIsBack());
  EXPECT_TRUE(StatusLineIs("Merged into " + Here() + "/AUTOEXEC.BAT", false));
}

// The answer: Y (either case) puts the new pair where the last earlier pair stood, that pair's line ends
// included, every other byte as it was; N and Enter append; Esc writes nothing. Only a REM line directly
// followed by a line that sets the prompt, before the first Ctrl-Z, is an earlier pair.
TEST_F(AutoexecMergeTest, YPutsTheNewPairWhereTheEarlierOneStood) {
  const std::string rem = "REM Placed here by Tavrin!\r\n";
  const std::string pair = rem + "PROMPT $N$G\r\n";
  const struct {
    const char* what;
    std::string old;
    const char* answer;  // "" when no question is asked
    std::string want;
  } cases[] = {
      {"Y", "@ECHO OFF\r\n" + pair + "PATH C:\\DOS\r\n", "Y",
       "@ECHO OFF\r\n" + Appended("$P$G") + "PATH C:\\DOS\r\n"},
      {"y", pair, "y", Appended("$P$G")},
      {"N", pair, "N", pair + Appended("$P$G")},
      {"Enter takes the N offered", pair, "\r", pair + Appended("$P$G")},
      {"Esc writes nothing", pair, "\x1B", pair},
      {"the last of two pairs", pair + "ECHO 1\r\n" + rem + "PROMPT $T$G\r\nECHO 2\r\n", "Y",
       pair + "ECHO 1\r\n" + Appended("$P$G") + "ECHO 2\r\n"},
      {"the pair's LF line ends go with it", "A\nREM Placed here by Tavrin!\nPROMPT $N$G\nB\n", "Y",
       "A\n" + Appended("$P$G") + "B\n"},
      {"a CR alone ends a line too", "REM Placed here by Tavrin!\rPROMPT $N$G\rB\r\n", "Y",
       Appended("$P$G") + "B\r\n"},
      {"a prompt line without a line end before the Ctrl-Z", rem + "PROMPT $N$G\x1Atail", "Y",
       Appended("$P$G") + "\x1Atail"},
      {"any case, blanks after the REM, SET PROMPT=, @",
       "rem placed here by TAVRIN! \t\r\n@Set Prompt=$G\r\n", "Y", Appended("$P$G")},
      {"a line between the REM and the PROMPT: no pair", rem + "ECHO x\r\nPROMPT $G\r\n", "",
       rem + "ECHO x\r\nPROMPT $G\r\n" + Appended("$P$G")},
      {"a REM line alone at the end: no pair", "PROMPT $G\r\n" + rem, "",
       "PROMPT $G\r\n" + rem + Appended("$P$G")},
      {"PROMPT /? sets nothing: no pair", rem + "PROMPT /?\r\n", "",
       rem + "PROMPT /?\r\n" + Appended("$P$G")},
      {"a pair after the Ctrl-Z, which DOS never reads: no pair", "A\r\n\x1A" + pair, "",
       "A\r\n" + Appended("$P$G") + "\x1A" + pair},
      {"a pair cut by the Ctrl-Z", rem + "\x1APROMPT $G\r\n", "",
       rem + Appended("$P$G") + "\x1APROMPT $G\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("AUTOEXEC.BAT", c.old);
    keys.Type("\r");
    keys.Type(c.answer);
    keys.shown.clear();
    MergeIntoAutoexec(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    ASSERT_FALSE(keys.shown.empty());
    const bool asked = checks::RowText(keys.shown.back(), 14, 7, 34) == "Replace The Earlier Prompt? ";
    EXPECT_EQ(asked, std::string(c.answer) != "");
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), c.want);
    EXPECT_TRUE(FrameIsBack());
    if (std::string(c.answer) == "\x1B") {
      EXPECT_TRUE(AreaIs(1, 25, 80, 25, 0xB1, 15, 1)) << "no line on row 25 after Esc";
    } else {
      EXPECT_TRUE(StatusLineIs("Merged into " + Here() + "/AUTOEXEC.BAT", false));
    }
    EXPECT_TRUE(files::LeftOverNewFiles().empty());
  }
}

// The file is read again under the merge's lock: a pair that moved meanwhile is replaced where it now
// stands; one that changed or went is not the one the user was asked about, so nothing is written and the
// box says why.
TEST_F(AutoexecMergeTest, WhatTheQuestionWasAskedAboutIsCheckedAgainUnderTheLock) {
  const std::string pair = "REM Placed here by Tavrin!\r\nPROMPT $N$G\r\n";
  const struct {
    const char* what;
    std::string meanwhile;  // the file's text once the question is answered
    std::string want;       // "" when the box is shown and the file stays as it was meanwhile
  } cases[] = {
      {"the pair moved", "ECHO new\r\n" + pair + "ECHO old\r\n",
       "ECHO new\r\n" + Appended("$P$G") + "ECHO old\r\n"},
      {"the pair's prompt changed", pair.substr(0, 28) + "PROMPT $T$G\r\n", ""},
      {"the pair went", "ECHO old\r\n", ""},
      {"a new pair was put after it", pair + "REM Placed here by Tavrin!\r\nPROMPT $D\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("AUTOEXEC.BAT", pair + "ECHO old\r\n");
    const std::string meanwhile = c.meanwhile;
    // The merge's lock is taken after the question; the file changes just before it.
    files::InstallCountedIo(
        files::Fault{Call::Flock, 1, 0, false, [meanwhile] { WriteBytes("AUTOEXEC.BAT", meanwhile); }});
    keys.Type(c.want.empty() ? "\rY " : "\rY");
    keys.shown.clear();
    MergeIntoAutoexec(tk, prompt);
    rt::ResetIo();
    EXPECT_EQ(keys.PendingEvents(), 0u);
    EXPECT_TRUE(FrameIsBack());
    if (c.want.empty()) {
      EXPECT_TRUE(ErrorBoxWasShown());
      EXPECT_TRUE(output_tests::StatusLineHas(
          tk.TheScreen(), "The earlier prompt changed meanwhile: ", "/AUTOEXEC.BAT", true));
      EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), c.meanwhile);
    } else {
      EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), c.want);
    }
  }
}

// A file with another hard link is merged in place, where only an insertion at the logical end can be
// written whole at every moment: the question is not asked, the pair is appended, and row 25 says so.
// Where the merge finds only when it writes that it must go in place, a yes gives the box and the file
// stays as it was.
TEST_F(AutoexecMergeTest, AFileWrittenInPlaceIsOnlyAppendedTo) {
  const std::string pair = "REM Placed here by Tavrin!\r\nPROMPT $N$G\r\n";
  WriteBytes("AUTOEXEC.BAT", pair);
  std::filesystem::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
  keys.Type("\r");
  keys.shown.clear();
  MergeIntoAutoexec(tk, prompt);
  EXPECT_EQ(keys.PendingEvents(), 0u);
  EXPECT_EQ(keys.shown.size(), 1u) << "the field only: no question";
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), pair + Appended("$P$G"));
  EXPECT_EQ(ReadBytes("BOOT.BAT"), pair + Appended("$P$G"));
  EXPECT_TRUE(output_tests::StatusLineHas(
      tk.TheScreen(), "Merged into ...", "/AUTOEXEC.BAT; the earlier prompt stays: written in place", false));

  std::filesystem::remove("BOOT.BAT");
  WriteBytes("AUTOEXEC.BAT", pair);
  // The new file cannot be made in the directory (the open after the look, the lookup's and the merge's own).
  files::InstallCountedIo(files::Fault{Call::Open, 5, EACCES});
  keys.Type("\rY ");
  MergeIntoAutoexec(tk, prompt);
  rt::ResetIo();
  EXPECT_EQ(keys.PendingEvents(), 0u);
  EXPECT_TRUE(ErrorBoxWasShown());
  EXPECT_TRUE(output_tests::StatusLineHas(tk.TheScreen(),
                                          "It can only be appended to (answer N): ", "/AUTOEXEC.BAT", true));
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), pair);
}

// A failure at any step, reading or writing, whatever its cause: the box with the host's reason and the path
// on row 25, the file byte for byte as it was, nothing left beside it, and after a key the frame back with
// the prompt as it was, so that the merge can be tried again.
TEST_F(AutoexecMergeTest, AFailureAtAnyStepGivesTheBoxAndLeavesTheFileAsItWas) {
  const std::string old = "PATH C:\\DOS\r\n" + std::string(300, 'p') + "\r\n\x1A" + "tail";
  const struct {
    files::Fault fault;
    const char* step;
  } cases[] = {
      // The opens: FDCONFIG.SYS and CONFIG.SYS (neither there), the look for an earlier pair, the merge's
      // own, the new file.
      {{Call::Open, 3, EACCES}, "the look for an earlier pair: its open"},
      {{Call::Fstat, 1, EIO}, "the look for an earlier pair: the kind of file"},
      {{Call::Read, 1, EIO}, "the look for an earlier pair: its read"},
      {{Call::Close, 1, EIO}, "the look for an earlier pair: its close"},
      {{Call::Lstat, 1, EACCES}, "the look at the name"},
      {{Call::Open, 4, EROFS}, "the open"},
      {{Call::Flock, 1, ENOLCK}, "the lock, where the file system has none: written without"},
      {{Call::Read, 2, EIO}, "the reading under the lock: no earlier pair still"},
      {{Call::Lseek, 2, EIO}, "back to the start"},
      {{Call::Read, 3, EIO}, "the reading for the logical end"},
      {{Call::Open, 5, ENOSPC}, "the new file's create"},
      {{Call::Write, 1, ENOSPC}, "the first write"},
      {{Call::Write, 3, EDQUOT}, "a later write"},
      {{Call::Fsync, 1, EIO}, "the flush to disk"},
      {{Call::Close, 2, EIO}, "the close of the new file"},
      {{Call::Rename, 1, EBUSY}, "the rename"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    WriteBytes("AUTOEXEC.BAT", old);
    prompt.PromptText = PromptOfLength(160);
    files::InstallCountedIo(c.fault);
    const bool fails = c.fault.error != ENOLCK;
    keys.Type(fails ? "\r " : "\r");
    keys.shown.clear();
    MergeIntoAutoexec(tk, prompt);
    rt::ResetIo();
    EXPECT_EQ(keys.PendingEvents(), 0u);
    EXPECT_EQ(prompt.PromptText, PromptOfLength(160));
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(files::LeftOverNewFiles().empty());
    if (!fails) {
      EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"),
                old.substr(0, old.find('\x1A')) + Appended(prompt.PromptText) + "\x1Atail");
      continue;
    }
    EXPECT_TRUE(ErrorBoxWasShown());
    const std::string line = std::string(std::strerror(c.fault.error)) + ": " + Here() + "/AUTOEXEC.BAT";
    EXPECT_TRUE(StatusLineIs(keys.shown.back(), line, true)) << "under the box";
    EXPECT_TRUE(StatusLineIs(line, true)) << "after it";
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), old);
  }
}

// In place (a file with a second hard link), a failed write is put back byte for byte; when putting back
// fails too, the box gives the first failure, and DOS still reads the old text.
TEST_F(AutoexecMergeTest, AFailureInPlaceIsPutBackAndTheBoxGivesTheFirstFailure) {
  const std::string old = "PATH C:\\DOS\r\n\x1A" + std::string(300, 't');
  const struct {
    std::vector<files::Fault> faults;
    const char* reason;
    bool putBack;
  } cases[] = {
      {{{Call::Write, 1, ENOSPC}}, "No space left on device", true},
      {{{Call::Write, 4, EIO}}, "Input/output error", true},
      {{{Call::Fsync, 2, EIO}}, "Input/output error", true},
      // the first write back of the tail fails
      {{{Call::Write, 4, ENOSPC}, {Call::Write, 5, EIO}}, "No space left on device", false},
      // the cut back to the old length fails
      {{{Call::Fsync, 1, EIO}, {Call::Ftruncate, 1, EIO}}, "Input/output error", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    files::ScopedTempDir inner;
    WriteBytes("AUTOEXEC.BAT", old);
    std::filesystem::create_hard_link("AUTOEXEC.BAT", "BOOT.BAT");
    files::InstallCountedIo(c.faults);
    keys.Type("\r ");
    keys.shown.clear();
    MergeIntoAutoexec(tk, prompt);
    rt::ResetIo();
    EXPECT_TRUE(ErrorBoxWasShown());
    EXPECT_TRUE(StatusLineIs(std::string(c.reason) + ": " + Here() + "/AUTOEXEC.BAT", true));
    const std::string bytes = ReadBytes("AUTOEXEC.BAT");
    if (c.putBack) {
      EXPECT_EQ(bytes, old);
    } else {
      EXPECT_EQ(bytes.substr(0, bytes.find('\x1A')), "PATH C:\\DOS\r\n") << "as DOS reads it";
    }
  }
}

}  // namespace
