#include "output/batch_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "output_fixture.h"

namespace {

using files::Call;
using files::ReadBytes;
using files::WriteBytes;
using output_tests::FieldBoxIs;
using output_tests::FrameIsBack;
using output_tests::PromptOfLength;

constexpr std::string_view kNamePrompt = "Filename for Tavrin! file (.BAT) \xFE> ";

std::string BatchFile(const std::string& prompt) {
  return "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\nPROMPT " + prompt + "\r\n";
}

class BatchFileTest : public output_tests::OutputTest {};

TEST_F(BatchFileTest, TheFileHoldsTheFourLinesByteForByte) {
  const struct { std::size_t promptLength, fileSize; } cases[] = {{1, 57}, {4, 60}, {72, 128}, {160, 216}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.promptLength);
    PromptText = PromptOfLength(c.promptLength);
    keys.Type("MYPROMPT\r");
    SaveBatchFile();
    const std::string bytes = ReadBytes("MYPROMPT.BAT");
    EXPECT_EQ(bytes, BatchFile(PromptText));
    EXPECT_EQ(bytes.size(), c.fileSize);
    EXPECT_EQ(bytes.find('\x1A'), std::string::npos);
  }
}

TEST_F(BatchFileTest, AnExistingFileIsOverwrittenWithoutAQuestion) {
  WriteBytes("MYPROMPT.BAT", std::string(700, 'o'));
  keys.Type("MYPROMPT\r");  // no key left for a question: asking one would fail the test
  SaveBatchFile();
  EXPECT_EQ(ReadBytes("MYPROMPT.BAT"), BatchFile("$P$G"));
  EXPECT_EQ(keys.beeps, 0);
}

// The name is passed on as typed, with "\" as the directory separator.
TEST_F(BatchFileTest, ThePathIsTheTypedNameAndBat) {
  std::filesystem::create_directory("sub");
  const struct {
    const char* typed;
    const char* path;
  } cases[] = {{"ABCDEFGH", "ABCDEFGH.BAT"}, {"my p-1", "my p-1.BAT"}, {"sub\\x", "sub/x.BAT"}};
  for (const auto& c : cases) {
    keys.Type(c.typed);
    keys.Type("\r");
    SaveBatchFile();
    EXPECT_EQ(ReadBytes(c.path), BatchFile("$P$G")) << c.typed;
  }
}

TEST_F(BatchFileTest, TheFieldBoxStandsAtColumns5To50WithAnEightCellField) {
  keys.Type("MYPROMPT\r");
  SaveBatchFile();
  ASSERT_EQ(keys.shown.size(), 9u);
  EXPECT_TRUE(FieldBoxIs(keys.shown.front(), 50, kNamePrompt, "", 8));
  EXPECT_TRUE(FieldBoxIs(keys.shown.back(), 50, kNamePrompt, "MYPROMPT", 8));
  EXPECT_TRUE(FrameIsBack());
}

TEST_F(BatchFileTest, ANinthCharacterCannotBeTyped) {
  keys.Type("ABCDEFGHI\r");
  SaveBatchFile();
  EXPECT_EQ(keys.beeps, 1);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"ABCDEFGH.BAT"});
}

// A name that cannot be created, or none at all: the box, nothing created, the frame back, the prompt kept.
TEST_F(BatchFileTest, ANameThatCannotBeCreatedGivesTheErrorBox) {
  const char* const typed[] = {"nodir\\x\r", "\r", "\x1B", "X\x1B"};
  for (const char* keysTyped : typed) {
    SCOPED_TRACE(keysTyped);
    keys.Type(keysTyped);
    keys.Type(" ");  // for the box
    keys.shown.clear();
    SaveBatchFile();
    EXPECT_EQ(keys.PendingEvents(), 0u);
    ASSERT_FALSE(keys.shown.empty());
    EXPECT_TRUE(checks::TextAt(keys.shown.back(), 26, 7, "Illegal File Name. I/O Error.", 11, 4));
    EXPECT_TRUE(FrameIsBack());
    EXPECT_EQ(PromptText, "$P$G");
    EXPECT_TRUE(dir.Entries().empty());
  }
}

