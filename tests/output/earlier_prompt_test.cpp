// The pair an earlier merge left, as the merge looks for it.
#include "output/earlier_prompt.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/file_faults.h"

namespace {

using files::WriteBytes;

// With its CR LF this line takes 28 bytes, the 28 in the offsets below. PROMPT $G and its line end
// add 11, so a pair that starts at offset 3 ends at 42.
const std::string kRem = "REM Placed here by Tavrin!";

TEST(FindEarlierPrompt, TheLastPairAndWhereItStands) {
  files::ScopedTempDir dir;
  // Far more than the 512 bytes kept of a line. Offsets must still count the bytes in the file, so
  // the REM line after it starts at 5000 + 2.
  const std::string longLine(5000, 'y');
  const struct {
    const char* what;
    std::string text;
    // The first byte of the REM line, and one past the prompt line with its line end. A Ctrl-Z
    // stays outside the pair, so that row ends at 28 + 9 = 37.
    std::int64_t from, to;  // -1: none
    std::string promptLine;
  } cases[] = {
      {"one pair", "A\r\n" + kRem + "\r\nPROMPT $G\r\nB\r\n", 3, 3 + 28 + 11, "PROMPT $G"},
      {"the last of two", kRem + "\r\nPROMPT $N\r\n" + kRem + "\r\nprompt $G\r\n", 39, 39 + 39, "prompt $G"},
      {"after a line longer than the reader keeps", longLine + "\r\n" + kRem + "\r\nPROMPT $G\r\n", 5002,
       5002 + 28 + 11, "PROMPT $G"},
      {"a prompt line longer than the reader keeps: its first 512 bytes",
       kRem + "\r\nPROMPT " + longLine + "\r\n", 0, 28 + 7 + 5000 + 2, "PROMPT " + longLine.substr(0, 505)},
      {"a REM line with more after its text is none", kRem + " x\r\nPROMPT $G\r\n", -1, -1, ""},
      {"a line that sets no prompt after it is none", kRem + "\r\nPROMPT /?\r\n", -1, -1, ""},
      {"the Ctrl-Z ends the prompt line", kRem + "\r\nPROMPT $G\x1A\r\nmore", 0, 28 + 9, "PROMPT $G"},
      {"an empty file", "", -1, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("F.BAT", c.text);
    std::optional<EarlierPrompt> found;
    ASSERT_EQ(FindEarlierPrompt("F.BAT", found), 0);
    if (c.from < 0) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->from, c.from);
    EXPECT_EQ(found->to, c.to);
    EXPECT_EQ(found->promptLine, c.promptLine);
  }
}

// A failure gives the host's error and no pair.
TEST(FindEarlierPrompt, AFailureIsItsErrorAndNoPair) {
  files::ScopedTempDir dir;
  WriteBytes("F.BAT", kRem + "\r\nPROMPT $G\r\n");
  std::optional<EarlierPrompt> found;
  EXPECT_EQ(FindEarlierPrompt("NONE.BAT", found), ENOENT);
  for (const files::Call call : {files::Call::Read, files::Call::Close}) {
    files::InstallCountedIo(files::Fault{call, 1, EIO});
    // The file holds a whole pair, so a failing close must hold back a result that the reads alone
    // would have given.
    EXPECT_EQ(FindEarlierPrompt("F.BAT", found), EIO);
    rt::ResetIo();
    EXPECT_FALSE(found.has_value());
  }
}

}  // namespace
