// The lines of a DOS text as DOS reads a batch file, with where each stands, across the host reads.
#include "runtime/dos_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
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

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

// The lines of the file at the path, which must read without an error.
std::vector<Line> LinesIn(const std::string& path, std::size_t maxLength = 16) {
  std::vector<Line> lines;
  EXPECT_EQ(rt::ForEachDosLine(path, maxLength,
                               [&](const rt::DosLine& line) {
                                 lines.push_back({std::string(line.text), line.start, line.end});
                               }),
            0);
  return lines;
}

std::vector<Line> LinesOf(const std::string& text, std::size_t maxLength = 16) {
  WriteBytes("F.BAT", text);
  return LinesIn("F.BAT", maxLength);
}

struct LineCase {
  const char* what;
  std::string text;
  std::vector<Line> lines;
};

// The lines each text gives at a length of 16.
std::vector<LineCase> LineCases() {
  const std::string x16(16, 'x');
  std::vector<Line> hundred;
  for (std::int64_t i = 0; i < 100; ++i) hundred.push_back({"ab", 3 * i, 3 * i + 3});
  return {
      {"CR LF", "ab\r\ncd\r\n", {{"ab", 0, 4}, {"cd", 4, 8}}},
      {"LF alone", "ab\ncd\n", {{"ab", 0, 3}, {"cd", 3, 6}}},
      {"CR alone", "ab\rcd\r", {{"ab", 0, 3}, {"cd", 3, 6}}},
      {"LF CR is two line ends", "ab\n\rcd", {{"ab", 0, 3}, {"", 3, 4}, {"cd", 4, 6}}},
      {"CR CR LF: an empty line between", "a\r\r\nb", {{"a", 0, 2}, {"", 2, 4}, {"b", 4, 5}}},
      {"LF after CR LF: an empty line", "a\r\n\nb\r\n", {{"a", 0, 3}, {"", 3, 4}, {"b", 4, 7}}},
      {"LF before CR LF: an empty line", "a\n\r\nb", {{"a", 0, 2}, {"", 2, 4}, {"b", 4, 5}}},
      {"a hundred LF lines", Repeat("ab\n", 100), hundred},
      {"empty lines", "\r\n\r\nx", {{"", 0, 2}, {"", 2, 4}, {"x", 4, 5}}},
      {"a last line without its line end", "ab\r\ncd", {{"ab", 0, 4}, {"cd", 4, 6}}},
      {"a CR at the very end", "ab\r", {{"ab", 0, 3}}},
      {"the first Ctrl-Z ends the text, and its line",
       "ab\r\ncd\x1A\r\nef\r\n",
       {{"ab", 0, 4}, {"cd", 4, 6}}},
      {"a Ctrl-Z after a line end ends no more lines", "ab\r\n\x1A", {{"ab", 0, 4}}},
      {"a Ctrl-Z first: no lines",
       "\x1A"
       "abc\r\n",
       {}},
      {"a Ctrl-Z between CR and LF", "ab\r\x1A\ncd\r\n", {{"ab", 0, 3}}},
      {"a line of exactly the length", x16 + "\r\nz", {{x16, 0, 18}, {"z", 18, 19}}},
      {"a long line: its first bytes", std::string(40, 'x') + "\r\nz\r\n", {{x16, 0, 42}, {"z", 42, 45}}},
      {"a long line ended by LF", std::string(40, 'x') + "\nz\n", {{x16, 0, 41}, {"z", 41, 43}}},
      {"a long line without a line end", std::string(40, 'x'), {{x16, 0, 40}}},
      {"a long line ended by a Ctrl-Z in its skipped part",
       std::string(20, 'x') + "\x1A"
                              "z\r\n",
       {{x16, 0, 20}}},
      {"a very long line, skipped across many reads",
       std::string(100000, 'x') + "\r\nnext\r\n",
       {{x16, 0, 100002}, {"next", 100002, 100008}}},
      {"control and high bytes are kept",
       "\x07\x08\t\x1B[2J\xE1\xFF\r\n",
       {{"\x07\x08\t\x1B[2J\xE1\xFF", 0, 11}}},
      {"an empty file", "", {}},
  };
}

TEST(ForEachDosLine, LinesAsDosReadsThem) {
  files::ScopedTempDir dir;
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LinesOf(c.text), c.lines);
  }
}

// The same lines whatever number of bytes each host read returns.
std::size_t readLimit = 1;
ssize_t ShortRead(int fd, void* buffer, size_t count) {
  return ::read(fd, buffer, std::min(count, readLimit));
}

TEST(ForEachDosLine, LinesAsDosReadsThemWithShortReads) {
  files::ScopedTempDir dir;
  for (const std::size_t limit : {1u, 2u, 7u}) {
    readLimit = limit;
    rt::Io().read = ShortRead;
    for (const LineCase& c : LineCases()) {
      SCOPED_TRACE(::testing::Message() << c.what << ", reads of " << limit);
      EXPECT_EQ(LinesOf(c.text), c.lines);
    }
  }
  rt::ResetIo();
}

