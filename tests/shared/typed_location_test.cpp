// What a field's text names on this host: code page 437 letters in the host's encoding, "\" and "~/" as a
// shell would take them, and the boot file of a typed location.
#include "shared/typed_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/file_faults.h"

namespace {

using files::WriteBytes;

// HOME set for the scope of a test.
class HomeAt {
 public:
  explicit HomeAt(const std::string& home) {
    if (const char* before = std::getenv("HOME")) before_ = before;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeAt() {
    if (before_.empty())
      ::unsetenv("HOME");
    else
      ::setenv("HOME", before_.c_str(), 1);
  }
  HomeAt(const HomeAt&) = delete;
  HomeAt& operator=(const HomeAt&) = delete;

 private:
  std::string before_;
};

// The letters of code page 437 name the file a shell of this host would: in UTF-8, as file names here are
// written (the locale's own set where it has the letter), before "\" and "~/" are taken as the shell takes
// them.
TEST(TypedHostPath, CodePage437LettersInTheHostsEncoding) {
  HomeAt home("/home/user");
  const struct {
    std::string typed;
    std::string path;
  } cases[] = {
      {"~/d\x94s/", "/home/user/d\xC3\xB6s/"},
      {"~\\D\x99S\\", "/home/user/D\xC3\x96S/"},
      {"m\x81ll\\gr\xE1\xE1", "m\xC3\xBCll/gr\xC3\x9F\xC3\x9F"},
      {"plain/ascii", "plain/ascii"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TypedHostPath(c.typed), c.path) << c.typed;
}

// A typed location in code page 437 finds the directory of that name, and the boot file in it.
TEST(BootFileAt, ALocationInCodePage437IsTheDirectoryOfThatName) {
  files::ScopedTempDir dir;
  std::filesystem::create_directories("d\xC3\xB6s");
  WriteBytes("d\xC3\xB6s/FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n");
  WriteBytes("d\xC3\xB6s/FDAUTO.BAT", "");
  for (const char* typed : {"d\x94s", "d\x94s/", "d\x94s\\"}) {
    SCOPED_TRACE(typed);
    const rt::BootFile boot = BootFileAt(typed, "AUTOEXEC.BAT");
    EXPECT_EQ(boot.path, "d\xC3\xB6s/FDAUTO.BAT");
    EXPECT_EQ(boot.note, "");
  }
  const rt::BootFile file = BootFileAt("d\x94s\\fdauto.bat", "AUTOEXEC.BAT");
  EXPECT_EQ(file.path, "d\xC3\xB6s/FDAUTO.BAT") << "a file named in full, found case-blind";
  const rt::BootFile none = BootFileAt("d\x94", "AUTOEXEC.BAT");
  EXPECT_EQ(none.path,
            "d\xC3\xB6"
            "AUTOEXEC.BAT")
      << "anything else joined as it stands";
}

}  // namespace
