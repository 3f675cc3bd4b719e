#include "help/help_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/file_faults.h"
#include "runtime/host_io.h"
#include "shared/screens.h"
#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::TextAt;
using Lines = std::vector<std::string>;

constexpr const char* kPrompt = "Any Key To Continue";

std::string NumberedLine(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "Help line %02d", n);
  return text;
}

// Lines first..last as numbered texts.
Lines Numbered(int first, int last) {
  Lines lines;
  for (int n = first; n <= last; ++n) lines.push_back(NumberedLine(n));
  return lines;
}

std::string DosText(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// 200 letters A..Z over and over, so every cut and continuation shows where it comes from.
std::string Letters(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}

// Each test in its own current directory, on the frame the main menu leaves.
class HelpViewerTest : public checks::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    rt::ResetIo();
    // The installed copy is looked for in the test's own directory, where there is none unless a test puts
    // one there.
    installed = std::filesystem::current_path().string() + "/installed/TAVRIN!.DOC";
    DrawScreenFrame(tk);
    before = tk.TheScreen();
  }
  void TearDown() override {
    rt::ResetIo();
    ToolkitTest::TearDown();
  }

  // Runs the viewer and checks what every call must leave: the screen as before, no window open.
  void Show() {
    ShowHelpFile(tk, installed);
    EXPECT_EQ(tk.OpenWindowCount(), 0);
    EXPECT_TRUE(checks::SameScreen(tk.TheScreen(), before))
        << "the screen is not the frame the viewer started on";
  }

  files::ScopedTempDir dir;
  std::string installed;
  ui::Screen before;
};

// The viewer window with its frame and the prompt below it, on a presented screen.
void ExpectPageChrome(const ui::Screen& shown) {
  EXPECT_TRUE(TextAt(shown, 28, 1, kProgramTitle, 11, 1)) << "header";
  EXPECT_TRUE(AreaIs(shown, 1, 2, 1, 2, 0xD5, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 2, 2, 79, 2, 0xCD, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 80, 2, 80, 2, 0xB8, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 1, 3, 1, 23, 0xB3, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 80, 3, 80, 23, 0xB3, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 1, 24, 1, 24, 0xD4, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 2, 24, 79, 24, 0xCD, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 80, 24, 80, 24, 0xBE, 15, 1));
  EXPECT_TRUE(AreaIs(shown, 1, 25, 30, 25, 0xB1, 15, 1));
  EXPECT_TRUE(TextAt(shown, 31, 25, kPrompt, 15, 4));
  EXPECT_TRUE(AreaIs(shown, 50, 25, 80, 25, 0xB1, 15, 1));
}

// A page of short lines: each from column 3 of rows 3 on, blanks behind it; the rows below are blank.
void ExpectPage(const ui::Screen& shown, const Lines& lines) {
  ExpectPageChrome(shown);
  for (int row = 3; row <= 23; ++row) {
    const std::size_t i = static_cast<std::size_t>(row - 3);
    const std::string text = i < lines.size() ? lines[i] : "";
    EXPECT_TRUE(TextAt(shown, 3, row, text, 15, 1));
    EXPECT_TRUE(AreaIs(shown, 2, row, 2, row, ' ', 15, 1));
    EXPECT_TRUE(AreaIs(shown, 3 + static_cast<int>(text.size()), row, 79, row, ' ', 15, 1));
  }
}

