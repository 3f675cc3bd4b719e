// The batch file DOS runs at boot: the SHELL= line of FDCONFIG.SYS or CONFIG.SYS, and its /P=.
#include "runtime/boot_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "runtime/dos_path.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"
#include "support/dos_configs.h"

namespace {

namespace fs = std::filesystem;
using files::WriteBytes;

using dos_configs::kFreeDos12Config;
using dos_configs::kFreeDos13Config;
using dos_configs::kMsDos622Config;

// MS-DOS 6's boot menu blocks, the shell in the common block.
const std::string kMsDos6MenuConfig =
    "[MENU]\r\n"
    "MENUITEM=NORMAL, Normal start\r\n"
    "MENUITEM=CLEAN, Clean start\r\n"
    "[NORMAL]\r\n"
    "DEVICE=C:\\DOS\\HIMEM.SYS\r\n"
    "DEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\n"
    "DOS=HIGH,UMB\r\n"
    "[CLEAN]\r\n"
    "[COMMON]\r\n"
    "FILES=30\r\n"
    "BUFFERS=15,0\r\n"
    "SHELL=C:\\DOS\\COMMAND.COM C:\\DOS\\ /E:512 /P\r\n";

// Each line must come apart into the shell program, whether /P is given, and the batch file named
// with it. The switch counts as /P, /P= or /P: in either case, but /PX is another switch. A later
// /P replaces an earlier one whole: "/P=C:\A.BAT /P" ends with no batch file, not with A.BAT.
TEST(ParseShellLine, TheLinesThatSetTheShell) {
  const struct {
    std::string line;
    // Spelled as in the line and cut at the first blank or slash, so "C:\COMMAND.COM/P=C:\A.BAT"
    // gives C:\COMMAND.COM.
    std::string program;
    bool permanent;
    // Empty for a bare /P and for "/P=" with nothing after it. A name ends at the next slash:
    // "/P=C:\A.BAT/E:1024" gives C:\A.BAT.
    std::string batchFile;
  } cases[] = {
      {"SHELLHIGH=C:\\FDOS\\BIN\\COMMAND.COM C:\\FDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT",
       "C:\\FDOS\\BIN\\COMMAND.COM", true, "C:\\FDAUTO.BAT"},
      {"12?SHELLHIGH=C:\\FDOS\\BIN\\COMMAND.COM C:\\FDOS\\BIN /E:1024 /P=C:\\FDAUTO.BAT",
       "C:\\FDOS\\BIN\\COMMAND.COM", true, "C:\\FDAUTO.BAT"},
      {"1234?SHELL=C:\\FDOS\\BIN\\COMMAND.COM /P=C:\\FDAUTO.BAT", "C:\\FDOS\\BIN\\COMMAND.COM", true,
       "C:\\FDAUTO.BAT"},
      {"!SHELL=C:\\COMMAND.COM /P=\\BOOT\\START.BAT", "C:\\COMMAND.COM", true, "\\BOOT\\START.BAT"},
      {"?SHELL=C:\\COMMAND.COM /P", "C:\\COMMAND.COM", true, ""},
      {"SHELL?=C:\\COMMAND.COM /P", "C:\\COMMAND.COM", true, ""},
      {"SHELL=C:\\DOS\\COMMAND.COM C:\\DOS\\  /p", "C:\\DOS\\COMMAND.COM", true, ""},
      {"  shell \t= \tc:\\dos\\command.com /p=c:\\auto.bat", "c:\\dos\\command.com", true, "c:\\auto.bat"},
      {"ShellHigh=COMMAND.COM /P:FDAUTO.BAT", "COMMAND.COM", true, "FDAUTO.BAT"},
      {"SHELL=C:\\COMMAND.COM /P=C:\\A.BAT/E:1024", "C:\\COMMAND.COM", true, "C:\\A.BAT"},
      {"SHELL=C:\\COMMAND.COM /P=C:\\A.BAT /P=C:\\B.BAT", "C:\\COMMAND.COM", true, "C:\\B.BAT"},
      {"SHELL=C:\\COMMAND.COM /P=C:\\A.BAT /P", "C:\\COMMAND.COM", true, ""},
      {"SHELL=C:\\COMMAND.COM /P=", "C:\\COMMAND.COM", true, ""},
      {"SHELL=C:\\COMMAND.COM/P=C:\\A.BAT", "C:\\COMMAND.COM", true, "C:\\A.BAT"},
      {"SHELL=C:\\COMMAND.COM /E:1024", "C:\\COMMAND.COM", false, ""},
      {"SHELL=C:\\COMMAND.COM /PX", "C:\\COMMAND.COM", false, ""},
      {"SHELL=C:\\4DOS\\4DOS.COM /P", "C:\\4DOS\\4DOS.COM", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<rt::ShellLine> shell = rt::ParseShellLine(c.line);
    // The checks below dereference the result, so a line that yields none has to end the test
    // here; the rows after it are then not run.
    ASSERT_TRUE(shell.has_value());
    EXPECT_EQ(shell->program, c.program);
    EXPECT_EQ(shell->permanent, c.permanent);
    EXPECT_EQ(shell->batchFile, c.batchFile);
  }
}

// Near misses of the accepted forms. Digits count as a prefix only with a question mark after
// them, so "12SHELL=" fails where "12?SHELLHIGH=" passes; one exclamation mark is allowed, two are
// not; and the equals sign is required.
TEST(ParseShellLine, LinesThatSetNoShell) {
  for (const char* line :
       {"", "REM SHELL=C:\\COMMAND.COM /P=C:\\A.BAT", "; SHELL=C:\\COMMAND.COM /P",
        "SHELLX=C:\\COMMAND.COM /P", "SHELL C:\\COMMAND.COM /P", "12SHELL=C:\\COMMAND.COM /P",
        "DEVICE=C:\\DOS\\HIMEM.SYS", "MENU 1 - SHELL=C:\\COMMAND.COM", "!!SHELL=C:\\COMMAND.COM",
        "SET SHELL=C:\\COMMAND.COM"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(rt::ParseShellLine(line).has_value());
  }
}

// Host calls are reset on both sides of a test, so a fault installed by one cannot reach the next,
// even when a failed ASSERT leaves the test early.
class BootFileTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::ResetIo(); }
  void TearDown() override { rt::ResetIo(); }
  // As a member it is built before SetUp and destroyed after TearDown, so its removal comes after
  // the host calls are reset.
  files::ScopedTempDir dir_;
};

struct BootCase {
  const char* what;
  std::function<void()> setUp;  // the drive's files, in the current directory
  // Empty stands for the current directory; a folder may come with or without its closing slash.
  std::string root;             // the directory given
  std::string path;             // the boot file's path
  // Empty when there is nothing to tell the user, which includes the plain default of
  // AUTOEXEC.BAT.
  std::string note;
};

// The boot file tests look only at whether a path is found and what kind of entry it is, so any
// contents would do.
void Touch(const std::string& path) {
  WriteBytes(path, "@ECHO OFF\r\n");
}

// Two rules run through the table. A named batch file that cannot be used gives AUTOEXEC.BAT with
// a note saying why, while a configuration that names none gives it without a note, unless its
// shell line lacks /P. AUTOEXEC.BAT is returned as the path even where the row creates no such
// file.
TEST_F(BootFileTest, TheFileTheConfigurationNamesOrAutoexec) {
  const BootCase cases[] = {
      {"FreeDOS 1.3: FDAUTO.BAT",
       [] {
         WriteBytes("FDCONFIG.SYS", kFreeDos13Config);
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"FreeDOS 1.3 in a folder given with its slash",
       [] {
         // The given folder stands for the root of the boot drive: C:\FDAUTO.BAT in the
         // configuration becomes dos/FDAUTO.BAT on the host.
         fs::create_directory("dos");
         WriteBytes("dos/FDCONFIG.SYS", kFreeDos13Config);
         Touch("dos/FDAUTO.BAT");
       },
       "dos/", "dos/FDAUTO.BAT", ""},
      {"and without it",
       [] {
         fs::create_directory("dos");
         WriteBytes("dos/FDCONFIG.SYS", kFreeDos13Config);
         Touch("dos/FDAUTO.BAT");
       },
       "dos", "dos/FDAUTO.BAT", ""},
      {"FreeDOS 1.2: FDAUTO.BAT",
       [] {
         WriteBytes("FDCONFIG.SYS", kFreeDos12Config);
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"the names in any case",
       [] {
         // The path comes back as the directory spells it, not as the configuration does; on a
         // case-sensitive host the other spelling would not open.
         WriteBytes("fdconfig.sys", kFreeDos13Config);
         Touch("FdAuto.Bat");
       },
       "", "FdAuto.Bat", ""},
      {"FreeDOS 1.3 without its FDAUTO.BAT", [] { WriteBytes("FDCONFIG.SYS", kFreeDos13Config); }, "",
       "AUTOEXEC.BAT", "FDCONFIG.SYS boots C:\\FDAUTO.BAT, which is not there; AUTOEXEC.BAT is used"},
      {"MS-DOS 6.22: /p alone",
       [] {
         WriteBytes("CONFIG.SYS", kMsDos622Config);
         Touch("AUTOEXEC.BAT");
       },
       "", "AUTOEXEC.BAT", ""},
      {"MS-DOS 6's menu blocks", [] { WriteBytes("CONFIG.SYS", kMsDos6MenuConfig); }, "", "AUTOEXEC.BAT", ""},
      {"no configuration file", [] {}, "", "AUTOEXEC.BAT", ""},
      {"no shell line", [] { WriteBytes("CONFIG.SYS", "FILES=30\r\nBUFFERS=20\r\n"); }, "", "AUTOEXEC.BAT",
       ""},
      {"FDCONFIG.SYS before CONFIG.SYS",
       [] {
         // Both batch files exist, so the result shows which configuration was followed and not
         // merely which file could be found.
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\FD.BAT\r\n");
         WriteBytes("CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\MS.BAT\r\n");
         Touch("FD.BAT");
         Touch("MS.BAT");
       },
       "", "FD.BAT", ""},
      {"CONFIG.SYS when FDCONFIG.SYS is a folder",
       [] {
         fs::create_directory("FDCONFIG.SYS");
         WriteBytes("CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\MS.BAT\r\n");
         Touch("MS.BAT");
       },
       "", "MS.BAT", ""},
      {"CONFIG.SYS when FDCONFIG.SYS is a FIFO, without waiting for it",
       [] {
         // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
         // a plain open would hang the test instead of failing it. An ASSERT inside this lambda
         // leaves only the lambda; the loop would still go on to FindBootFile.
         ASSERT_EQ(::mkfifo("FDCONFIG.SYS", 0600), 0);
         WriteBytes("CONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\MS.BAT\r\n");
         Touch("MS.BAT");
       },
       "", "MS.BAT", ""},
      {"a FIFO for CONFIG.SYS is none", [] { ASSERT_EQ(::mkfifo("CONFIG.SYS", 0600), 0); }, "",
       "AUTOEXEC.BAT", ""},
      {"a path from the root, its folders found case-blind",
       [] {
         // Every part of the path differs in case from its entry on disk somewhere along the way:
         // \BOOT\Menu\START.BAT must come back as boot/MENU/start.bat.
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=\\BOOT\\Menu\\START.BAT\r\n");
         fs::create_directories("boot/MENU");
         Touch("boot/MENU/start.bat");
       },
       "", "boot/MENU/start.bat", ""},
      {"a path without its backslash starts at the root too",
       [] {
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=FDAUTO.BAT\r\n");
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"and so does one with the drive alone",
       [] {
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=c:fdauto.bat\r\n");
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"dots in the path",
       [] {
         // BOOT is entered, ".." goes back to the root and "." stays there, leaving FDAUTO.BAT
         // with no dots in the returned path.
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\BOOT\\..\\.\\FDAUTO.BAT\r\n");
         fs::create_directory("BOOT");
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"FreeDOS's /P: form",
       [] {
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P:C:\\FDAUTO.BAT\r\n");
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"a floppy's drive: the shell's drive is the boot drive",
       [] {
         // The boot drive is read from the shell's own path, here A:, so a batch file on A: is on
         // the boot drive.
         WriteBytes("CONFIG.SYS", "SHELL=A:\\COMMAND.COM A:\\ /P=A:\\START.BAT\r\n");
         Touch("START.BAT");
       },
       "", "START.BAT", ""},
      {"a shell named without its drive: C:",
       [] {
         WriteBytes("FDCONFIG.SYS", "SHELL=\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n");
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"another drive",
       [] {
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\FDOS\\BIN\\COMMAND.COM /P=D:\\FDAUTO.BAT\r\n");
         // The file is there under the same name, so only the drive letter can be the reason for
         // falling back.
         Touch("FDAUTO.BAT");
       },
       "", "AUTOEXEC.BAT", "FDCONFIG.SYS boots D:\\FDAUTO.BAT, on another drive; AUTOEXEC.BAT is used"},
      {"a drive other than the shell's",
       [] {
         // The reverse of the floppy case: with the shell on A:, it is C: that counts as another
         // drive. A comparison with a fixed C: would wrongly take START.BAT.
         WriteBytes("CONFIG.SYS", "SHELL=A:\\COMMAND.COM /P=C:\\START.BAT\r\n");
         Touch("START.BAT");
       },
       "", "AUTOEXEC.BAT", "CONFIG.SYS boots C:\\START.BAT, on another drive; AUTOEXEC.BAT is used"},
      {"a long path on another drive, shortened",
       [] {
         // The note keeps the drive and the last name and puts "..." for the folders between,
         // which brings the path from 48 characters down to 19.
         WriteBytes("FDCONFIG.SYS",
                    "SHELL=C:\\COMMAND.COM /P=E:\\PROGRAMS\\STARTUP\\SCRIPTS\\MACHINE\\BOOTTIME.BAT\r\n");
       },
       "", "AUTOEXEC.BAT",
       "FDCONFIG.SYS boots E:\\...\\BOOTTIME.BAT, on another drive; AUTOEXEC.BAT is used"},
      {"a folder where the file should be",
       [] {
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\r\n");
         fs::create_directory("FDAUTO.BAT");
       },
       "", "AUTOEXEC.BAT", "FDCONFIG.SYS boots C:\\FDAUTO.BAT, which is not there; AUTOEXEC.BAT is used"},
      {"a file where a folder should be",
       [] {
         // BOOT is a plain file, so nothing can lie below it; this has to end as a missing file
         // with the usual note, not as a different kind of error.
         WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=C:\\BOOT\\START.BAT\r\n");
         Touch("BOOT");
       },
       "", "AUTOEXEC.BAT",
       "FDCONFIG.SYS boots C:\\BOOT\\START.BAT, which is not there; AUTOEXEC.BAT is used"},
      {"no /P at all: no batch file at boot",
       [] { WriteBytes("CONFIG.SYS", "SHELL=C:\\DOS\\COMMAND.COM C:\\DOS\\ /E:512\r\n"); }, "",
       "AUTOEXEC.BAT", "CONFIG.SYS starts the shell without /P: DOS runs no AUTOEXEC.BAT"},
      {"the last shell line counts",
       [] {
         // Both files exist, so the later line wins by its place and not because the first file is
         // missing. SHELL and SHELLHIGH count as the same setting here.
         WriteBytes("FDCONFIG.SYS",
                    "SHELL=C:\\COMMAND.COM /P=C:\\FIRST.BAT\r\nFILES=40\r\n"
                    "SHELLHIGH=C:\\COMMAND.COM /P=C:\\LAST.BAT\r\n");
         Touch("FIRST.BAT");
         Touch("LAST.BAT");
       },
       "", "LAST.BAT", ""},
      {"not one after a Ctrl-Z",
       [] {
         // By the rule of the case before, LAST.BAT would win; it does not, because the text ends
         // at the Ctrl-Z.
         WriteBytes("FDCONFIG.SYS",
                    "SHELL=C:\\COMMAND.COM /P=C:\\FIRST.BAT\r\n\x1A"
                    "SHELL=C:\\COMMAND.COM /P=C:\\LAST.BAT\r\n");
         Touch("FIRST.BAT");
         Touch("LAST.BAT");
       },
       "", "FIRST.BAT", ""},
      {"lines ended by LF alone",
       [] {
         WriteBytes("FDCONFIG.SYS", "FILES=40\nSHELL=C:\\COMMAND.COM /P=C:\\FDAUTO.BAT\nBUFFERS=20\n");
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
      {"a /P past the 160th byte of its line",
       [] {
         // "SHELL=C:\COMMAND.COM" is 20 characters and 200 blanks follow, so /P starts at byte
         // 221. A reader that cut lines at 160 bytes would see a shell without /P.
         WriteBytes("FDCONFIG.SYS",
                    "SHELL=C:\\COMMAND.COM" + std::string(200, ' ') + "/P=C:\\FDAUTO.BAT\r\n");
         Touch("FDAUTO.BAT");
       },
       "", "FDAUTO.BAT", ""},
  };
  for (const BootCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each row, made before setUp writes its relative names into it and gone
    // before the next row, so no configuration carries over.
    files::ScopedTempDir drive;
    c.setUp();
    const rt::BootFile boot = rt::FindBootFile(c.root);
    EXPECT_EQ(boot.path, c.path);
    EXPECT_EQ(boot.note, c.note);
    EXPECT_LE(boot.note.size(), rt::kBootNoteMax);
  }
}

// The file DOS runs is there but cannot be read: the merge goes to AUTOEXEC.BAT, and the note says why.
TEST_F(BootFileTest, AConfigurationThatCannotBeRead) {
  WriteBytes("FDCONFIG.SYS", kFreeDos13Config);
  Touch("FDAUTO.BAT");
  // Installed after both files are written, so the first open counted is FindBootFile's own, the
  // one for FDCONFIG.SYS.
  files::InstallCountedIo(files::Fault{files::Call::Open, 1, EACCES});
  const rt::BootFile boot = rt::FindBootFile("");
  EXPECT_EQ(boot.path, "AUTOEXEC.BAT");
  EXPECT_EQ(boot.note, "FDCONFIG.SYS cannot be read (Permission denied); AUTOEXEC.BAT is used");
  // An unreadable FDCONFIG.SYS ends the search, unlike a folder or a FIFO of that name, which is
  // passed over for CONFIG.SYS.
  EXPECT_EQ(files::Calls(files::Call::Open), 1) << "CONFIG.SYS is not read in its place";
}

// Every note fits row 25, whatever the configuration holds.
TEST_F(BootFileTest, NotesFitTheRow) {
  for (const std::string& batch : {std::string(150, 'X'), "D:" + std::string(150, 'X'),
                                   "D:\\" + std::string(70, 'A') + "\\" + std::string(70, 'B')}) {
    // The three passes share one directory, so each write replaces the configuration of the pass
    // before.
    WriteBytes("FDCONFIG.SYS", "SHELL=C:\\COMMAND.COM /P=" + batch + "\r\n");
    const rt::BootFile boot = rt::FindBootFile("");
    EXPECT_EQ(boot.path, "AUTOEXEC.BAT");
    EXPECT_FALSE(boot.note.empty());
    EXPECT_LE(boot.note.size(), rt::kBootNoteMax) << boot.note;
    // A note simply cut off at the limit would pass the length check; this one makes sure the room
    // is taken from the path and the closing words stay whole.
    EXPECT_TRUE(boot.note.ends_with("AUTOEXEC.BAT is used")) << boot.note;
  }
}

}  // namespace
