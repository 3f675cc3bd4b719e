#include "runtime/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/dos_path.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"

namespace {

using files::Call;
using files::ReadBytes;
using files::WriteBytes;

class TextFileTest : public ::testing::Test {
 protected:
  ~TextFileTest() override { rt::ResetIo(); }
  files::ScopedTempDir dir;
};

TEST(ErrorNumberTest, FullDiskReadOnlyAndDeviceErrorsTakeDosNumbersOthersKeepTheirs) {
  const struct {
    int host, number;
  } cases[] = {{ENOSPC, 101}, {EDQUOT, 101},    {EFBIG, 101},   {EROFS, 150},
               {EIO, 162},    {EACCES, EACCES}, {EBADF, EBADF}, {ENOENT, ENOENT}};
  for (const auto& c : cases) EXPECT_EQ(rt::ErrorNumber(c.host), c.number) << "errno " << c.host;
}

// The buffer goes out when it is full, during the line that fills it, and the rest at the close.
TEST_F(TextFileTest, OutputGoesOutInBlocksOf128WhenFullAndTheRestAtTheClose) {
  const struct {
    std::size_t lineLength;  // one line, plus CR LF
    std::vector<std::size_t> duringLine, atClose;
  } cases[] = {
      {0, {}, {2}}, {125, {}, {127}}, {126, {128}, {}}, {127, {128}, {1}}, {300, {128, 128}, {46}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineLength);
    files::InstallCountedIo();
    rt::TextFile file;
    ASSERT_EQ(rt::CreateTextFile(file, "OUT.TXT"), 0);
    const std::string line(c.lineLength, 'x');
    rt::WriteLine(file, line);
    EXPECT_EQ(files::writeSizes, c.duringLine);
    rt::CloseTextFile(file);
    std::vector<std::size_t> all = c.duringLine;
    all.insert(all.end(), c.atClose.begin(), c.atClose.end());
    EXPECT_EQ(files::writeSizes, all);
    EXPECT_EQ(ReadBytes("OUT.TXT"), line + "\r\n");
  }
}

TEST_F(TextFileTest, CreateCutsAnExistingFileAndGivesMode0666LessTheUmask) {
  WriteBytes("OLD.TXT", std::string(1000, 'o'));
  const mode_t before = ::umask(027);
  rt::TextFile file;
  const int created = rt::CreateTextFile(file, "OLD.TXT");
  const int fresh = [] {
    rt::TextFile second;
    const int result = rt::CreateTextFile(second, "NEW.TXT");
    if (result == 0) rt::CloseTextFile(second);
    return result;
  }();
  ::umask(before);
  ASSERT_EQ(created, 0);
  ASSERT_EQ(fresh, 0);
  rt::WriteLine(file, "A");
  rt::CloseTextFile(file);
  EXPECT_EQ(ReadBytes("OLD.TXT"), "A\r\n");
  struct stat status {};
  ASSERT_EQ(::stat("NEW.TXT", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(TextFileTest, CreateInAMissingDirectoryFailsWithTheHostNumberAndOpensNothing) {
  rt::TextFile file;
  EXPECT_EQ(rt::CreateTextFile(file, "nodir/X.BAT"), ENOENT);
  EXPECT_EQ(file.handle, -1);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(TextFileTest, AnInterruptedWriteIsRepeated) {
  files::InstallCountedIo(files::Fault{Call::Write, 1, EINTR});
  rt::TextFile file;
  ASSERT_EQ(rt::CreateTextFile(file, "OUT.TXT"), 0);
  rt::WriteLine(file, "ECHO");
  rt::CloseTextFile(file);
  EXPECT_EQ(ReadBytes("OUT.TXT"), "ECHO\r\n");
}

// A failure after the open ends the program with the report on standard output and the number as exit code.
TEST_F(TextFileTest, FailuresAfterTheOpenEndTheProgramWithTheReportForTheirOperation) {
  const struct {
    files::Fault fault;
    std::size_t lineLength;
    int exitCode;
    const char* report;
  } cases[] = {
      {{Call::Write, 1, ENOSPC}, 200, 101, "Runtime error 101 at 1000:0100\\.\r\n"},
      {{Call::Write, 1, ENOSPC, true}, 200, 101, "Runtime error 101 at 1000:0100\\.\r\n"},
      {{Call::Write, 1, EIO}, 10, 162, "Runtime error 162 at 1000:0400\\.\r\n"},
      {{Call::Write, 2, EROFS}, 200, 150, "Runtime error 150 at 1000:0400\\.\r\n"},
      {{Call::Close, 1, EACCES}, 10, 13, "Runtime error 013 at 1000:0400\\.\r\n"},
      {{Call::Close, 1, EBADF}, 200, 9, "Runtime error 009 at 1000:0400\\.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(files::CallName(c.fault.call)) + " #" + std::to_string(c.fault.nth));
    EXPECT_EXIT(files::WithStdoutOnStderr([&] {
                  files::InstallCountedIo(c.fault);
                  rt::TextFile file;
                  if (rt::CreateTextFile(file, "OUT.TXT") != 0) return;
                  rt::WriteLine(file, std::string(c.lineLength, 'x'));
                  rt::CloseTextFile(file);
                }),
                ::testing::ExitedWithCode(c.exitCode), c.report);
  }
}

TEST(HostPathTest, BackslashIsTheDirectorySeparator) {
  EXPECT_EQ(rt::HostPath("sub\\deeper\\AUTOEXEC.BAT"), "sub/deeper/AUTOEXEC.BAT");
  EXPECT_EQ(rt::HostPath("C:X.BAT"), "C:X.BAT");
}

// Which file a DOS name opens when the exact name is missing.
TEST_F(TextFileTest, ANameIsFoundCaseBlindInItsOwnDirectoryWhenTheExactNameIsMissing) {
  const struct {
    std::vector<std::string> present;
    const char* opened;  // the file that was opened, or nullptr for none
  } cases[] = {
      {{"AUTOEXEC.BAT", "autoexec.bat"}, "AUTOEXEC.BAT"},
      {{"autoexec.bat"}, "autoexec.bat"},
      {{"autoexec.bat", "Autoexec.Bat"}, "Autoexec.Bat"},
      {{"autoexec.bak", "AUTOEXEC.BA"}, nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.present.size());
    files::ScopedTempDir inner;
    std::filesystem::create_directory("sub");
    WriteBytes("autoexec.bat", "not this one");  // the same name in another directory never counts
    for (const auto& name : c.present) WriteBytes("sub/" + name, name);
    errno = 0;
    const int handle = rt::OpenCaseBlind("sub/AUTOEXEC.BAT", O_RDONLY);
    if (c.opened == nullptr) {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(errno, ENOENT);
      continue;
    }
    ASSERT_GE(handle, 0);
    char got[32] = {};
    ASSERT_GT(::read(handle, got, sizeof got - 1), 0);
    ::close(handle);
    EXPECT_STREQ(got, c.opened);
  }
}

}  // namespace
