// Every host file call of the three file routines made to fail in turn, with each of five errors. The calls
// are those recorded in a run without faults; the calls of the routine's opening of its file are recorded
// apart. A failure while the file is being opened gives the routine's box and the routine returns; a failure
// after it ends the program with the run-time error report and the error number as exit code. AUTOEXEC.BAT
// is byte for byte as it was after every one of them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_viewer.h"
#include "output/autoexec_merge.h"
#include "output/batch_file.h"
#include "runtime/file_faults.h"
#include "runtime/host_io.h"
#include "runtime/text_pager.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "support/screen_checks.h"
#include "ui/toolkit.h"

namespace {

using files::Call;

constexpr int kErrors[] = {ENOSPC, EIO, EROFS, EACCES, EBADF};

// Exit codes: a full disk 101, a read-only file system 150, an input/output error 162, others their own.
int ExitCodeFor(int error) {
  switch (error) {
    case ENOSPC:
      return 101;
    case EROFS:
      return 150;
    case EIO:
      return 162;
    default:
      return error;
  }
}

// A prompt of 160 characters, so the batch file and the merged lines fill the 128-byte buffer once and the
// writes fail both while a line is written and at the close.
const std::string kPrompt = [] {
  std::string text;
  while (text.size() < 160) text += "$P$G";
  return text.substr(0, 160);
}();

// AUTOEXEC.BAT's old bytes: more than one block, a Ctrl-Z among the last 128 bytes and bytes after it.
const std::string kAutoexecText = "@ECHO OFF\r\nPATH C:\\DOS;C:\\UTIL\r\n" + std::string(150, 'x') + "\r\n";
const std::string kAutoexec = kAutoexecText + "\x1A" + "junk after the end mark";

// TAVRIN!.DOC: 25 lines of three rows each, four pages, each line so long that the pager's first block ends
// 16 bytes into the last line and the second block is read in the middle of it.
const std::string kHelpText = [] {
  std::string text;
  for (int n = 0; n < 25; ++n)
    text += std::string(rt::kPagerBufferSize / 24 - 2, static_cast<char>('a' + n)) + "\r\n";
  return text;
}();

// The report names the place of one of the file operations: a write, a read, an end-of-file test or a close
// (which one, for each operation, is tested in tests/runtime).
constexpr const char* kAnySite = "1000:0[1234]00";

struct Routine {
  const char* name;
  const char* autoexecName;  // the name AUTOEXEC.BAT is stored under
  std::string keys;          // what the user types
  std::function<void()> run;
  std::string_view boxMessage;
  std::function<void()> open;  // the routine's opening of its file and nothing else
};

// The file opened as the routine opens it; the opened file is then closed with the real calls, uncounted.
void OpenAutoexec() {
  rt::TextFile file;
  if (rt::OpenForAppend(file, "AUTOEXEC.BAT") != 0) return;
  rt::ResetIo();
  ::close(file.handle);
}
void CreateBatchFile() {
  rt::TextFile file;
  if (rt::CreateTextFile(file, "MYPROMPT.BAT") != 0) return;
  rt::ResetIo();
  ::close(file.handle);
}
void OpenHelpFile() {
  rt::TextPager pager;
  if (pager.Open("TAVRIN!.DOC") != 0) return;
  rt::ResetIo();
  pager.Close();
}

std::vector<Routine> Routines(ui::Toolkit& tk, const ComposedPrompt& prompt) {
  const auto save = [&tk, &prompt] { SaveBatchFile(tk, prompt); };
  const auto merge = [&tk, &prompt] { MergeIntoAutoexec(tk, prompt); };
  const auto help = [&tk] { ShowHelpFile(tk, checks::kNoInstalledHelpFile); };
  return {
      {"SaveBatchFile", "AUTOEXEC.BAT", "MYPROMPT\r", save, "Illegal File Name. I/O Error.", CreateBatchFile},
      {"MergeIntoAutoexec", "AUTOEXEC.BAT", "\r", merge, "Your AUTOEXEC File Could Not Be Found",
       OpenAutoexec},
      // Found case-blind: the open of the exact name fails by itself, the second open finds the file.
      {"MergeIntoAutoexec (autoexec.bat)", "autoexec.bat", "\r", merge,
       "Your AUTOEXEC File Could Not Be Found", OpenAutoexec},
      {"ShowHelpFile", "AUTOEXEC.BAT", "xxxx", help, "The File TAVRIN!.DOC Is Missing", OpenHelpFile},
  };
}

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

  // A fresh directory state, screen and script for one run of the routine; a box takes one key more.
  void Prepare(const Routine& routine, bool box = false) {
    std::remove("AUTOEXEC.BAT");
    std::remove("autoexec.bat");
    std::remove("MYPROMPT.BAT");
    files::WriteBytes(routine.autoexecName, kAutoexec);
    files::WriteBytes("TAVRIN!.DOC", kHelpText);
    FreshToolkit();
    DrawScreenFrame(tk);
    prompt.PromptText = kPrompt;
    keys.Type(routine.keys);
    if (box) keys.Type(" ");
  }

  files::ScopedTempDir dir;
  ComposedPrompt prompt;
};

// The host calls of a run without faults, and how many of the first ones open the file.
struct Recording {
  std::vector<Call> calls;
  std::size_t opening = 0;
};

TEST_F(FaultTableTest, EveryFailingCallGivesTheBoxOrTheReportAndAutoexecKeepsItsText) {
  for (const Routine& routine : Routines(tk, prompt)) {
    Recording recorded;
    Prepare(routine);
    files::InstallCountedIo();
    routine.open();
    rt::ResetIo();
    const std::vector<Call> opening = files::CallLog();
    Prepare(routine);
    files::InstallCountedIo();
    routine.run();
    rt::ResetIo();
    recorded.calls = files::CallLog();
    recorded.opening = opening.size();
    ASSERT_EQ(keys.PendingEvents(), 0u) << routine.name;
    ASSERT_GT(recorded.calls.size(), recorded.opening) << routine.name << " made no call after the opening";
    ASSERT_TRUE(std::equal(opening.begin(), opening.end(), recorded.calls.begin()))
        << routine.name << " does not start with its opening";

    for (std::size_t index = 0; index < recorded.calls.size(); ++index)
      for (int error : kErrors) {
        const files::Fault fault = files::FaultAt(recorded.calls, index, error);
        const bool box = index < recorded.opening;
        SCOPED_TRACE(std::string(routine.name) + ": call " + std::to_string(index + 1) + " of " +
                     std::to_string(recorded.calls.size()) + " (" + files::CallName(fault.call) + " #" +
                     std::to_string(fault.nth) + ") fails with errno " + std::to_string(error));
        Prepare(routine, box);
        const auto runWithFault = [&] {
          files::WithStdoutOnStderr([&] {
            const int before = OpenDescriptors();
            files::InstallCountedIo(fault);
            routine.run();
            rt::ResetIo();
            bool boxShown = false;
            for (const ui::Screen& screen : keys.shown)
              boxShown = boxShown || ScreenShows(screen, routine.boxMessage);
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
          std::snprintf(report, sizeof report, "^Runtime error %03d at %s\\.\r\n$", ExitCodeFor(error),
                        kAnySite);
          EXPECT_EXIT(runWithFault(), ::testing::ExitedWithCode(ExitCodeFor(error)), report);
        }

        // AUTOEXEC.BAT is as it was, whatever failed: the merge puts it back before its report.
        EXPECT_EQ(files::ReadBytes(routine.autoexecName), kAutoexec);
      }
  }
}

}  // namespace