TEST_F(HelpViewerTest, PagesOfTwentyLinesEachEndWithThePromptAndAKey) {
  struct Case {
    int lines;
    std::vector<Lines> pages;
  };
  const Case cases[] = {
      {1, {Numbered(1, 1)}},
      {20, {Numbered(1, 20)}},
      {21, {Numbered(1, 20), Numbered(21, 21)}},
      {45, {Numbered(1, 20), Numbered(21, 40), Numbered(41, 45)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    FreshToolkit();
    DrawScreenFrame(tk);
    files::WriteBytes("TAVRIN!.DOC", DosText(Numbered(1, c.lines)));
    // One key more than there are pages: the viewer must leave exactly that one.
    for (std::size_t i = 0; i <= c.pages.size(); ++i) keys.Type("x");
    Show();
    EXPECT_EQ(keys.PendingEvents(), 1u);
    ASSERT_EQ(keys.shown.size(), c.pages.size());
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      ExpectPage(keys.shown[page], c.pages[page]);
    }
  }
}

TEST_F(HelpViewerTest, EmptyTextOpensAndClosesTheWindowWithoutPromptOrWait) {
  for (const char* bytes : {"", "\x1A",
                            "\x1A"
                            "Help line 01\r\n"}) {
    SCOPED_TRACE(std::string("file of ") + std::to_string(std::string(bytes).size()) + " bytes");
    files::WriteBytes("TAVRIN!.DOC", bytes);
    Show();  // no key is scripted: a wait would throw
    EXPECT_EQ(keys.presents, 0);
  }
}

TEST_F(HelpViewerTest, MissingOrUnopenableFileShowsOnlyTheErrorBoxAndWhy) {
  struct Case {
    const char* name;
    void (*prepare)();
    std::string why;  // row 25, after the current directory
  };
  const std::string here = std::filesystem::current_path().string();
  const Case cases[] = {
      {"no such file here nor installed", [] {}, "No TAVRIN!.DOC here, nor at " + installed},
      {"a directory of that name", [] { std::filesystem::create_directory("TAVRIN!.DOC"); },
       "Not a regular file: " + here + "/TAVRIN!.DOC"},
      // A FIFO without a writer would block an open that waits.
      {"a FIFO of that name", [] { ASSERT_EQ(::mkfifo("TAVRIN!.DOC", 0600), 0); },
       "Not a regular file: " + here + "/TAVRIN!.DOC"},
      {"open refused",
       [] {
         files::WriteBytes("TAVRIN!.DOC", "Help line 01\r\n");
         files::InstallCountedIo(files::Fault{files::Call::Open, 1, EACCES});
       },
       "Permission denied: " + here + "/TAVRIN!.DOC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("TAVRIN!.DOC");
    FreshToolkit();
    DrawScreenFrame(tk);
    c.prepare();
    keys.Type("xx");
    ShowHelpFile(tk, installed);
    rt::ResetIo();
    EXPECT_EQ(tk.OpenWindowCount(), 0);
    EXPECT_EQ(keys.PendingEvents(), 1u);
    ASSERT_EQ(keys.shown.size(), 1u);
    std::string row25 = " " + c.why;
    row25.resize(80, ' ');
    EXPECT_TRUE(TextAt(1, 25, row25, 14, 4)) << "the reason stays on row 25 after the box";
    tk.TheScreen() = keys.shown[0];
    EXPECT_TRUE(AreaIs(20, 5, 20, 5, 0xD6, 15, 4));
    EXPECT_TRUE(TextAt(25, 7, "The File TAVRIN!.DOC Is Missing", 11, 4));
    EXPECT_TRUE(TextAt(35, 9, "Hit Any Key", 0, 4));
    EXPECT_TRUE(TextAt(1, 25, row25, 14, 4)) << "and stands under the box";
    // Nothing of the viewer: no window frame, no prompt.
    EXPECT_TRUE(AreaIs(1, 2, 19, 24, 0xB1, 15, 1));
  }
}

// Without a help file in the current directory, the installed copy is shown.
TEST_F(HelpViewerTest, TheInstalledCopyWhenTheCurrentDirectoryHasNone) {
  std::filesystem::create_directory("installed");
  files::WriteBytes(installed, DosText({"installed help"}));
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {"installed help"});
  files::WriteBytes("TAVRIN!.DOC", DosText({"help of this directory"}));
  tk.TheScreen() = before;
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 2u);
  ExpectPage(keys.shown[1], {"help of this directory"});
}

// Esc at "Any Key To Continue" leaves the viewer; every other key shows the next page.
TEST_F(HelpViewerTest, EscAtThePromptLeavesTheViewer) {
  files::WriteBytes("TAVRIN!.DOC", DosText(Numbered(1, 45)));
  keys.Type(" \x1B");
  Show();
  EXPECT_EQ(keys.PendingEvents(), 0u);
  ASSERT_EQ(keys.shown.size(), 2u);
  ExpectPage(keys.shown[1], Numbered(21, 40));
}

TEST_F(HelpViewerTest, ANameInAnotherCaseIsFound) {
  files::WriteBytes("Tavrin!.doc", DosText({"lower case name"}));
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {"lower case name"});
}

TEST_F(HelpViewerTest, LongLineShows160CharactersOverThreeRowsAndTheNextLineGoesBelowItsFirstRow) {
  const std::string longLine = Letters(200);
  files::WriteBytes("TAVRIN!.DOC", DosText({longLine, "next"}));
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 1u);
  tk.TheScreen() = keys.shown[0];
  EXPECT_TRUE(TextAt(3, 3, longLine.substr(0, 78), 15, 1));
  EXPECT_TRUE(TextAt(1, 4, longLine.substr(78, 2), 15, 1));
  EXPECT_TRUE(TextAt(3, 4, "next", 15, 1));
  EXPECT_TRUE(TextAt(7, 4, longLine.substr(84, 74), 15, 1));
  EXPECT_TRUE(TextAt(1, 5, longLine.substr(158, 2), 15, 1));
  EXPECT_TRUE(AreaIs(3, 5, 79, 5, ' ', 15, 1)) << "characters past the 160th are skipped";
  EXPECT_TRUE(AreaIs(2, 6, 79, 23, ' ', 15, 1));
  EXPECT_TRUE(TextAt(31, 25, kPrompt, 15, 4));
}

