#include "output/autoexec_merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "output_fixture.h"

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
      {"sub\r", {"sub/AUTOEXEC.BAT"}, ""},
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

TEST_F(AutoexecMergeTest, EachMergeAppendsAnotherPair) {
  WriteBytes("AUTOEXEC.BAT", "PROMPT $N$G\r\n");
  keys.Type("\r");
  MergeIntoAutoexec(tk, prompt);
  AppendToPrompt(prompt, "$_");
  keys.Type("\r");
  MergeIntoAutoexec(tk, prompt);
  EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), "PROMPT $N$G\r\n" + Appended("$P$G") + Appended("$P$G$_"));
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
      {{Call::Lstat, 1, EACCES}, "the look at the name"},
      {{Call::Open, 1, EROFS}, "the open"},
      {{Call::Flock, 1, ENOLCK}, "the lock, where the file system has none: written without"},
      {{Call::Read, 1, EIO}, "the reading"},
      {{Call::Open, 2, ENOSPC}, "the new file's create"},
      {{Call::Write, 1, ENOSPC}, "the first write"},
      {{Call::Write, 3, EDQUOT}, "a later write"},
      {{Call::Fsync, 1, EIO}, "the flush to disk"},
      {{Call::Close, 1, EIO}, "the close of the new file"},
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
