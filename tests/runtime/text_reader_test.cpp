#include "runtime/text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/dos_path.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"

namespace {

namespace fs = std::filesystem;
using files::Call;
using files::Fault;
using files::WriteBytes;
using ::testing::ExitedWithCode;
using Lines = std::vector<std::string>;

// Each test in a fresh current directory of its own, with the real host calls.
class TextReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetIo(); }
  void TearDown() override { rt::ResetIo(); }

  // Every line of the file, asking for the end of the text twice before each read (the test consumes
  // nothing, so asking again must not change what follows).
  static Lines ReadAll(const std::string& bytes) {
    WriteBytes("TEXT.TXT", bytes);
    rt::TextReader reader;
    EXPECT_EQ(reader.Open("TEXT.TXT"), 0);
    Lines lines;
    std::string line;
    while (!reader.AtEndOfText() && !reader.AtEndOfText()) {
      reader.ReadLine(line);
      lines.push_back(line);
    }
    reader.Close();
    return lines;
  }

  files::ScopedTempDir dir_;
};

struct LineCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string s;
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

std::vector<LineCase> LineCases() {
  const std::string a160(160, 'a'), a200(200, 'a');
  // Lines of 159 characters with CR LF (three at a buffer of 512 bytes), then a shorter one (28 there) that
  // puts its CR in the last byte of the first buffer fill and its LF in the first byte of the next.
  const std::string l159(159, 'x');
  const std::string tail((rt::kReaderBufferSize - 1) % 161, 'y');
  Lines acrossFill((rt::kReaderBufferSize - 1) / 161, l159);
  acrossFill.insert(acrossFill.end(), {tail, "z"});
  return {
      {"empty file", "", {}},
      {"ctrl-z first",
       "\x1A"
       "abc\r\n",
       {}},
      {"cr lf lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"last line without line end", "one\r\ntwo", {"one", "two"}},
      {"cr only lines", "one\rtwo\rthree\r", {"one", "two", "three"}},
      {"empty lines take a line each", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"cr cr lf: an empty line between", "a\r\r\nb", {"a", "", "b"}},
      {"lf only lines, as an editor of this host writes them", "one\ntwo\nthree", {"one", "two", "three"}},
      {"lf after cr lf: an empty line", "a\r\n\nb\r\n", {"a", "", "b"}},
      {"lf before cr lf: an empty line", "a\n\r\nb", {"a", "", "b"}},
      {"lf cr: two line ends", "a\n\rb", {"a", "", "b"}},
      {"a hundred lf lines", Repeat("ab\n", 100), Lines(100, "ab")},
      {"long line ended by lf, rest skipped", a200 + "\nz\n", {a160, "z"}},
      {"ctrl-z mid-line ends the text",
       "ab\x1A"
       "cd\r\nef\r\n",
       {"ab"}},
      {"ctrl-z right after a line end",
       "ab\r\n\x1A"
       "cd\r\n",
       {"ab"}},
      {"ctrl-z between cr and lf", "ab\r\x1A\ncd\r\n", {"ab"}},
      {"line of exactly 160", a160 + "\r\nz", {a160, "z"}},
      {"line of 200 cut to 160, rest skipped", a200 + "\r\nz\r\n", {a160, "z"}},
      {"long line ended by ctrl-z in its skipped part",
       std::string(165, 'a') + "\x1A"
                               "z\r\n",
       {a160}},
      {"long line without a line end", a200, {a160}},
      {"very long line skipped through the buffer",
       std::string(100000, 'q') + "\r\nnext\r\n",
       {std::string(160, 'q'), "next"}},
      {"cr and lf on either side of a buffer fill",
       Repeat(l159 + "\r\n", (rt::kReaderBufferSize - 1) / 161) + tail + "\r\nz", acrossFill},
      {"control and high bytes are kept", "\x07\x08\t\x1B[2J\xE1\xFF\r\n", {"\x07\x08\t\x1B[2J\xE1\xFF"}},
  };
}

TEST_F(TextReaderTest, LinesFollowTheLineRules) {
  for (const LineCase& c : LineCases()) EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.name;
}

// The same rules must hold whatever number of bytes each host read returns.
std::size_t readLimit = 1;
ssize_t ShortRead(int fd, void* buffer, size_t count) {
  return ::read(fd, buffer, std::min(count, readLimit));
}

TEST_F(TextReaderTest, LinesFollowTheLineRulesWithShortReads) {
  for (std::size_t limit : {1u, 2u, 7u}) {
    readLimit = limit;
    rt::Io().read = ShortRead;
    for (const LineCase& c : LineCases())
      EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.name << ", reads of " << limit;
  }
}

// A reader that needs longer lines (a PROMPT line, a CONFIG.SYS line) asks for them; the rest of a line past
// that length is still skipped, and the next line comes whole.
TEST_F(TextReaderTest, ALineLengthOfTheCallersOwn) {
  const std::string p169 = "PROMPT $ " + std::string(160, 'p');
  WriteBytes("LONG.BAT", p169 + "\r\n" + std::string(600, 'q') + "\r\nnext\r\n");
  rt::TextReader reader;
  ASSERT_EQ(reader.Open("LONG.BAT"), 0);
  std::string line;
  reader.ReadLine(line, 512);
  EXPECT_EQ(line, p169);
  reader.ReadLine(line, 512);
  EXPECT_EQ(line, std::string(512, 'q'));
  reader.ReadLine(line, 3);
  EXPECT_EQ(line, "nex");
  EXPECT_TRUE(reader.AtEndOfText());
  reader.Close();
}

TEST_F(TextReaderTest, OpenFindsANameThatDiffersOnlyInCase) {
  WriteBytes("tavrin!.doc", "lower\r\n");
  fs::create_directory("Sub");
  WriteBytes("Sub/Help.Txt", "nested\r\n");
  rt::TextReader reader;
  std::string line;

  ASSERT_EQ(reader.Open("TAVRIN!.DOC"), 0);
  reader.ReadLine(line);
  EXPECT_EQ(line, "lower");
  reader.Close();

  ASSERT_EQ(reader.Open("Sub/HELP.TXT"), 0);
  reader.ReadLine(line);
  EXPECT_EQ(line, "nested");
  reader.Close();
}

TEST_F(TextReaderTest, OpenPrefersTheExactName) {
  WriteBytes("tavrin!.doc", "lower\r\n");
  WriteBytes("TAVRIN!.DOC", "exact\r\n");
  rt::TextReader reader;
  std::string line;
  ASSERT_EQ(reader.Open("TAVRIN!.DOC"), 0);
  reader.ReadLine(line);
  EXPECT_EQ(line, "exact");
  reader.Close();
}

TEST_F(TextReaderTest, FailedOpensGiveTheirErrorAndLeaveNothingOpen) {
  rt::TextReader reader;
  EXPECT_EQ(reader.Open("NONE.TXT"), ENOENT);
  EXPECT_EQ(reader.Open("NODIR/NONE.TXT"), ENOENT);

  // A directory opens on the host, but is no file to read, as on DOS; nor are a FIFO (whose open would wait
  // for a writer) and a device.
  fs::create_directory("TAVRIN!.DOC");
  ASSERT_EQ(::mkfifo("PIPE.DOC", 0600), 0);
  for (const char* name : {"TAVRIN!.DOC", "PIPE.DOC", "/dev/null", "/dev/zero"}) {
    EXPECT_EQ(reader.Open(name), rt::kNotRegularFile) << name;
    EXPECT_FALSE(reader.IsOpen());
  }

  WriteBytes("LOCKED.TXT", "x\r\n");
  files::InstallCountedIo(Fault{Call::Open, 1, EACCES});
  EXPECT_EQ(reader.Open("LOCKED.TXT"), EACCES);
  EXPECT_FALSE(reader.IsOpen());
  reader.Close();  // closing a reader that never opened does nothing
}

// A reader owns its file: leaving its scope closes it, a move hands the file and the place in it on, and
// an open on a reader that is open closes the old file first.
TEST_F(TextReaderTest, AReaderClosesItsFileItselfAndMovesItOn) {
  WriteBytes("TEXT.TXT", "one\r\ntwo\r\nthree\r\n");
  files::InstallCountedIo();
  const auto opens = [] { return files::callCounts[static_cast<int>(Call::Open)]; };
  const auto closes = [] { return files::callCounts[static_cast<int>(Call::Close)]; };
  std::string line;
  {
    rt::TextReader reader;
    ASSERT_EQ(reader.Open("TEXT.TXT"), 0);
    reader.ReadLine(line);
    rt::TextReader moved = std::move(reader);
    EXPECT_FALSE(reader.IsOpen());
    ASSERT_TRUE(moved.IsOpen());
    moved.ReadLine(line);
    EXPECT_EQ(line, "two");
    rt::TextReader other;
    ASSERT_EQ(other.Open("TEXT.TXT"), 0);
    other = std::move(moved);  // other's own file is closed, and it reads on where moved was
    EXPECT_EQ(closes(), 1);
    other.ReadLine(line);
    EXPECT_EQ(line, "three");
    ASSERT_EQ(other.Open("TEXT.TXT"), 0);  // open again: the file in hand is closed first
    EXPECT_EQ(closes(), 2);
    other.ReadLine(line);
    EXPECT_EQ(line, "one");
  }
  EXPECT_EQ(opens(), 3);
  EXPECT_EQ(closes(), opens()) << "a reader left its file open";
}

// Opens a file, plans the fault, runs the action and checks (in the death test) the report and exit code.
void OpenThenFail(const std::string& bytes, Fault fault, void (*action)(rt::TextReader&)) {
  files::WithStdoutOnStderr([&] {
    WriteBytes("TEXT.TXT", bytes);
    rt::TextReader reader;
    if (reader.Open("TEXT.TXT") != 0) std::_Exit(0);
    files::InstallCountedIo(fault);
    action(reader);
    std::_Exit(0);
  });
}

void TestEnd(rt::TextReader& r) {
  r.AtEndOfText();
}
void ReadOneLine(rt::TextReader& r) {
  std::string line;
  r.ReadLine(line);
}
void CloseReader(rt::TextReader& r) {
  r.Close();
}

TEST_F(TextReaderTest, ErrorsAfterTheOpenEndTheProgramWithTheReport) {
  EXPECT_EXIT(OpenThenFail("a\r\n", Fault{Call::Read, 1, EIO}, TestEnd), ExitedWithCode(162),
              "Runtime error 162 at 1000:0300\\.\r\n");
  EXPECT_EXIT(OpenThenFail("a\r\n", Fault{Call::Read, 1, EIO}, ReadOneLine), ExitedWithCode(162),
              "Runtime error 162 at 1000:0200\\.\r\n");
  EXPECT_EXIT(OpenThenFail("a\r\n", Fault{Call::Close, 1, EBADF}, CloseReader), ExitedWithCode(EBADF),
              "Runtime error 009 at 1000:0400\\.\r\n");
  // A read that fails partway through a long line, after the first buffer fill, is reported too.
  EXPECT_EXIT(OpenThenFail(std::string(rt::kReaderBufferSize + 5000, 'a') + "\r\n", Fault{Call::Read, 2, EIO},
                           ReadOneLine),
              ExitedWithCode(162), "Runtime error 162 at 1000:0200\\.\r\n");
}

}  // namespace
