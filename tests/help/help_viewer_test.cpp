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

// The prompt under every page, centred on row 25: columns 6 to 73.
const std::string kPrompt = "PgUp Back  Home First  End Last  Esc Menu  Any Other Key To Continue";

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
  EXPECT_TRUE(AreaIs(shown, 1, 25, 5, 25, 0xB1, 15, 1));
  EXPECT_TRUE(TextAt(shown, 6, 25, kPrompt, 15, 4));
  EXPECT_TRUE(AreaIs(shown, 74, 25, 80, 25, 0xB1, 15, 1));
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

// Esc at the page prompt leaves the viewer; a key that pages nowhere else shows the next page.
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

// A line wider than the window goes on in the rows below, inside the frame: its first 160 characters in rows
// of 77, columns 3 to 79, each row counting as a row of the page; the rest of it is skipped.
TEST_F(HelpViewerTest, AWideLineGoesOnInTheRowsBelowInsideTheFrame) {
  const std::string longLine = Letters(200);
  files::WriteBytes("TAVRIN!.DOC", DosText({longLine, "next", Letters(78), "last"}));
  keys.Type("x");
  Show();
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {longLine.substr(0, 77), longLine.substr(77, 77), longLine.substr(154, 6), "next",
                             Letters(77), Letters(78).substr(77), "last"});
}

// A line whose rows do not all fit on the page goes on at the top of the next, and is cut at the same row
// whichever way that page is reached.
TEST_F(HelpViewerTest, AWideLineAtTheFootOfAPageGoesOnAtTheTopOfTheNext) {
  Lines lines = Numbered(1, 19);
  lines.push_back(Letters(160));
  lines.push_back("after");
  files::WriteBytes("TAVRIN!.DOC", DosText(lines));
  checks::Press(keys, "x{PgUp}{End}{Home}x{Esc}");
  Show();
  ASSERT_EQ(keys.shown.size(), 6u);
  Lines first = Numbered(1, 19);
  first.push_back(lines[19].substr(0, 77));
  const Lines second = {lines[19].substr(77, 77), lines[19].substr(154), "after"};
  for (std::size_t i : {0u, 2u, 4u}) {
    SCOPED_TRACE("showing " + std::to_string(i + 1));
    ExpectPage(keys.shown[i], first);
    ExpectPage(keys.shown[i + 1], second);
  }
  EXPECT_TRUE(checks::SameScreen(keys.shown[2], keys.shown[0]));
  EXPECT_TRUE(checks::SameScreen(keys.shown[3], keys.shown[1]));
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
  // Bell: a beep, nothing shown. Backspace: one column back, nothing erased. Tab and Esc: their glyphs. A
  // backspace at the start of a row stays inside the frame: it does nothing.
  files::WriteBytes("TAVRIN!.DOC",
                    "A\x07"
                    "B\x08"
                    "C\tD\x1B[2J\r\n"
                    "\x08\x08X\r\n" +
                        Letters(77) + "\x08\x08YZ\r\n");
  keys.Type("x");
  Show();
  EXPECT_EQ(keys.beeps, 1);
  ASSERT_EQ(keys.shown.size(), 1u);
  ExpectPage(keys.shown[0], {"AC\tD\x1B[2J", "X", Letters(77), "YZ"});
}

// The keys at a page, on a text of four pages (20, 20, 20 and 5 lines): Esc leaves; PgUp goes back a page,
// Home to the first and End to the last, and each does nothing where there is no such page (the page stays,
// without a beep, and the next key is read); every other key, with or without a character, goes on exactly
// one page, and after the last page it leaves.
TEST_F(HelpViewerTest, KeysPageForwardBackToTheFirstAndToTheLast) {
  const std::vector<Lines> pages = {Numbered(1, 20), Numbered(21, 40), Numbered(41, 60), Numbered(61, 65)};
  const struct {
    const char* name;
    const char* keys;
    std::vector<int> shown;  // the page at each wait, 1 to 4
  } cases[] = {
      {"a letter, PgDn, Space and Enter go on one page each, the last leaves",
       "x{PgDn} {Enter}",
       {1, 2, 3, 4}},
      {"keys without a character go on one page each", "{F1}{Down}{Right}{Ins}", {1, 2, 3, 4}},
      {"PgDn at every page, the last one leaves", "{PgDn}{PgDn}{PgDn}{PgDn}", {1, 2, 3, 4}},
      {"PgUp goes back a page", "xx{PgUp}{PgUp}{Esc}", {1, 2, 3, 2, 1}},
      {"PgUp on the first page does nothing", "{PgUp}{PgUp}x{Esc}", {1, 1, 1, 2}},
      {"Home goes to the first page", "xx{Home}{Esc}", {1, 2, 3, 1}},
      {"Home on the first page does nothing", "{Home}x{Esc}", {1, 1, 2}},
      {"End goes to the last page", "{End}{Esc}", {1, 4}},
      {"End on the last page does nothing, and a key then leaves", "{End}{End}x", {1, 4, 4}},
      {"back from the last page and on to it again", "{End}{PgUp}{PgUp}xx ", {1, 4, 3, 2, 3, 4}},
      {"Home from the last page, End from the first", "{End}{Home}{End}{Esc}", {1, 4, 1, 4}},
      {"PgUp on the last page, then Home and End",
       "xxx{PgUp}{Home}{PgUp}{End}{PgUp}{Esc}",
       {1, 2, 3, 4, 3, 1, 1, 4, 3}},
      {"Esc leaves at once", "{Esc}", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshToolkit();
    DrawScreenFrame(tk);
    files::WriteBytes("TAVRIN!.DOC", DosText(Numbered(1, 65)));
    checks::Press(keys, c.keys);
    Show();
    EXPECT_EQ(keys.PendingEvents(), 0u) << "the viewer left before its last key";
    EXPECT_EQ(keys.beeps, 0);
    ASSERT_EQ(keys.shown.size(), c.shown.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      SCOPED_TRACE("wait " + std::to_string(i + 1) + ", page " + std::to_string(c.shown[i]));
      ExpectPage(keys.shown[i], pages[static_cast<std::size_t>(c.shown[i] - 1)]);
    }
  }
}

// A page is drawn again, its bells and all, each time it is shown; a key that does nothing (PgUp and Home on
// the first page, End on the last) shows it no second time.
TEST_F(HelpViewerTest, ABellSoundsAtEveryShowingOfItsPage) {
  Lines lines = Numbered(1, 25);
  lines[2] += "\x07";   // on the first page
  lines[22] += "\x07";  // on the second
  files::WriteBytes("TAVRIN!.DOC", DosText(lines));
  checks::Press(keys, "{PgUp}x{PgUp}{Home}{End}{End}{Esc}");
  Show();
  EXPECT_EQ(keys.beeps, 4);
  ASSERT_EQ(keys.shown.size(), 7u);
  const int pages[] = {1, 1, 2, 1, 1, 2, 2};
  for (std::size_t i = 0; i < 7; ++i)
    ExpectPage(keys.shown[i], pages[i] == 1 ? Numbered(1, 20) : Numbered(21, 25));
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
