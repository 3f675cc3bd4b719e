#include "output/autoexec_merge.h"

#include <gtest/gtest.h>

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

// The lines go at the logical end: the first Ctrl-Z among the last 128 bytes, cut off with everything
// after it, or else the end of the file; a text whose last line has no line end gets one first.
TEST_F(AutoexecMergeTest, TheLinesGoAtTheLogicalEnd) {
  const std::string x127(127, 'x');
  const struct {
    const char* what;
    std::string old, kept;
  } cases[] = {
      {"ending CR LF", "PATH C:\\DOS\r\n", "PATH C:\\DOS\r\n"},
      {"ending LF alone, as an editor of this host writes it", "PATH C:\\DOS\n", "PATH C:\\DOS\n"},
      {"ending CR alone", "PATH C:\\DOS\r", "PATH C:\\DOS\r"},
      {"last line without line end", "PATH C:\\DOS", "PATH C:\\DOS\r\n"},
      {"last line without line end before the Ctrl-Z", "PATH C:\\DOS\x1A", "PATH C:\\DOS\r\n"},
      // grows by the appended text less one byte
      {"Ctrl-Z after the last line end", "PATH C:\\DOS\r\n\x1A", "PATH C:\\DOS\r\n"},
      {"Ctrl-Z with bytes after it", "ECHO A\r\n\x1AJUNK\r\n\x1Amore", "ECHO A\r\n"},
      {"Ctrl-Z first of the last 128, after a line end", "012345678\n\x1A" + x127, "012345678\n"},
      {"Ctrl-Z first of the last 128, in a line", "0123456789\x1A" + x127, "0123456789\r\n"},
      {"Ctrl-Z just before the last 128", "0123456789\x1Ax" + x127, "0123456789\x1Ax" + x127 + "\r\n"},
      {"Ctrl-Z earlier and within", "\x1A" + x127 + "ECHO\x1Ax", "\x1A" + x127 + "ECHO\r\n"},
      {"Ctrl-Z far earlier", "\x1A" + std::string(5000, 'y') + "\r\n",
       "\x1A" + std::string(5000, 'y') + "\r\n"},
      {"empty file", "", ""},
      {"nothing but the Ctrl-Z", "\x1A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("AUTOEXEC.BAT", c.old);
    keys.Type("\r");
    MergeIntoAutoexec(tk, prompt);
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), c.kept + Appended("$P$G"));
  }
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

// Every failure before the first write, whatever its cause, gives the box and leaves the file as it was.
TEST_F(AutoexecMergeTest, AFailureBeforeTheFirstWriteGivesTheBoxAndChangesNothing) {
  const std::string old = std::string(200, 'a') + "\r\n\x1A" + "tail";
  for (Call call : {Call::Open, Call::Fstat, Call::Lseek, Call::Read, Call::Ftruncate})
    for (int nth : {1, 2})
      for (int error : {ENOSPC, EIO, EROFS, EACCES, EBADF}) {
        if (nth == 2 && call != Call::Lseek) continue;  // the second seek goes to the Ctrl-Z
        SCOPED_TRACE(std::string(files::CallName(call)) + " #" + std::to_string(nth) + " errno " +
                     std::to_string(error));
        WriteBytes("AUTOEXEC.BAT", old);
        files::InstallCountedIo(files::Fault{call, nth, error});
        keys.Type("\r ");
        keys.shown.clear();
        MergeIntoAutoexec(tk, prompt);
        EXPECT_TRUE(ErrorBoxWasShown());
        EXPECT_EQ(files::Calls(Call::Write), 0);
        // nothing left open
        EXPECT_EQ(files::Calls(Call::Open) - (call == Call::Open ? 1 : 0), files::Calls(Call::Close));
        EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), old);
        EXPECT_TRUE(FrameIsBack());
      }
}