TEST_F(BatchFileTest, AFailedCreateGivesTheBoxWhateverTheError) {
  for (int error : {ENOSPC, EIO, EROFS, EACCES, EBADF}) {
    SCOPED_TRACE(error);
    files::InstallCountedIo(files::Fault{Call::Open, 1, error});
    keys.Type("MYPROMPT\r ");
    keys.shown.clear();
    SaveBatchFile();
    ASSERT_FALSE(keys.shown.empty());
    EXPECT_TRUE(checks::TextAt(keys.shown.back(), 26, 7, "Illegal File Name. I/O Error.", 11, 4));
    EXPECT_EQ(files::Calls(Call::Write), 0);
    EXPECT_TRUE(FrameIsBack());
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// After a successful create, a failed write or close ends the program with the report; the write shows
// during the fourth line when the four lines fill the 128-byte buffer, else at the close.
TEST_F(BatchFileTest, AFailureAfterTheCreateEndsTheProgramWithTheReport) {
  const struct {
    files::Fault fault;
    std::size_t promptLength;
    int exitCode;
    const char* report;
    std::size_t onDisk;  // bytes of the file that reached the disk
  } cases[] = {
      {{Call::Write, 1, ENOSPC}, 71, 101, "Runtime error 101 at 1000:0400\\.\r\n", 0},
      {{Call::Write, 1, ENOSPC}, 72, 101, "Runtime error 101 at 1000:0100\\.\r\n", 0},
      {{Call::Write, 2, ENOSPC}, 160, 101, "Runtime error 101 at 1000:0400\\.\r\n", 128},
      {{Call::Write, 1, ENOSPC, true}, 4, 101, "Runtime error 101 at 1000:0400\\.\r\n", 30},
      {{Call::Write, 1, EIO}, 4, 162, "Runtime error 162 at 1000:0400\\.\r\n", 0},
      {{Call::Write, 1, EROFS}, 100, 150, "Runtime error 150 at 1000:0100\\.\r\n", 0},
      {{Call::Write, 1, EACCES}, 4, 13, "Runtime error 013 at 1000:0400\\.\r\n", 0},
      {{Call::Write, 1, EBADF}, 4, 9, "Runtime error 009 at 1000:0400\\.\r\n", 0},
      {{Call::Close, 1, ENOSPC}, 4, 101, "Runtime error 101 at 1000:0400\\.\r\n", 60},
      {{Call::Close, 1, EIO}, 4, 162, "Runtime error 162 at 1000:0400\\.\r\n", 60},
      {{Call::Close, 1, EROFS}, 4, 150, "Runtime error 150 at 1000:0400\\.\r\n", 60},
      {{Call::Close, 1, EACCES}, 4, 13, "Runtime error 013 at 1000:0400\\.\r\n", 60},
      {{Call::Close, 1, EBADF}, 160, 9, "Runtime error 009 at 1000:0400\\.\r\n", 216},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(files::CallName(c.fault.call)) + " #" + std::to_string(c.fault.nth) + " errno " +
                 std::to_string(c.fault.error) + " prompt " + std::to_string(c.promptLength));
    PromptText = PromptOfLength(c.promptLength);
    keys.Type("MYPROMPT\r");
    EXPECT_EXIT(files::WithStdoutOnStderr([&] {
                  files::InstallCountedIo(c.fault);
                  SaveBatchFile();
                }),
                ::testing::ExitedWithCode(c.exitCode), c.report);
    EXPECT_EQ(ReadBytes("MYPROMPT.BAT"), BatchFile(PromptText).substr(0, c.onDisk));
  }
}

// The whole way from the write to the report, on a real device that is always full.
TEST_F(BatchFileTest, ANameLinkedToDevFullEndsTheProgramWithRunTimeError101) {
  ASSERT_EQ(::symlink("/dev/full", "FULL.BAT"), 0);
  keys.Type("FULL\r");
  EXPECT_EXIT(files::WithStdoutOnStderr([] { SaveBatchFile(); }), ::testing::ExitedWithCode(101),
              "Runtime error 101 at 1000:0400\\.\r\n");
}

}  // namespace
