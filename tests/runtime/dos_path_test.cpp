// A typed location as this host's user means it, and DOS paths mapped into the directory of a DOS drive.
#include "runtime/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/file_faults.h"

namespace {

namespace fs = std::filesystem;
using files::WriteBytes;
using Kind = rt::Location::Kind;

// Gives each test its own small tree, and the relative paths in the tables are resolved inside it.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("dos/BOOT");
    WriteBytes("dos/AUTOEXEC.BAT", "@ECHO OFF\r\n");
    WriteBytes("dos/FDAUTO.BAT", "@ECHO OFF\r\n");
    // Stored in mixed case, so a result shows whether the spelling came from the disk or from the
    // typed text.
    WriteBytes("dos/BOOT/Start.Bat", "@ECHO OFF\r\n");
    ASSERT_EQ(::symlink("dos/FDAUTO.BAT", "filelink"), 0);
    ASSERT_EQ(::symlink("dos", "dirlink"), 0);
    // The target is never made, so following this link finds nothing.
    ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
    // Exists but is neither a directory nor a regular file. The tests only look it up, since
    // opening a pipe to read can wait for a writer.
    ASSERT_EQ(::mkfifo("dos/PIPE", 0600), 0);
  }
  // Being a member, it is constructed before SetUp runs and removed after the test, so SetUp
  // already writes into the new directory.
  files::ScopedTempDir dir_;
};

// A directory comes back with one slash at its end, and another existing entry in its stored
// spelling. Otherwise the fixed name is joined to the text with no separator, so "dosx" gives
// "dosxAUTOEXEC.BAT".
TEST_F(DosPathTest, ALocationIsADirectoryAFileOrTheTypedTextJoined) {
  const std::string here = fs::current_path().string();
  const struct {
    std::string typed;
    Kind kind;
    std::string path;
  } cases[] = {
      {"", Kind::Directory, ""},
      {"dos", Kind::Directory, "dos/"},
      {"dos/", Kind::Directory, "dos/"},
      {"DOS", Kind::Directory, "dos/"},
      {here + "/dos", Kind::Directory, here + "/dos/"},
      {"dirlink", Kind::Directory, "dirlink/"},
      {".", Kind::Directory, "./"},
      {"dos/BOOT", Kind::Directory, "dos/BOOT/"},
      {"dos/AUTOEXEC.BAT", Kind::File, "dos/AUTOEXEC.BAT"},
      {"dos/autoexec.bat", Kind::File, "dos/AUTOEXEC.BAT"},
      {"dos/BOOT/START.BAT", Kind::File, "dos/BOOT/Start.Bat"},
      {"filelink", Kind::File, "filelink"},
      {"dos/PIPE", Kind::File, "dos/PIPE"},
      {"dos/AUTOEXEC.BAT/", Kind::File, "dos/AUTOEXEC.BAT/AUTOEXEC.BAT"},
      {"dosx", Kind::File, "dosxAUTOEXEC.BAT"},
      {"nothing/", Kind::File, "nothing/AUTOEXEC.BAT"},
      {"dangling", Kind::File, "danglingAUTOEXEC.BAT"},
      {"C:/DOS", Kind::File, "C:/DOSAUTOEXEC.BAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const rt::Location location = rt::ResolveLocation(c.typed, "AUTOEXEC.BAT");
    EXPECT_EQ(location.kind, c.kind);
    EXPECT_EQ(location.path, c.path);
  }
  // The fixed name is the caller's: a batch file's name is joined with its extension.
  EXPECT_EQ(rt::ResolveLocation("MYPROMPT", ".BAT").path, "MYPROMPT.BAT");
}

// Repeated backslashes count as one, and ".." at the root stays there: "..\..\FDAUTO.BAT" still
// gives "dos/FDAUTO.BAT". An empty root searches from the current directory.
TEST_F(DosPathTest, DosPathsAreFoundAsDosFindsThem) {
  const struct {
    std::string root;
    std::string dosPath;
    // Empty when a component is missing or when a file stands where a directory is needed, as in
    // "\FDAUTO.BAT\START.BAT".
    std::optional<std::string> found;
  } cases[] = {
      {"dos/", "\\FDAUTO.BAT", "dos/FDAUTO.BAT"},
      {"dos", "FDAUTO.BAT", "dos/FDAUTO.BAT"},
      {"dos/", "fdauto.bat", "dos/FDAUTO.BAT"},
      {"dos/", "\\boot\\start.bat", "dos/BOOT/Start.Bat"},
      {"dos/", "\\\\BOOT\\\\START.BAT", "dos/BOOT/Start.Bat"},
      {"dos/", "BOOT\\..\\FDAUTO.BAT", "dos/FDAUTO.BAT"},
      {"dos/", "..\\..\\FDAUTO.BAT", "dos/FDAUTO.BAT"},
      {"dos/", ".\\BOOT\\.\\START.BAT", "dos/BOOT/Start.Bat"},
      {"dos/", "\\BOOT\\", "dos/BOOT"},
      {"dos/", "", "dos/"},
      {"", "DOS\\FDAUTO.BAT", "dos/FDAUTO.BAT"},
      {"dos/", "\\NONE.BAT", std::nullopt},
      {"dos/", "\\NONE\\START.BAT", std::nullopt},
      {"dos/", "\\FDAUTO.BAT\\START.BAT", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root + " " + c.dosPath);
    EXPECT_EQ(rt::MapDosPath(c.root, c.dosPath), c.found);
  }
}

}  // namespace
