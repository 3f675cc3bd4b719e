// F3 in the composer: a prompt loaded back from a batch file or from the file DOS boots at a location.
#include "prompt/prompt_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "preview/dos_console.h"
#include "prompt/composer.h"
#include "prompt_fixture.h"
#include "runtime/file_faults.h"
#include "shared/screens.h"
#include "support/dos_configs.h"

namespace {

using checks::AreaIs;
using checks::TextAt;
using files::WriteBytes;
using namespace prompt_tests;

const std::string kReset = "$e[0;37m";
constexpr std::string_view kNoPrompt = "No Prompt Found In That File";

std::string Saved(const std::string& prompt) {
  return "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\nPROMPT " + prompt + "\r\n";
}

std::string Here() {
  return std::filesystem::current_path().string();
}

// The frame under the screen's menu, with its rows 24 and 25 (once a test has checked those by themselves).
ui::Screen FrameWithRowsOf(const ui::Screen& screen) {
  ui::Screen frame = WithRow24Of(PlainFrame(screen), screen);
  for (int column = 1; column <= ui::kColumns; ++column) frame.At(column, 25) = screen.At(column, 25);
  return frame;
}

class PromptLoaderTest : public PromptTest {
 protected:
  // Runs the composer on the script, which ends it; a run that waits for more keys fails.
  void Run(const std::string& script, DosFlavour flavour = DosFlavour::MsDos622) {
    checks::Press(keys, script);
    try {
      ComposePrompt(tk, prompt, flavour);
    } catch (const ui::OutOfInput&) {
      ADD_FAILURE() << "the run did not end with its script";
    }
    EXPECT_EQ(keys.PendingEvents(), 0u) << "the run ended before its last key";
    keys.DiscardInput();
    EXPECT_EQ(tk.OpenWindowCount(), 0);
  }
  // Row 25 from column 2: the text, the rest blank, in the colours of a report or a failure.
  static ::testing::AssertionResult RowTwentyFiveIs(const ui::Screen& screen, const std::string& text,
                                                    bool failure) {
    std::string row = " " + text;
    row.resize(80, ' ');
    return TextAt(screen, 1, 25, row, failure ? 14 : 11, failure ? 4 : 1);
  }

