// The pair an earlier merge left: found where the lines end as DOS reads them, across the reader's blocks.
#include "output/earlier_prompt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "runtime/dos_path.h"
#include "runtime/file_faults.h"

namespace {

using files::WriteBytes;

const std::string kRem = "REM Placed here by Tavrin!";

// The pair found in the text, as [from, to) and its prompt line, or nothing.
std::optional<EarlierPrompt> Found(const std::string& text) {
  WriteBytes("F.BAT", text);
  std::optional<EarlierPrompt> found;
  EXPECT_EQ(FindEarlierPrompt("F.BAT", found), 0);
  return found;
}

TEST(FindEarlierPrompt, ThePairWhereverTheReadersBlocksEnd) {
  files::ScopedTempDir dir;
  for (std::size_t before = 4060; before <= 4100; ++before) {
    SCOPED_TRACE(before);
    // A line of padding ending so that the pair's line ends fall on every side of the 4096-byte block.
    const std::string padding = std::string(before - 2, 'x') + "\r\n";
    const std::string pair = kRem + "\r\nPROMPT $P$G\r\n";
    const std::optional<EarlierPrompt> found = Found(padding + pair + "ECHO\r\n");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->from, static_cast<std::int64_t>(padding.size()));
    EXPECT_EQ(found->to, static_cast<std::int64_t>(padding.size() + pair.size()));
    EXPECT_EQ(found->promptLine, "PROMPT $P$G");
  }
}

TEST(FindEarlierPrompt, LinesLongerThanTheReaderKeepsAndLineEndsOfEveryKind) {
  files::ScopedTempDir dir;
  const std::string longLine(5000, 'y');
  const struct {
    const char* what;
    std::string text;
    std::int64_t from, to;  // -1: none
  } cases[] = {
      {"after a line longer than the reader keeps", longLine + "\r\n" + kRem + "\r\nPROMPT $G\r\n", 5002,
       5002 + 28 + 11},
      {"a prompt line longer than the reader keeps", kRem + "\r\nPROMPT " + longLine + "\r\n", 0,
       28 + 7 + 5000 + 2},
      {"a REM line longer than its text is none", kRem + longLine + "\r\nPROMPT $G\r\n", -1, -1},
      {"LF line ends", "A\n" + kRem + "\nPROMPT $G\nB\n", 2, 2 + 27 + 10},
      {"CR line ends", kRem + "\rPROMPT $G\r", 0, 27 + 10},
      {"a CR LF split by nothing at the end", kRem + "\r\nPROMPT $G\r", 0, 28 + 10},
      {"no line end at the end", kRem + "\r\nPROMPT $G", 0, 28 + 9},
      {"the Ctrl-Z ends the text", kRem + "\r\nPROMPT $G\x1A\r\nmore", 0, 28 + 9},
      {"an empty file", "", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<EarlierPrompt> found = Found(c.text);
    if (c.from < 0) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->from, c.from);
    EXPECT_EQ(found->to, c.to);
  }
}

// The look for an earlier pair opens only a regular file, and without waiting; a failure gives the error.
TEST(FindEarlierPrompt, OnlyARegularFileIsReadAndAFailureIsItsError) {
  files::ScopedTempDir dir;
  ASSERT_EQ(::mkfifo("PIPE.BAT", 0644), 0);
  std::optional<EarlierPrompt> found;
  EXPECT_EQ(FindEarlierPrompt("PIPE.BAT", found), rt::kNotRegularFile);
  EXPECT_EQ(FindEarlierPrompt("NONE.BAT", found), ENOENT);
  WriteBytes("F.BAT", kRem + "\r\nPROMPT $G\r\n");
  files::InstallCountedIo(files::Fault{files::Call::Read, 1, EIO});
  EXPECT_EQ(FindEarlierPrompt("F.BAT", found), EIO);
  files::InstallCountedIo(files::Fault{files::Call::Close, 1, EIO});
  EXPECT_EQ(FindEarlierPrompt("F.BAT", found), EIO);
  rt::ResetIo();
  EXPECT_FALSE(found.has_value());
}

}  // namespace
