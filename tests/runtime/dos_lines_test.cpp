// The lines of a DOS text as DOS reads a batch file, with where each stands, across the reader's blocks.
#include "runtime/dos_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runtime/dos_path.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"

namespace {

using files::WriteBytes;

struct Line {
  std::string text;
  std::int64_t start, end;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* out) {
  *out << ::testing::PrintToString(line.text) << " [" << line.start << ", " << line.end << ")";
}

std::vector<Line> LinesOf(const std::string& text, std::size_t maxLength = 16) {
  WriteBytes("F.BAT", text);
  std::vector<Line> lines;
  EXPECT_EQ(rt::ForEachDosLine("F.BAT", maxLength,
                               [&](const rt::DosLine& line) {
                                 lines.push_back({std::string(line.text), line.start, line.end});
                               }),
            0);
  return lines;
}

TEST(ForEachDosLine, LinesAsDosReadsThem) {
  files::ScopedTempDir dir;
  const struct {
    const char* what;
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {{"ab", 0, 4}, {"cd", 4, 8}}},
      {"LF alone", "ab\ncd\n", {{"ab", 0, 3}, {"cd", 3, 6}}},
      {"CR alone", "ab\rcd\r", {{"ab", 0, 3}, {"cd", 3, 6}}},
      {"LF CR is two line ends", "ab\n\rcd", {{"ab", 0, 3}, {"", 3, 4}, {"cd", 4, 6}}},
      {"empty lines", "\r\n\r\nx", {{"", 0, 2}, {"", 2, 4}, {"x", 4, 5}}},
      {"a last line without its line end", "ab\r\ncd", {{"ab", 0, 4}, {"cd", 4, 6}}},
      {"a CR at the very end", "ab\r", {{"ab", 0, 3}}},
      {"the first Ctrl-Z ends the text, and its line",
       "ab\r\ncd\x1A\r\nef\r\n",
       {{"ab", 0, 4}, {"cd", 4, 6}}},
      {"a Ctrl-Z after a line end ends no more lines", "ab\r\n\x1A", {{"ab", 0, 4}}},
      {"a long line: its first bytes",
       std::string(40, 'x') + "\r\nz\r\n",
       {{std::string(16, 'x'), 0, 42}, {"z", 42, 45}}},
      {"an empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LinesOf(c.text), c.lines);
  }
}

// A CR LF split between two of the reader's 4096-byte blocks is one line end.
TEST(ForEachDosLine, ALineEndSplitBetweenTwoReadsIsOne) {
  files::ScopedTempDir dir;
  for (std::size_t first = 4090; first <= 4100; ++first) {
    SCOPED_TRACE(first);
    const std::string text = std::string(first - 2, 'x') + "\r\nPROMPT\r\n";
    const std::vector<Line> lines = LinesOf(text, 8);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line{"xxxxxxxx", 0, static_cast<std::int64_t>(first)}));
    EXPECT_EQ(lines[1],
              (Line{"PROMPT", static_cast<std::int64_t>(first), static_cast<std::int64_t>(first + 8)}));
  }
}

// Through a descriptor: from where it stands, and where the text ends.
TEST(ForEachDosLine, TheLogicalEnd) {
  files::ScopedTempDir dir;
  WriteBytes("F.BAT", "ab\r\ncd\x1Atail");
  const int fd = ::open("F.BAT", O_RDONLY);
  ASSERT_GE(fd, 0);
  std::int64_t end = -1;
  int count = 0;
  EXPECT_EQ(rt::ForEachDosLine(
                fd, 8, [&](const rt::DosLine&) { ++count; }, &end),
            0);
  ::close(fd);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(end, 6);
}

// Only a regular file is opened, without waiting; a failed open, read or close is the host's error.
TEST(ForEachDosLine, AFailureIsTheHostsError) {
  files::ScopedTempDir dir;
  ASSERT_EQ(::mkfifo("PIPE.BAT", 0644), 0);
  const auto none = [](const rt::DosLine&) {};
  EXPECT_EQ(rt::ForEachDosLine("PIPE.BAT", 8, none), rt::kNotRegularFile);
  EXPECT_EQ(rt::ForEachDosLine("NONE.BAT", 8, none), ENOENT);
  WriteBytes("f.bat", "PROMPT x\r\n");
  EXPECT_EQ(rt::ForEachDosLine("F.BAT", 8, none), 0) << "found case-blind";
  for (const files::Fault& fault :
       {files::Fault{files::Call::Open, 1, EACCES}, files::Fault{files::Call::Fstat, 1, EIO},
        files::Fault{files::Call::Read, 1, EIO}, files::Fault{files::Call::Close, 1, EIO}}) {
    SCOPED_TRACE(files::CallName(fault.call));
    files::InstallCountedIo(fault);
    EXPECT_EQ(rt::ForEachDosLine("f.bat", 8, none), fault.error);
    rt::ResetIo();
  }
}

}  // namespace