// After a successful open, a failed write or close ends the program with the report. The write shows
// during the second line when the two lines fill the 128-byte buffer, else at the close. Before the report
// the file is put back byte for byte: its length, and the end mark and what followed it.
TEST_F(AutoexecMergeTest, AFailureAfterTheOpenEndsTheProgramAndPutsTheFileBack) {
  const std::string kept = "PATH C:\\DOS\r\n" + std::string(300, 'p') + "\r\n";
  const struct {
    files::Fault fault;
    std::size_t promptLength;
    int exitCode;
    const char* report;
  } cases[] = {
      {{Call::Write, 1, ENOSPC}, 90, 101, "Runtime error 101 at 1000:0400\\.\r\n"},
      {{Call::Write, 1, ENOSPC}, 91, 101, "Runtime error 101 at 1000:0100\\.\r\n"},
      {{Call::Write, 2, ENOSPC}, 160, 101, "Runtime error 101 at 1000:0400\\.\r\n"},
      {{Call::Write, 1, ENOSPC, true}, 4, 101, "Runtime error 101 at 1000:0400\\.\r\n"},
      {{Call::Write, 1, ENOSPC, true}, 160, 101, "Runtime error 101 at 1000:0100\\.\r\n"},
      {{Call::Write, 1, EIO}, 4, 162, "Runtime error 162 at 1000:0400\\.\r\n"},
      {{Call::Write, 1, EROFS}, 120, 150, "Runtime error 150 at 1000:0100\\.\r\n"},
      {{Call::Write, 1, EACCES}, 4, 13, "Runtime error 013 at 1000:0400\\.\r\n"},
      {{Call::Write, 1, EBADF}, 4, 9, "Runtime error 009 at 1000:0400\\.\r\n"},
      {{Call::Close, 1, ENOSPC}, 4, 101, "Runtime error 101 at 1000:0400\\.\r\n"},
      {{Call::Close, 1, EIO}, 4, 162, "Runtime error 162 at 1000:0400\\.\r\n"},
      {{Call::Close, 1, EROFS}, 4, 150, "Runtime error 150 at 1000:0400\\.\r\n"},
      {{Call::Close, 1, EACCES}, 4, 13, "Runtime error 013 at 1000:0400\\.\r\n"},
      {{Call::Close, 1, EBADF}, 4, 9, "Runtime error 009 at 1000:0400\\.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(files::CallName(c.fault.call)) + " #" + std::to_string(c.fault.nth) + " errno " +
                 std::to_string(c.fault.error) + " prompt " + std::to_string(c.promptLength));
    for (const std::string end : {"", "\x1A", "\x1AJUNK"}) {
      WriteBytes("AUTOEXEC.BAT", kept + end);
      prompt.PromptText = PromptOfLength(c.promptLength);
      keys.Type("\r");
      EXPECT_EXIT(files::WithStdoutOnStderr([&] {
                    files::InstallCountedIo(c.fault);
                    MergeIntoAutoexec(tk, prompt);
                  }),
                  ::testing::ExitedWithCode(c.exitCode), c.report);
      EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), kept + end);
    }
  }
  // A last line without its line end gets it before the two lines; it is taken back with them.
  for (const files::Fault fault : {files::Fault{Call::Write, 1, ENOSPC}, files::Fault{Call::Close, 1, EIO}}) {
    SCOPED_TRACE(files::CallName(fault.call));
    const std::string old = kept + "ECHO no line end\x1A";
    WriteBytes("AUTOEXEC.BAT", old);
    keys.Type("\r");
    EXPECT_EXIT(files::WithStdoutOnStderr([&] {
                  files::InstallCountedIo(fault);
                  MergeIntoAutoexec(tk, prompt);
                }),
                ::testing::ExitedWithCode(rt::ErrorNumber(fault.error)), "Runtime error");
    EXPECT_EQ(ReadBytes("AUTOEXEC.BAT"), old);
  }
}

// When putting the file back fails too, the report still gives the first failure.
TEST_F(AutoexecMergeTest, AFailureToPutTheFileBackStillReportsTheFirstFailure) {
  const std::string old = "PATH C:\\DOS\r\n\x1A";
  const struct {
    std::vector<files::Fault> faults;
    const char* report;
  } cases[] = {
      // the write at the close fails, then the cut back to the logical end
      {{{Call::Write, 1, ENOSPC}, {Call::Ftruncate, 2, EIO}}, "^Runtime error 101 at 1000:0400\\.\r\n$"},
      // the write at the close fails, then the write of the end mark back
      {{{Call::Write, 1, EIO}, {Call::Write, 2, ENOSPC}}, "^Runtime error 162 at 1000:0400\\.\r\n$"},
      // the close fails, then the file does not open again
      {{{Call::Close, 1, EIO}, {Call::Open, 2, EACCES}}, "^Runtime error 162 at 1000:0400\\.\r\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    WriteBytes("AUTOEXEC.BAT", old);
    keys.Type("\r");
    EXPECT_EXIT(files::WithStdoutOnStderr([&] {
                  files::InstallCountedIo(c.faults);
                  MergeIntoAutoexec(tk, prompt);
                }),
                ::testing::ExitedWithCode(std::stoi(std::string(c.report).substr(15, 3))), c.report);
  }
}

}  // namespace
