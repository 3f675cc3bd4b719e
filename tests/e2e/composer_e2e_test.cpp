// The composer in the real program: a prompt with a colour and a personal message, seen on the terminal's
// row 24 preview and in the batch file it is saved to.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"
#include "ui/screen.h"

namespace {

// fg and bg are xterm-256color's palette indices.
::testing::AssertionResult CellIs(const e2e::PtySession& s, int column, int row, char32_t glyph, int fg,
                                  int bg) {
  const e2e::TermCell want{.glyph = glyph, .fg = fg, .bg = bg};
  const e2e::TermCell got = s.CellAt(column, row);
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "column " << column << " row " << row << ": got "
                                       << e2e::Describe(got) << ", want " << e2e::Describe(want);
}

TEST(ComposerEndToEnd, PromptWithAColourAndAMessageIsPreviewedAndSaved) {
  e2e::TempDir temp;
  e2e::PtySession s({.binary = TAVRIN_BINARY, .directory = temp.path});
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();

  // The composer: its menu and the status line.
  s.Send("1");
  ASSERT_TRUE(s.WaitForText(30, 4, "Configure DOS Prompt")) << s.ScreenText();
  EXPECT_TRUE(s.WaitForText(7, 25, "Choose Items In Order That They Will Appear, Or F3 To Load A Prompt"))
      << s.ScreenText();
  EXPECT_TRUE(CellIs(s, 7, 25, U'C', 15, 1));  // white on red

  // The current drive and directory, then the colour chooser with Cyan.
  s.Send("E");
  ASSERT_TRUE(s.WaitForText(1, 24, "C:\\")) << s.ScreenText();
  s.Send("M");
  ASSERT_TRUE(s.WaitForText(31, 4, "Color Configuration")) << s.ScreenText();
  s.Send("c");
  ASSERT_TRUE(s.WaitForText(30, 4, "Configure DOS Prompt")) << s.ScreenText();

  // A personal message with a > in it, and a carriage return after it.
  s.Send("H");
  ASSERT_TRUE(s.WaitForText(6, 10, "Personal Message \u25A0> ")) << s.ScreenText();
  s.Send("Hi>there");
  ASSERT_TRUE(s.WaitForText(26, 10, "Hi>there\u00B7")) << s.ScreenText();
  s.Send(e2e::keys::kEnter);
  ASSERT_TRUE(s.WaitForText(7, 14, "Add Carriage Return After Message? N")) << s.ScreenText();
  s.Send("y");
  ASSERT_TRUE(s.WaitForText(30, 4, "Configure DOS Prompt")) << s.ScreenText();
  // The frame is back on row 25 and the preview shows the message in cyan.
  EXPECT_TRUE(s.WaitForText(1, 24, "C:\\ Hi>there \u25C4\u2518")) << s.ScreenText();
  EXPECT_TRUE(CellIs(s, 1, 25, U'\u2592', 15, 4));  // white on blue
  EXPECT_TRUE(CellIs(s, 1, 24, U'C', 7, 0));        // light grey on black
  EXPECT_TRUE(CellIs(s, 5, 24, U'H', 6, 0));        // cyan
  EXPECT_TRUE(CellIs(s, 12, 24, U'e', 6, 0));
  EXPECT_TRUE(CellIs(s, 14, 24, U'\u25C4', 8, 0));  // dark grey

  // Configuration Complete: back in the main menu with the preview.
  s.Send("N");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  EXPECT_TRUE(s.WaitForText(1, 24, "C:\\ Hi>there \u25C4\u2518")) << s.ScreenText();

  // Saved as a batch file: the PROMPT line holds the codes, the message safe for the batch line.
  s.Send("2");
  ASSERT_TRUE(s.WaitForText(6, 10, "Filename for Tavrin! file (.BAT) \u25A0> ")) << s.ScreenText();
  s.Send("MYPROMPT");
  s.Send(e2e::keys::kEnter);
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  EXPECT_TRUE(s.WaitForText(1, 24, "C:\\ Hi>there \u25C4\u2518")) << s.ScreenText();
  s.Send("5");
  const std::optional<e2e::ExitStatus> status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(
      e2e::ReadFile(temp.path + "/MYPROMPT.BAT"),
      "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\nPROMPT $P $e[0;36mHi$Gthere $_$e[0;37m\r\n");
}

}  // namespace
