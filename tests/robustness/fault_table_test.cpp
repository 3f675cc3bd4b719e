// Every host file call of the three file routines made to fail in turn, with each of five errors: a failure
// before the file is open gives the routine's box and the routine returns; a failure after it ends the
// program with the run-time error report and the error number as exit code. AUTOEXEC.BAT never loses a byte
// of its text: it is unchanged after a box, and after a report it holds its old text up to the logical end
// and at most the start of the two new lines.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "runtime/text_reader.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "support/screen_checks.h"
#include "ui/toolkit.h"

namespace {

using files::Call;

constexpr Call kCalls[] = {Call::Open,      Call::Read,  Call::Write, Call::Lseek,
                           Call::Ftruncate, Call::Fstat, Call::Close};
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
const std::string kMergedLines = "REM Placed here by Tavrin!\r\nPROMPT " + kPrompt + "\r\n";

// TAVRIN!.DOC: 25 lines, two pages, each line so long that the reader's first block ends 16 bytes into the
// last line and the second block is read in the middle of it.
const std::string kHelpText = [] {
  std::string text;
  for (int n = 0; n < 25; ++n)
    text += std::string(rt::kReaderBufferSize / 24 - 2, static_cast<char>('a' + n)) + "\r\n";
  return text;
}();

constexpr const char* kWriteSite = "1000:0100";
constexpr const char* kReadSite = "1000:0200";
constexpr const char* kEndOfFileSite = "1000:0300";
constexpr const char* kCloseSite = "1000:0400";

// What a failure of a call gives: the routine's box, or the report naming the site.
struct Outcome {
  bool box = false;
  const char* site = nullptr;
};

struct Routine {
  const char* name;
  const char* autoexecName;  // the name AUTOEXEC.BAT is stored under
  std::string keys;          // what the user types
  std::function<void()> run;
  std::string_view boxMessage;
  // Calls of each kind in a run without faults.
  std::vector<std::pair<Call, int>> calls;
  std::function<Outcome(Call, int)> outcome;
  bool merges = false;  // writes to AUTOEXEC.BAT
};

Outcome Box() {
  return {true, nullptr};
}
Outcome Report(const char* site) {
  return {false, site};
}

std::vector<Routine> Routines() {
  const auto merge = [](Call call, int nth) {
    if (call == Call::Write) return Report(nth == 1 ? kWriteSite : kCloseSite);
    if (call == Call::Close) return Report(kCloseSite);
    return Box();  // opening, finding the size, seeking, reading the last block, cutting at the Ctrl-Z
  };
  return {
      {"SaveBatchFile",
       "AUTOEXEC.BAT",
       "MYPROMPT\r",
       SaveBatchFile,
       "Illegal File Name. I/O Error.",
       {{Call::Open, 1}, {Call::Write, 2}, {Call::Close, 1}},
       [](Call call, int nth) {
         if (call == Call::Open) return Box();
         if (call == Call::Write) return Report(nth == 1 ? kWriteSite : kCloseSite);
         return Report(kCloseSite);
       }},
      {"MergeIntoAutoexec",
       "AUTOEXEC.BAT",
       "\r",
       MergeIntoAutoexec,
       "Your AUTOEXEC File Could Not Be Found",
       {{Call::Open, 1},
        {Call::Fstat, 1},
        {Call::Lseek, 2},
        {Call::Read, 1},
        {Call::Ftruncate, 1},
        {Call::Write, 2},
        {Call::Close, 1}},
       merge,
       true},
      // Found case-blind: the open of the exact name fails by itself, the second open finds the file.
      {"MergeIntoAutoexec (autoexec.bat)",
       "autoexec.bat",
       "\r",
       MergeIntoAutoexec,
       "Your AUTOEXEC File Could Not Be Found",
       {{Call::Open, 2},
        {Call::Fstat, 1},
        {Call::Lseek, 2},
        {Call::Read, 1},
        {Call::Ftruncate, 1},
        {Call::Write, 2},
        {Call::Close, 1}},
       merge,
       true},
      {"ShowHelpFile",
       "AUTOEXEC.BAT",
       "xx",
       ShowHelpFile,
       "The File TAVRIN!.DOC Is Missing",
       {{Call::Open, 1}, {Call::Fstat, 1}, {Call::Read, 3}, {Call::Close, 1}},
       [](Call call, int nth) {
         if (call == Call::Open || call == Call::Fstat) return Box();
         if (call == Call::Close) return Report(kCloseSite);
         // The first block is read by the end-of-text test before the first line, the last (empty) one
         // by the test after the last line; the other in the middle of a line.
         return Report(nth == 1 || nth == 3 ? kEndOfFileSite : kReadSite);
       }},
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
  void TearDown() override {
    rt::ResetIo();
    PromptText.clear();
    ToolkitTest::TearDown();
  }

  // A fresh directory state, screen and script for one run of the routine; a box takes one key more.
  void Prepare(const Routine& routine, bool box = false) {
    std::remove("AUTOEXEC.BAT");
    std::remove("autoexec.bat");
    std::remove("MYPROMPT.BAT");
    files::WriteBytes(routine.autoexecName, kAutoexec);
    files::WriteBytes("TAVRIN!.DOC", kHelpText);
    keys = checks::RecordingBackend();
    ui::StartToolkit(keys);
    DrawScreenFrame();
    PromptText = kPrompt;
    keys.Type(routine.keys);
    if (box) keys.Type(" ");
  }

  files::ScopedTempDir dir;
};

// The table's call counts are those of a run without faults, so every call is made to fail below.
TEST_F(FaultTableTest, TheTableCoversEveryFileCallOfEachRoutine) {
  for (const Routine& routine : Routines()) {
    SCOPED_TRACE(routine.name);
    Prepare(routine);
    files::InstallCountedIo();
    routine.run();
    rt::ResetIo();
    for (Call call : kCalls) {
      int planned = 0;
      for (const auto& [c, n] : routine.calls)
        if (c == call) planned = n;
      EXPECT_EQ(files::Calls(call), planned) << files::CallName(call);
    }
    EXPECT_EQ(keys.PendingEvents(), 0u);
  }
}

TEST_F(FaultTableTest, EveryFailingCallGivesTheBoxOrTheReportAndAutoexecKeepsItsText) {
  for (const Routine& routine : Routines())
    for (const auto& [call, count] : routine.calls)
      for (int nth = 1; nth <= count; ++nth)
        for (int error : kErrors) {
          const Outcome outcome = routine.outcome(call, nth);
          SCOPED_TRACE(std::string(routine.name) + ": " + files::CallName(call) + " #" + std::to_string(nth) +
                       " fails with errno " + std::to_string(error));
          Prepare(routine, outcome.box);
          const files::Fault fault{call, nth, error};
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
          if (outcome.box) {
            EXPECT_EXIT(runWithFault(), ::testing::ExitedWithCode(0),
                        "returned: box shown, 0 files left open");
          } else {
            char report[64];
            std::snprintf(report, sizeof report, "^Runtime error %03d at %s\\.\r\n$", ExitCodeFor(error),
                          outcome.site);
            EXPECT_EXIT(runWithFault(), ::testing::ExitedWithCode(ExitCodeFor(error)), report);
          }

          const std::string now = files::ReadBytes(routine.autoexecName);
          if (outcome.box || !routine.merges) {
            EXPECT_EQ(now, kAutoexec);
          } else {
            ASSERT_GE(now.size(), kAutoexecText.size());
            EXPECT_EQ(now.substr(0, kAutoexecText.size()), kAutoexecText);
            const std::string added = now.substr(kAutoexecText.size());
            EXPECT_EQ(added, kMergedLines.substr(0, added.size()));
          }
        }
}

}  // namespace
