#include "output/batch_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

constexpr std::string_view kNamePrompt = "Filename for Tavrin! file (.BAT) \xFE> ";

std::string BatchFile(const std::string& prompt) {
  return "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\nPROMPT " + prompt + "\r\n";
}

class BatchFileTest : public output_tests::OutputTest {};

TEST_F(BatchFileTest, TheFileHoldsTheFourLinesByteForByte) {
  const struct {
    std::size_t promptLength, fileSize;
  } cases[] = {{1, 57}, {4, 60}, {72, 128}, {120, 176}, {121, 177}, {160, 216}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.promptLength);
    prompt.PromptText = PromptOfLength(c.promptLength);
    std::remove("MYPROMPT.BAT");
    keys.Type("MYPROMPT\r");
    SaveBatchFile(tk, prompt);
    const std::string bytes = ReadBytes("MYPROMPT.BAT");
    EXPECT_EQ(bytes, BatchFile(prompt.PromptText));
    EXPECT_EQ(bytes.size(), c.fileSize);
    EXPECT_EQ(bytes.find('\x1A'), std::string::npos);
    // Row 25 says where the file went, until the next pick; and when the PROMPT line is longer than the 127
    // bytes MS-DOS reads of a batch line, that too.
    if (c.promptLength + 7 <= 127) {
      EXPECT_TRUE(StatusLineIs("Saved " + Here() + "/MYPROMPT.BAT", false));
    } else {
      EXPECT_TRUE(output_tests::StatusLineHas(tk.TheScreen(), "Saved ...",
                                              "/MYPROMPT.BAT; MS-DOS reads 127 of its PROMPT line's " +
                                                  std::to_string(c.promptLength + 7) + " bytes",
                                              false));
    }
  }
}

// A name whose file exists, in any case, asks first: Y replaces that file under its own name; N, Esc and
// Enter (on the N offered) leave it as it was and go back without a box.
TEST_F(BatchFileTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const struct {
    const char* existing;
    const char* typed;
    const char* answer;
    bool replaced;
  } cases[] = {
      {"MYPROMPT.BAT", "MYPROMPT", "Y", true},   {"MYPROMPT.BAT", "MYPROMPT", "y", true},
      {"autoexec.bat", "AUTOEXEC", "Y", true},   {"MYPROMPT.BAT", "MYPROMPT", "N", false},
      {"MYPROMPT.BAT", "myprompt", "n", false},  {"MYPROMPT.BAT", "MYPROMPT", "\x1B", false},
      {"AUTOEXEC.BAT", "autoexec", "\r", false},
  };
  const std::string old = "@ECHO OFF\r\nPATH C:\\DOS\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.existing) + " / " + c.typed + " / " + c.answer);
    files::ScopedTempDir inner;
    WriteBytes(c.existing, old);
    keys.Type(c.typed);
    keys.Type("\r");
    keys.Type(c.answer);
    keys.shown.clear();
    SaveBatchFile(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    ASSERT_FALSE(keys.shown.empty());
    // The question, in the style of the composer's line-break question, offering N.
    const ui::Screen& asked = keys.shown.back();
    EXPECT_TRUE(checks::TextAt(asked, 6, 13, "\xC9" + std::string(26, '\xCD') + "\xBB", 15, 0));
    EXPECT_TRUE(checks::TextAt(asked, 7, 14, "File Exists. Replace It? ", 15, 0));
    EXPECT_TRUE(checks::TextAt(asked, 32, 14, "N", 0, 7));
    EXPECT_EQ(inner.Entries(), std::vector<std::string>{c.existing}) << "the file keeps its name";
    EXPECT_EQ(ReadBytes(c.existing), c.replaced ? BatchFile("$P$G") : old);
    EXPECT_TRUE(FrameIsBack());
    if (c.replaced) {
      EXPECT_TRUE(StatusLineIs("Saved " + Here() + "/" + c.existing, false));
    } else {
      EXPECT_TRUE(AreaIs(1, 25, 80, 25, 0xB1, 15, 1)) << "no status line after a no";
    }
  }
}

// The name part (after the last "/" or "\") must be a name DOS can use; the directory part is taken as
// typed, with "\" as the directory separator. A typed .BAT is the extension, in the case typed.
TEST_F(BatchFileTest, ThePathIsTheTypedNameAndBat) {
  std::filesystem::create_directory("sub");
  std::filesystem::create_directory("d");
  const struct {
    const char* typed;
    const char* path;
  } cases[] = {{"ABCDEFGH", "ABCDEFGH.BAT"}, {"sub\\x", "sub/x.BAT"}, {"sub/y", "sub/y.BAT"},
               {"x.bat", "x.bat"},           {"Z.Bat", "Z.Bat"},      {"a~b!_-@", "a~b!_-@.BAT"},
               {"(1)$%", "(1)$%.BAT"},       {"d\\Q.BAT", "d/Q.BAT"}};
  for (const auto& c : cases) {
    keys.Type(c.typed);
    keys.Type("\r");
    SaveBatchFile(tk, prompt);
    EXPECT_EQ(ReadBytes(c.path), BatchFile("$P$G")) << c.typed;
    EXPECT_TRUE(StatusLineIs("Saved " + Here() + "/" + c.path, false)) << c.typed;
  }
}

