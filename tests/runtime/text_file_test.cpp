#include "runtime/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/dos_path.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"

namespace {

using files::WriteBytes;

class TextFileTest : public ::testing::Test {
 protected:
  ~TextFileTest() override { rt::ResetIo(); }
  files::ScopedTempDir dir;
};

// The numbers of a failed read of the help file, the one run-time error report left.
TEST(ErrorNumberTest, AnInputOutputErrorIs162OthersKeepTheirs) {
  const struct {
    int host, number;
  } cases[] = {{EIO, 162}, {EACCES, EACCES}, {EBADF, EBADF}, {EISDIR, EISDIR}, {ENOSPC, ENOSPC}};
  for (const auto& c : cases) EXPECT_EQ(rt::ErrorNumber(c.host), c.number) << "errno " << c.host;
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