// Each caller keeps the length it needs (a PROMPT line of the program's is 169 bytes, a boot file line up to
// 512); the rest of a line past it is skipped, and the next line comes whole.
TEST(ForEachDosLine, TheCallersLength) {
  files::ScopedTempDir dir;
  const std::string p169 = "PROMPT $ " + std::string(160, 'p');
  const std::string text = p169 + "\r\n" + std::string(600, 'q') + "\r\nnext\r\n";
  EXPECT_EQ(LinesOf(text, 512),
            (std::vector<Line>{{p169, 0, 171}, {std::string(512, 'q'), 171, 773}, {"next", 773, 779}}));
  EXPECT_EQ(LinesOf(text, 3), (std::vector<Line>{{"PRO", 0, 171}, {"qqq", 171, 773}, {"nex", 773, 779}}));
}

// A CR LF split between two of the host reads is one line end.
TEST(ForEachDosLine, ALineEndSplitBetweenTwoReadsIsOne) {
  files::ScopedTempDir dir;
  for (std::size_t first = rt::kDosLinesReadSize - 6; first <= rt::kDosLinesReadSize + 4; ++first) {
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

// A name that differs only in case is found (here in a directory named as it is); the exact name first.
TEST(ForEachDosLine, OpensTheNameCaseBlindTheExactOneFirst) {
  files::ScopedTempDir dir;
  WriteBytes("tavrin!.doc", "lower\r\n");
  std::filesystem::create_directory("Sub");
  WriteBytes("Sub/Help.Txt", "nested\r\n");
  EXPECT_EQ(LinesIn("TAVRIN!.DOC"), (std::vector<Line>{{"lower", 0, 7}}));
  EXPECT_EQ(LinesIn("Sub/HELP.TXT"), (std::vector<Line>{{"nested", 0, 8}}));
  WriteBytes("TAVRIN!.DOC", "exact\r\n");
  EXPECT_EQ(LinesIn("TAVRIN!.DOC"), (std::vector<Line>{{"exact", 0, 7}}));
}

// The descriptors this process has open.
std::ptrdiff_t OpenDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

// Only a regular file is opened, without waiting; a failed open, read or close is the host's error. A file
// that does not open gives no line, and no descriptor stays open either way.
TEST(ForEachDosLine, AFailureIsTheHostsError) {
  files::ScopedTempDir dir;
  ASSERT_EQ(::mkfifo("PIPE.BAT", 0644), 0);
  std::filesystem::create_directory("DIR.BAT");
  WriteBytes("f.bat", "PROMPT x\r\n");
  WriteBytes("LONG.BAT", std::string(rt::kDosLinesReadSize + 5000, 'a') + "\r\nz\r\n");
  const std::ptrdiff_t open = OpenDescriptors();
  int lines = 0;
  const auto count = [&lines](const rt::DosLine&) { ++lines; };

  const struct {
    const char* path;
    int error;
  } opens[] = {{"NONE.BAT", ENOENT},
               {"NODIR/NONE.BAT", ENOENT},
               {"DIR.BAT", rt::kNotRegularFile},
               {"PIPE.BAT", rt::kNotRegularFile},
               {"/dev/null", rt::kNotRegularFile},
               {"/dev/zero", rt::kNotRegularFile}};
  for (const auto& c : opens) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(rt::ForEachDosLine(c.path, 8, count), c.error);
    EXPECT_EQ(OpenDescriptors(), open);
  }
  EXPECT_EQ(lines, 0);

  const struct {
    files::Fault fault;
    const char* path;
  } faults[] = {
      {{files::Call::Open, 1, EACCES}, "f.bat"},
      {{files::Call::Fstat, 1, EIO}, "f.bat"},
      {{files::Call::Read, 1, EIO}, "f.bat"},
      {{files::Call::Read, 2, EIO}, "LONG.BAT"},  // partway through a long line
      {{files::Call::Close, 1, EIO}, "f.bat"},
  };
  for (const auto& c : faults) {
    SCOPED_TRACE(::testing::Message() << files::CallName(c.fault.call) << " " << c.fault.nth);
    files::InstallCountedIo(c.fault);
    EXPECT_EQ(rt::ForEachDosLine(c.path, 8, count), c.fault.error);
    rt::ResetIo();
    EXPECT_EQ(OpenDescriptors(), open);
  }

  // A read cut short by a signal is made again.
  files::InstallCountedIo(files::Fault{files::Call::Read, 1, EINTR});
  EXPECT_EQ(LinesIn("f.bat", 8), (std::vector<Line>{{"PROMPT x", 0, 10}}));
  rt::ResetIo();
  EXPECT_EQ(OpenDescriptors(), open);
}

}  // namespace