  files::ScopedTempDir dir;
};

// F3 asks in a box like the merge's location field; what loads replaces the prompt, shows on row 24 at once,
// and row 25 says where it came from.
TEST_F(PromptLoaderTest, TheFieldAndTheLoadedPrompt) {
  WriteBytes("MYPROMPT.BAT", Saved("$e[1;33m$P$G"));
  prompt.PromptText = "$D ";
  prompt.pickStarts = {0};
  Run("{F3}MYPROMPT\rN");
  EXPECT_EQ(prompt.PromptText, "$e[1;33m$P$G" + kReset);
  // Waits: the menu, the empty field, a screen for each of the eight letters, the menu again.
  ASSERT_EQ(keys.shown.size(), 11u);
  const ui::Screen& field = keys.shown[1];
  EXPECT_TRUE(TextAt(field, 5, 9, "\xD6" + std::string(58, '\xC4') + "\xB7", 15, 0));
  EXPECT_TRUE(TextAt(field, 5, 10, "\xBA", 15, 0));
  EXPECT_TRUE(TextAt(field, 6, 10, "Load Prompt From: ", 15, 0));
  EXPECT_TRUE(AreaIs(field, 24, 10, 63, 10, 0xFA, 0, 7));
  EXPECT_TRUE(TextAt(field, 64, 10, "\xBA", 15, 0));
  EXPECT_TRUE(TextAt(field, 5, 11, "\xD3" + std::string(58, '\xC4') + "\xBD", 15, 0));
  // The menu's window is gone; the preview and the status line stay while the field waits.
  EXPECT_TRUE(SameOutside(field, WithRow24Of(FrameWithStatusLine(tk.TheScreen()), field), 5, 9, 64, 11));
  EXPECT_TRUE(TextAt(keys.shown[9], 24, 10, "MYPROMPT", 0, 7));

  // The menu again over the frame, the loaded prompt previewed in yellow, row 25 saying where it came from.
  const ui::Screen& menu = keys.shown[10];
  EXPECT_TRUE(TextAt(menu, 30, 4, "Configure DOS Prompt", 15, 1));
  EXPECT_TRUE(TextAt(menu, 1, 24, "C:\\>", 14, 0));
  EXPECT_TRUE(AreaIs(menu, 5, 24, 80, 24, ' ', 7, 0));
  EXPECT_TRUE(RowTwentyFiveIs(menu, "Loaded from " + Here() + "/MYPROMPT.BAT", false));
  EXPECT_TRUE(SameOutside(menu, FrameWithRowsOf(menu), 13, 3, 65, 23));
}

// What is typed names the file: a batch file's name (.BAT joined where the name has none and no file has
// the name as typed) or path, any file named in full, or a location whose boot file is read, as the merge
// finds it. The text of the file's last prompt-setting line becomes the prompt, as the composer keeps it.
TEST_F(PromptLoaderTest, WhatIsLoadedFromWhere) {
  using namespace dos_configs;
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string typed;
    std::string want;
    std::string from;  // the file row 25 names
  } cases[] = {
      {"a saved batch file by its name",
       {{"MYPROMPT.BAT", Saved("$P$G")}},
       "MYPROMPT",
       "$P$G",
       "MYPROMPT.BAT"},
      {"its name in another case", {{"myprompt.bat", Saved("$N$G")}}, "MyPrompt", "$N$G", "myprompt.bat"},
      {"with its extension", {{"MYPROMPT.BAT", Saved("$T$G")}}, "myprompt.bat", "$T$G", "MYPROMPT.BAT"},
      {"a name that is a file as typed",
       {{"X", "PROMPT $V\r\n"}, {"X.BAT", "PROMPT $G\r\n"}},
       "X",
       "$V",
       "X"},
      {"a path, \\ as the separator", {{"sub/A.BAT", Saved("$L")}}, "sub\\a", "$L", "sub/A.BAT"},
      {"any file named in full",
       {{"notes.txt", "x\r\nSET PROMPT=$N$G\r\ny\r\n"}},
       "notes.txt",
       "$N$G",
       "notes.txt"},
      {"the last line that sets the prompt",
       {{"T.BAT", "PROMPT $P$G\r\nECHO\r\nprompt=$D$G\r\n"}},
       "T",
       "$D$G",
       "T.BAT"},
      {"%% as the composer keeps it, the guard left out",
       {{"T.BAT", Saved("$ /?100%%$G")}},
       "T",
       "/?100%%$G",
       "T.BAT"},
      {"FreeDOS 1.3: the FDAUTO.BAT its FDCONFIG.SYS names",
       {{"dos/FDCONFIG.SYS", kFreeDos13Config},
        {"dos/FDAUTO.BAT", kFdAuto + "REM Placed here by Tavrin!\r\nPROMPT $e[1;32m$N$G\r\n"},
        {"dos/AUTOEXEC.BAT", "PROMPT $T\r\n"}},
       "dos",
       "$e[1;32m$N$G",
       "dos/FDAUTO.BAT"},
      {"FreeDOS 1.2, the location with its separator",
       {{"dos/FDCONFIG.SYS", kFreeDos12Config}, {"dos/FDAUTO.BAT", kFdAuto}},
       "dos/",
       "$P$G",
       "dos/FDAUTO.BAT"},
      {"MS-DOS 6.22: AUTOEXEC.BAT",
       {{"dos/CONFIG.SYS", kMsDos622Config}, {"dos/AUTOEXEC.BAT", kMsDos622Autoexec}},
       "dos\\",
       "$p$g",
       "dos/AUTOEXEC.BAT"},
      {"the empty location: the current directory",
       {{"AUTOEXEC.BAT", kMsDos622Autoexec}},
       "",
       "$p$g",
       "AUTOEXEC.BAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::ScopedTempDir inner;
    std::filesystem::create_directories("sub");
    std::filesystem::create_directories("dos");
    for (const auto& [path, bytes] : c.files) WriteBytes(path, bytes);
    FreshToolkit();
    DrawScreenFrame(tk);
    ClearPrompt(prompt);
    Run("{F3}" + c.typed + "\rN");
    EXPECT_EQ(prompt.PromptText, c.want + kReset);
    ASSERT_FALSE(keys.shown.empty());
    EXPECT_TRUE(RowTwentyFiveIs(keys.shown.back(), "Loaded from " + Here() + "/" + c.from, false));
  }
}

// A file that sets no prompt, or cannot be read: the error box with a text of its own and the reason on row
// 25; the prompt as it was, the menu back over the frame.
TEST_F(PromptLoaderTest, AFileWithoutAPromptGivesTheBoxAndTheReason) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string typed;
    std::string reason;  // the whole line when path is empty
    std::string path;
  } cases[] = {
      {"no such file", {}, "NOFILE", "No such file or directory: ", "NOFILE.BAT"},
      {"no line sets the prompt",
       {{"T.BAT", "@ECHO OFF\r\nREM PROMPT $G\r\nECHO PROMPT $G\r\n"}},
       "T",
       "No line sets the prompt: ",
       "T.BAT"},
      {"the last sets DOS's own",
       {{"T.BAT", "PROMPT $G\r\nPROMPT\r\n"}},
       "T",
       "Its last PROMPT line sets no text: ",
       "T.BAT"},
      {"a line after the Ctrl-Z is never read",
       {{"T.BAT", "ECHO\r\n\x1APROMPT $G\r\n"}},
       "T",
       "No line sets the prompt: ",
       "T.BAT"},
      {"a directory without a boot file", {}, "sub", "No such file or directory: ", "sub/AUTOEXEC.BAT"},
      {"a directory where the name is", {}, "sub/", "No such file or directory: ", "sub/AUTOEXEC.BAT"},
      {"a DOS drive", {}, "C:\\X", "A DOS drive has no place here: type a directory such as ~/dos/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files::ScopedTempDir inner;
    std::filesystem::create_directories("sub");
    for (const auto& [path, bytes] : c.files) WriteBytes(path, bytes);
    FreshToolkit();
    DrawScreenFrame(tk);
    prompt.PromptText = "$D ";
    prompt.pickStarts = {0};
    Run("{F3}" + c.typed + "\r N");
    EXPECT_EQ(prompt.PromptText, "$D " + kReset);
    const std::string line = c.path.empty() ? c.reason : c.reason + Here() + "/" + c.path;
    ASSERT_GE(keys.shown.size(), 2u);
    const ui::Screen& box = keys.shown[keys.shown.size() - 2];
    EXPECT_TRUE(TextAt(box, 40 - static_cast<int>(kNoPrompt.size()) / 2, 7, kNoPrompt, 11, 4));
    EXPECT_TRUE(RowTwentyFiveIs(box, line, true)) << "under the box";
    const ui::Screen& menu = keys.shown.back();
    EXPECT_TRUE(RowTwentyFiveIs(menu, line, true)) << "after it";
    EXPECT_TRUE(TextAt(menu, 1, 24, "Sun 12-20-2026 ", 7, 0)) << "the prompt kept";
    EXPECT_TRUE(SameOutside(menu, FrameWithRowsOf(menu), 13, 3, 65, 23));
  }
}