TEST_F(HelpViewerTest, A160CharacterTwentiethLineEndsInColumnTwoOfRow24WithoutScrolling) {
  Lines lines = Numbered(1, 19);
  lines.push_back(Letters(160));
  files::WriteBytes("TAVRIN!.DOC", DosText(lines));
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 1u);
  tk.TheScreen() = keys.shown[0];
  EXPECT_TRUE(TextAt(28, 1, kProgramTitle, 11, 1));
  EXPECT_TRUE(TextAt(3, 3, NumberedLine(1), 15, 1));
  EXPECT_TRUE(TextAt(3, 22, lines[19].substr(0, 78), 15, 1));
  EXPECT_TRUE(TextAt(1, 23, lines[19].substr(78, 80), 15, 1));
  EXPECT_TRUE(TextAt(1, 24, lines[19].substr(158, 2), 15, 1));
  EXPECT_TRUE(AreaIs(3, 24, 79, 24, 0xCD, 15, 1));
  EXPECT_TRUE(TextAt(31, 25, kPrompt, 15, 4));
}

TEST_F(HelpViewerTest, CtrlZInsideALineEndsTheText) {
  files::WriteBytes("TAVRIN!.DOC",
                    "first\r\nse\x1A"
                    "cond\r\n" +
                        DosText(Numbered(3, 40)));
  keys.Type("xx");
  Show();
  EXPECT_EQ(keys.PendingEvents(), 1u);
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {"first", "se"});
}

TEST_F(HelpViewerTest, CarriageReturnsAloneEndLines) {
  files::WriteBytes("TAVRIN!.DOC", "one\rtwo\r\rfour");
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {"one", "two", "", "four"});
}

// A line feed alone ends a line, as CR LF and CR alone do: a help file saved by an editor of this host.
TEST_F(HelpViewerTest, LineFeedsAloneEndLines) {
  files::WriteBytes("TAVRIN!.DOC", "ABC\nDEF\n\nGHI\r\nJKL\n\rMNO");
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {"ABC", "DEF", "", "GHI", "JKL", "", "MNO"});
}

TEST_F(HelpViewerTest, LineFeedLinesArePagedTwentyAtATime) {
  std::string text;
  for (int n = 1; n <= 45; ++n) text += NumberedLine(n) + "\n";
  files::WriteBytes("TAVRIN!.DOC", text);
  keys.Type("xxx");
  Show();
  ASSERT_EQ(keys.shown.size(), 3u);
  ExpectPage(keys.shown[0], Numbered(1, 20));
  ExpectPage(keys.shown[1], Numbered(21, 40));
  ExpectPage(keys.shown[2], Numbered(41, 45));
}

TEST_F(HelpViewerTest, ControlBytesFollowTheConsoleRules) {
  // Bell: a beep, nothing shown. Backspace: one column back, nothing erased. Tab and Esc: their glyphs.
  files::WriteBytes("TAVRIN!.DOC",
                    "A\x07"
                    "B\x08"
                    "C\tD\x1B[2J\r\n");
  keys.Type("x");
  Show();
  EXPECT_EQ(keys.beeps, 1);
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {"AC\tD\x1B[2J"});
}

// A key without a character counts for two pages, as on DOS: the page after it closes at once, without a
// wait (it is never shown). After the last page nothing of it is left for the next read.
TEST_F(HelpViewerTest, AFunctionKeyAtThePromptEndsTheNextPageAtOnce) {
  files::WriteBytes("TAVRIN!.DOC", DosText(Numbered(1, 45)));
  keys.Extended(ui::scan::kPgDn);
  keys.Type("x");
  Show();
  EXPECT_EQ(keys.PendingEvents(), 0u);
  // The second page took no key, so only pages one and three waited for the script.
  ASSERT_EQ(keys.shown.size(), 2u);
  ExpectPage(keys.shown[0], Numbered(1, 20));
  ExpectPage(keys.shown[1], Numbered(41, 45));
}

TEST_F(HelpViewerTest, AFunctionKeyAtTheLastPageReachesNoLaterRead) {
  files::WriteBytes("TAVRIN!.DOC", DosText(Numbered(1, 20)));
  keys.Extended(ui::scan::kPgDn);
  keys.Type("x");
  Show();
  EXPECT_EQ(keys.shown.size(), 1u);
  EXPECT_EQ(checks::EventText(tk.WaitForKey()), "c120");
}

TEST_F(HelpViewerTest, ASecondCallStartsAgainAtTheTop) {
  files::WriteBytes("TAVRIN!.DOC", DosText(Numbered(1, 21)));
  keys.Type("xxxx");
  Show();
  Show();
  ASSERT_EQ(keys.shown.size(), 4u);
  ExpectPage(keys.shown[2], Numbered(1, 20));
  ExpectPage(keys.shown[3], Numbered(21, 21));
}

}  // namespace
