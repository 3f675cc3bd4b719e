// Every host file call of the three file routines made to fail in turn, with each of five errors. The calls
// are those recorded in a run without faults. A writer's failure, whatever the step, gives its box with the
// host's reason on row 25 and leaves AUTOEXEC.BAT and the batch file byte for byte as they were, with no new
// file left beside them and no file left open; the program goes on. The help viewer keeps the old rule: a
// failure while its file is opened gives its box, a failure after that ends the program with the run-time
// error report and the error number as exit code.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_viewer.h"
#include "output/autoexec_merge.h"
#include "output/batch_file.h"
#include "runtime/boot_file.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"
#include "runtime/text_file.h"
#include "runtime/text_pager.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "support/screen_checks.h"
#include "ui/toolkit.h"

namespace {

using files::Call;

constexpr int kErrors[] = {ENOSPC, EIO, EROFS, EACCES, EBADF};

// A prompt of 160 characters, so the batch file and the merged lines fill the 128-byte buffer once and the
// writes fail both while the buffer fills and at the end.
const std::string kPrompt = [] {
  std::string text;
  while (text.size() < 160) text += "$P$G";
  return text.substr(0, 160);
}();

// AUTOEXEC.BAT's old bytes: more than one block, a Ctrl-Z and bytes after it.
const std::string kAutoexecText = "@ECHO OFF\r\nPATH C:\\DOS;C:\\UTIL\r\n" + std::string(150, 'x') + "\r\n";
const std::string kAutoexec = kAutoexecText + "\x1A" + "junk after the end mark";
const std::string kMerged = kAutoexecText + "REM Placed here by Tavrin!\r\n" + PromptLine(kPrompt) +
                            "\r\n\x1A" + "junk after the end mark";
const std::string kOldBatch = "@ECHO OFF\r\nPROMPT $N$G\r\n";
const std::string kBatch =
    "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" + PromptLine(kPrompt) + "\r\n";

// TAVRIN!.DOC: 25 lines of three rows each, four pages, each line so long that the pager's first block ends
// 16 bytes into the last line and the second block is read in the middle of it.
const std::string kHelpText = [] {
  std::string text;
  for (int n = 0; n < 25; ++n)
    text += std::string(rt::kPagerBufferSize / 24 - 2, static_cast<char>('a' + n)) + "\r\n";
  return text;
}();

// The report names the place of one of the pager's operations: a read, an end-of-file test or a close
// (which one, for each operation, is tested in tests/runtime).
constexpr const char* kAnySite = "1000:0[234]00";

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
  }
  return count;
}

bool ScreenShows(const ui::Screen& screen, std::string_view text) {
  for (int row = 1; row <= ui::kRows; ++row)
    if (checks::RowText(screen, row, 1, ui::kColumns).find(text) != std::string::npos) return true;
  return false;
}

class FaultTableTest : public checks::ToolkitTest {
 protected:
  // No installed help file (the viewer is given none): a help file that does not open gives the box on any
  // machine.
  void TearDown() override {
    rt::ResetIo();
    ToolkitTest::TearDown();
  }

  // A fresh directory state, screen and script for one run; a box takes one key more.
  void Prepare(const char* autoexecName, const std::string& typed, bool box = false) {
    std::remove("AUTOEXEC.BAT");
    std::remove("autoexec.bat");
    files::WriteBytes(autoexecName, kAutoexec);
    files::WriteBytes("MYPROMPT.BAT", kOldBatch);
    files::WriteBytes("TAVRIN!.DOC", kHelpText);
    FreshToolkit();
    DrawScreenFrame(tk);
    prompt.PromptText = kPrompt;
    keys.Type(typed);
    if (box) keys.Type(" ");
  }

  std::vector<Call> Record(const char* autoexecName, const std::string& typed,
                           const std::function<void()>& run) {
    Prepare(autoexecName, typed);
    files::InstallCountedIo();
    run();
    rt::ResetIo();
    EXPECT_EQ(keys.PendingEvents(), 0u);
    return files::CallLog();
  }

  files::ScopedTempDir dir;
  ComposedPrompt prompt;
};