// Esc in the field changes nothing: the prompt and its picks as they were, the frame back, no box.
TEST_F(PromptLoaderTest, EscCancels) {
  WriteBytes("MYPROMPT.BAT", Saved("$P$G"));
  prompt.PromptText = "$D ";
  prompt.pickStarts = {0};
  Run("{F3}MYPROMPT{Esc}{BS}N");
  EXPECT_EQ(prompt.PromptText, kReset) << "the date's pick was still there to take back";
  EXPECT_EQ(keys.beeps, 0);
}

// Each unit of the loaded prompt is a pick of its own: Backspace takes it back a unit at a time, a colour
// sequence and a "%%" whole, and then beeps; a pick after the loading goes first.
TEST_F(PromptLoaderTest, BackspaceTakesTheLoadedPromptBackAUnitAtATime) {
  WriteBytes("L.BAT", Saved("$e[1;33m$P%%$G"));
  const struct {
    const char* script;
    std::string want;
    int beeps;
  } cases[] = {
      {"{F3}L\r{BS}N", "$e[1;33m$P%%", 0},      {"{F3}L\r{BS}{BS}N", "$e[1;33m$P", 0},
      {"{F3}L\r{BS}{BS}{BS}{BS}N", "", 0},      {"{F3}L\r{BS}{BS}{BS}{BS}{BS}N", "", 1},
      {"{F3}L\rA{BS}{BS}N", "$e[1;33m$P%%", 0}, {"A{F3}L\r{BS}{BS}{BS}{BS}{BS}N", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    FreshToolkit();
    ClearPrompt(prompt);
    Run(c.script);
    EXPECT_EQ(prompt.PromptText, c.want + kReset);
    EXPECT_EQ(keys.beeps, c.beeps);
  }
}

// The preview of the loaded prompt follows the run's flavour.
TEST_F(PromptLoaderTest, TheLoadedPromptIsPreviewedInTheRunsFlavour) {
  WriteBytes("V.BAT", Saved("$V$G"));
  Run("{F3}V\rN", DosFlavour::FreeDos);
  ASSERT_FALSE(keys.shown.empty());
  EXPECT_TRUE(TextAt(keys.shown.back(), 1, 24, "FreeCom>", 7, 0));
}

}  // namespace