TEST_F(BatchFileTest, TheFieldBoxStandsAtColumns5To50WithAnEightCellField) {
  keys.Type("MYPROMPT\r");
  SaveBatchFile(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 9u);
  EXPECT_TRUE(FieldBoxIs(keys.shown.front(), 50, kNamePrompt, "", 8));
  EXPECT_TRUE(FieldBoxIs(keys.shown.back(), 50, kNamePrompt, "MYPROMPT", 8));
  EXPECT_TRUE(FrameIsBack());
}

TEST_F(BatchFileTest, ANinthCharacterCannotBeTyped) {
  keys.Type("ABCDEFGHI\r");
  SaveBatchFile(tk, prompt);
  EXPECT_EQ(keys.beeps, 1);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"ABCDEFGH.BAT"});
}

// A name that cannot be created, or none at all, or one with a DOS drive, or one DOS cannot use: the box
// with the reason on row 25 under it and after it, nothing created, the frame back, the prompt kept.
TEST_F(BatchFileTest, ANameThatCannotBeCreatedGivesTheErrorBoxAndTheReason) {
  std::filesystem::create_directory("sub");
  const std::string notForDos = " is not for DOS names: letters, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~";
  const struct {
    const char* typed;
    std::string reason;
  } cases[] = {
      {"nodir\\x", "No such file or directory: " + Here() + "/nodir/x.BAT"},
      {"", "Type a name of up to eight characters, such as MYPROMPT"},
      {"C:X", "A DOS drive has no place here: type a directory such as ~/dos/"},
      {"a:\\X", "A DOS drive has no place here: type a directory such as ~/dos/"},
      // Names DOS cannot use.
      {"a b", "DOS names have no blanks"},
      {"a.b", "DOS names have no dots: .BAT is added"},
      {"x.bat.b", "DOS names have no dots: .BAT is added"},
      {"con", "CON is a DOS device"},
      {"Lpt1.bat", "LPT1 is a DOS device"},
      {"sub/nul", "NUL is a DOS device"},
      {"clock$", "CLOCK$ is a DOS device"},
      {"a+b", "\"+\"" + notForDos},
      {"sub\\a*", "\"*\"" + notForDos},
      // An empty name part is the empty name.
      {"~/", "Type a name of up to eight characters, such as MYPROMPT"},
      {"sub/", "Type a name of up to eight characters, such as MYPROMPT"},
      {".BAT", "Type a name of up to eight characters, such as MYPROMPT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    keys.Type(c.typed);
    keys.Type("\r ");  // the name, and a key for the box
    keys.shown.clear();
    SaveBatchFile(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    ASSERT_FALSE(keys.shown.empty());
    EXPECT_TRUE(checks::TextAt(keys.shown.back(), 26, 7, "Illegal File Name. I/O Error.", 11, 4));
    EXPECT_TRUE(StatusLineIs(keys.shown.back(), c.reason, true));
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(StatusLineIs(c.reason, true));
    EXPECT_EQ(prompt.PromptText, "$P$G");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sub"});
    EXPECT_TRUE(dir.Entries("sub").empty());
  }
}

// Esc in the field cancels the save quietly: no file, no box, no line on row 25, the frame back.
TEST_F(BatchFileTest, EscInTheFieldCancelsTheSave) {
  for (const char* typed : {"\x1B", "MYPROMPT\x1B"}) {
    SCOPED_TRACE(typed);
    keys.Type(typed);
    keys.shown.clear();
    SaveBatchFile(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    EXPECT_EQ(keys.shown.size(), std::string(typed).size()) << "one screen a key, and no box";
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(AreaIs(1, 25, 80, 25, 0xB1, 15, 1));
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// A path that starts with ~/ starts in the home directory.
TEST_F(BatchFileTest, ATildeIsTheHomeDirectory) {
  std::filesystem::create_directory("home");
  const std::string home = Here() + "/home";
  const char* before = std::getenv("HOME");
  const std::string saved = before != nullptr ? before : "";
  ::setenv("HOME", home.c_str(), 1);
  keys.Type("~\\X\r");
  SaveBatchFile(tk, prompt);
  if (before != nullptr)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
  EXPECT_EQ(ReadBytes("home/X.BAT"), BatchFile("$P$G"));
  EXPECT_TRUE(StatusLineIs("Saved " + home + "/X.BAT", false));
}

TEST_F(BatchFileTest, AFailedCreateGivesTheBoxWhateverTheError) {
  for (int error : {ENOSPC, EIO, EROFS, EACCES, EBADF}) {
    SCOPED_TRACE(error);
    files::InstallCountedIo(files::Fault{Call::Open, 1, error});
    keys.Type("MYPROMPT\r ");
    keys.shown.clear();
    SaveBatchFile(tk, prompt);
    ASSERT_FALSE(keys.shown.empty());
    EXPECT_TRUE(checks::TextAt(keys.shown.back(), 26, 7, "Illegal File Name. I/O Error.", 11, 4));
    EXPECT_TRUE(
        StatusLineIs(keys.shown.back(), std::strerror(error) + (": " + Here()) + "/MYPROMPT.BAT", true));
    EXPECT_EQ(files::Calls(Call::Write), 0);
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// A failed write, flush, close or rename: the box with the host's reason and the path on row 25, the old
// file (or none) byte for byte as before, nothing left beside it, the prompt as it was.
TEST_F(BatchFileTest, AFailedWriteGivesTheBoxAndLeavesTheOldFileOrNone) {
  const std::string old = "@ECHO OFF\r\nPROMPT $N$G\r\n";
  const struct {
    files::Fault fault;
    const char* step;
  } cases[] = {
      {{Call::Write, 1, ENOSPC}, "the first write"},
      {{Call::Write, 2, EFBIG}, "the write at the end"},
      {{Call::Fsync, 1, EIO}, "the flush to disk"},
      {{Call::Close, 1, EDQUOT}, "the close"},
      {{Call::Rename, 1, EROFS}, "the rename"},
      {{Call::Fchmod, 1, EPERM}, "keeping the old file's mode"},
  };
  for (const auto& c : cases)
    for (const bool existed : {false, true}) {
      if (c.fault.call == Call::Fchmod && !existed) continue;  // a new file needs no mode of an old one
      SCOPED_TRACE(std::string(c.step) + (existed ? ", replacing" : ", a new name"));
      files::ScopedTempDir inner;
      if (existed) WriteBytes("MYPROMPT.BAT", old);
      prompt.PromptText = PromptOfLength(160);
      keys.Type(existed ? "MYPROMPT\rY " : "MYPROMPT\r ");
      keys.shown.clear();
      files::InstallCountedIo(c.fault);
      SaveBatchFile(tk, prompt);
      rt::ResetIo();
      EXPECT_EQ(keys.PendingEvents(), 0u);
      ASSERT_FALSE(keys.shown.empty());
      EXPECT_TRUE(checks::TextAt(keys.shown.back(), 26, 7, "Illegal File Name. I/O Error.", 11, 4));
      const std::string line = std::string(std::strerror(c.fault.error)) + ": " + Here() + "/MYPROMPT.BAT";
      EXPECT_TRUE(StatusLineIs(keys.shown.back(), line, true));
      EXPECT_TRUE(FrameIsBack());
      EXPECT_TRUE(StatusLineIs(line, true));
      EXPECT_EQ(prompt.PromptText, PromptOfLength(160));
      EXPECT_EQ(inner.Entries(),
                existed ? std::vector<std::string>{"MYPROMPT.BAT"} : std::vector<std::string>{});
      if (existed) {
        EXPECT_EQ(ReadBytes("MYPROMPT.BAT"), old);
      }
    }
}

// A name that is no regular file is refused with the box and why, and nothing waits: a FIFO would block an
// open for writing until something read it.
TEST_F(BatchFileTest, ANameThatIsNoRegularFileGetsTheBoxWithoutWaiting) {
  const struct {
    const char* what;
    void (*make)();
    const char* reason;
  } cases[] = {
      {"a FIFO", [] { ::mkfifo("ODD.BAT", 0644); }, "Not a regular file"},
      {"a link to a device", [] { std::filesystem::create_symlink("/dev/full", "ODD.BAT"); },
       "Not a regular file"},
      {"a directory", [] { std::filesystem::create_directory("ODD.BAT"); }, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::ScopedTempDir inner;
    c.make();
    keys.Type("ODD\rY ");  // the name is taken: replace it
    keys.shown.clear();
    SaveBatchFile(tk, prompt);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    ASSERT_FALSE(keys.shown.empty());
    EXPECT_TRUE(checks::TextAt(keys.shown.back(), 26, 7, "Illegal File Name. I/O Error.", 11, 4));
    EXPECT_TRUE(StatusLineIs(std::string(c.reason) + ": " + Here() + "/ODD.BAT", true));
    EXPECT_EQ(inner.Entries(), std::vector<std::string>{"ODD.BAT"});
  }
}

// A symbolic link keeps pointing at the file it names, which gets the four lines.
TEST_F(BatchFileTest, ALinkNamesTheFileThatIsReplaced) {
  std::filesystem::create_directory("dos");
  WriteBytes("dos/MYPROMPT.BAT", "old");
  std::filesystem::create_symlink("dos/MYPROMPT.BAT", "MYPROMPT.BAT");
  keys.Type("MYPROMPT\rY");
  SaveBatchFile(tk, prompt);
  EXPECT_TRUE(std::filesystem::is_symlink("MYPROMPT.BAT"));
  EXPECT_EQ(ReadBytes("dos/MYPROMPT.BAT"), BatchFile("$P$G"));
  EXPECT_TRUE(StatusLineIs("Saved " + Here() + "/MYPROMPT.BAT", false));
}

}  // namespace