TEST_F(FaultTableTest, EveryFailingCallOfAWriterGivesItsBoxAndLeavesEveryFileAsItWas) {
  struct Routine {
    const char* name;
    const char* autoexecName;  // the name AUTOEXEC.BAT is stored under
    const char* typed;
    std::function<void()> run;
    const char* box;
    const char* file;  // the file written
    const std::string& before;
    const std::string& after;
    bool copies;  // a merge by a copy: a directory that refuses the copy gets the lines in place
  };
  const auto save = [this] { SaveBatchFile(tk, prompt); };
  const auto merge = [this] { MergeIntoAutoexec(tk, prompt); };
  const Routine routines[] = {
      {"SaveBatchFile", "AUTOEXEC.BAT", "MYPROMPT\rY", save, "Illegal File Name. I/O Error.", "MYPROMPT.BAT",
       kOldBatch, kBatch, false},
      {"MergeIntoAutoexec", "AUTOEXEC.BAT", "\r", merge, "Your AUTOEXEC File Could Not Be Found",
       "AUTOEXEC.BAT", kAutoexec, kMerged, true},
      {"MergeIntoAutoexec (autoexec.bat)", "autoexec.bat", "\r", merge,
       "Your AUTOEXEC File Could Not Be Found", "autoexec.bat", kAutoexec, kMerged, true},
  };
  // The merge's location is the current directory, the root of a DOS drive: its first calls look for
  // FDCONFIG.SYS and CONFIG.SYS (neither there). One that fails otherwise than with "no such file" leaves
  // AUTOEXEC.BAT the file to merge into, and row 25 says why.
  files::InstallCountedIo();
  rt::FindBootFile("");
  rt::ResetIo();
  const std::size_t lookup = files::CallLog().size();
  for (const auto& routine : routines) {
    const std::vector<Call> log = Record(routine.autoexecName, routine.typed, routine.run);
    ASSERT_FALSE(log.empty()) << routine.name;
    // The merge's copy is made by its last open.
    const int copyOpen = static_cast<int>(std::count(log.begin(), log.end(), Call::Open));
    const bool merges = routine.copies;
    for (std::size_t index = 0; index < log.size(); ++index)
      for (int error : kErrors) {
        const files::Fault fault = files::FaultAt(log, index, error);
        SCOPED_TRACE(std::string(routine.name) + ": call " + std::to_string(index + 1) + " of " +
                     std::to_string(log.size()) + " (" + files::CallName(fault.call) + " #" +
                     std::to_string(fault.nth) + ") fails with " + std::strerror(error));
        // Only the close of the old file at the very end can fail unnoticed, its text being whole by then;
        // a directory that refuses the merge's copy gets the lines in place.
        const bool looking = merges && index < lookup;
        const bool harmless =
            looking || (index + 1 == log.size() && fault.call == Call::Close) ||
            (merges && fault.call == Call::Open && fault.nth == copyOpen && error == EACCES);
        Prepare(routine.autoexecName, routine.typed, !harmless);
        const int before = OpenDescriptors();
        files::InstallCountedIo(fault);
        routine.run();
        rt::ResetIo();
        EXPECT_EQ(keys.PendingEvents(), 0u);
        EXPECT_EQ(OpenDescriptors(), before) << "files left open";
        EXPECT_TRUE(files::LeftOverNewFiles().empty());
        EXPECT_EQ(prompt.PromptText, kPrompt);
        const std::string other =
            std::string(routine.file) == "MYPROMPT.BAT" ? routine.autoexecName : "MYPROMPT.BAT";
        EXPECT_EQ(files::ReadBytes(other), other == "MYPROMPT.BAT" ? kOldBatch : kAutoexec);
        bool boxShown = false;
        for (const ui::Screen& screen : keys.shown) boxShown = boxShown || ScreenShows(screen, routine.box);
        if (harmless) {
          EXPECT_FALSE(boxShown);
          EXPECT_EQ(files::ReadBytes(routine.file), routine.after);
          if (looking) {
            EXPECT_TRUE(ScreenShows(tk.TheScreen(), " cannot be read (" + std::string(std::strerror(error)) +
                                                        "); AUTOEXEC.BAT is used"));
          }
        } else {
          EXPECT_TRUE(boxShown);
          EXPECT_TRUE(ScreenShows(tk.TheScreen(), std::strerror(error))) << "the reason on row 25";
          EXPECT_EQ(files::ReadBytes(routine.file), routine.before);
        }
      }
  }
}

// The help viewer: a failure while its file opens gives its box; after that, the run-time error report.
TEST_F(FaultTableTest, EveryFailingCallOfTheHelpViewerGivesItsBoxOrTheReport) {
  // The calls of the viewer's opening of its file, and of the whole run.
  Prepare("AUTOEXEC.BAT", "xxxx");
  files::InstallCountedIo();
  {
    rt::TextPager pager;
    if (pager.Open("TAVRIN!.DOC") == 0) {
      rt::ResetIo();
      pager.Close();
    }
  }
  rt::ResetIo();
  const std::size_t opening = files::CallLog().size();
  const std::vector<Call> log =
      Record("AUTOEXEC.BAT", "xxxx", [this] { ShowHelpFile(tk, checks::kNoInstalledHelpFile); });
  ASSERT_GT(log.size(), opening);
  for (std::size_t index = 0; index < log.size(); ++index)
    for (int error : kErrors) {
      const files::Fault fault = files::FaultAt(log, index, error);
      SCOPED_TRACE("call " + std::to_string(index + 1) + " (" + files::CallName(fault.call) + " #" +
                   std::to_string(fault.nth) + ") fails with errno " + std::to_string(error));
      const bool box = index < opening;
      Prepare("AUTOEXEC.BAT", "xxxx", box);
      const auto runWithFault = [&] {
        files::WithStdoutOnStderr([&] {
          const int before = OpenDescriptors();
          files::InstallCountedIo(fault);
          ShowHelpFile(tk, checks::kNoInstalledHelpFile);
          rt::ResetIo();
          bool boxShown = false;
          for (const ui::Screen& screen : keys.shown)
            boxShown = boxShown || ScreenShows(screen, "The File TAVRIN!.DOC Is Missing");
          std::fprintf(stderr, "returned: box %s, %d files left open\n", boxShown ? "shown" : "missing",
                       OpenDescriptors() - before);
          std::fflush(stderr);
          std::_Exit(0);
        });
      };
      if (box) {
        EXPECT_EXIT(runWithFault(), ::testing::ExitedWithCode(0), "returned: box shown, 0 files left open");
      } else {
        char report[64];
        std::snprintf(report, sizeof report, "^Runtime error %03d at %s\\.\r\n$", rt::ErrorNumber(error),
                      kAnySite);
        EXPECT_EXIT(runWithFault(), ::testing::ExitedWithCode(rt::ErrorNumber(error)), report);
      }
      EXPECT_EQ(files::ReadBytes("AUTOEXEC.BAT"), kAutoexec);
    }
}

}  // namespace
