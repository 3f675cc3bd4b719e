// The help viewer in the real program: escape sequences in the help file reach the terminal only as glyphs.
#include <gtest/gtest.h>

#include <string>

#include "pty_session.h"
#include "support/headless_backend.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

constexpr const char* kPagePrompt = "PgUp Back  Home First  End Last  Esc Menu  Any Other Key To Continue";

// A help page as the viewer draws it: the frame, the window, the text lines and the prompt.
ui::Screen ExpectedPage(const std::string& firstLine, const std::string& secondLine) {
  ui::HeadlessBackend none;
  ui::Toolkit tk(none);
  tk.FillArea(1, 2, 80, 25, 15, 1, 0xB1);
  tk.FillArea(1, 1, 80, 1, 15, 1, ' ');
  tk.WriteCentered(1, 11, 1, "Tavrin! v1.5\xE1 by Quennick");
  tk.OpenWindow(1, 2, 80, 24, 15, 1, 4);
  tk.WriteAtPos(3, 3, 15, 1, firstLine);
  tk.WriteAtPos(3, 4, 15, 1, secondLine);
  tk.WriteCentered(25, 15, 4, kPagePrompt);
  return tk.TheScreen();
}

TEST(HelpEndToEnd, EscapeSequencesInTheHelpFileAreShownAsGlyphsAndNeverActOnTheTerminal) {
  e2e::TempDir temp;
  // An OSC that would set the window title (ended by BEL) and a CSI that would clear the screen.
  e2e::WriteFile(temp.path + "/TAVRIN!.DOC", "before \x1B]0;owned\x07 mid \x1B[2J after\r\nsecond line\r\n");
  e2e::PtySession s({.binary = TAVRIN_BINARY, .directory = temp.path});
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();

  s.Send("4");
  ASSERT_TRUE(s.WaitForText(6, 25, kPagePrompt)) << s.ScreenText();
  // Each Esc is its glyph; the bell sounds and shows nothing. Had the OSC reached the terminal, it would
  // have swallowed "]0;owned" up to the bell (and set the title); had the CSI, the frame would be gone.
  EXPECT_TRUE(s.WaitForText(3, 3, "before \u2190]0;owned mid \u2190[2J after")) << s.ScreenText();
  EXPECT_TRUE(s.WaitForText(3, 4, "second line")) << s.ScreenText();
  const std::string differences =
      e2e::CompareWithModel(s, ExpectedPage("before \x1B]0;owned mid \x1B[2J after", "second line"));
  EXPECT_EQ(differences, "") << s.ScreenText();

  // The key ends the only page; the main menu is back, and quitting ends the program normally.
  s.Send("x");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  s.Send("5");
  const std::optional<e2e::ExitStatus> status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
}

TEST(HelpEndToEnd, MissingHelpFileShowsTheErrorBox) {
  e2e::TempDir temp;
  e2e::PtySession s({.binary = TAVRIN_BINARY, .directory = temp.path});
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  s.Send("4");
  ASSERT_TRUE(s.WaitForText(25, 7, "The File TAVRIN!.DOC Is Missing")) << s.ScreenText();
  s.Send("x");
  ASSERT_TRUE(s.WaitForText(29, 9, "Tavrin! v1.5\u00DF Main Menu")) << s.ScreenText();
  s.Send("5");
  const std::optional<e2e::ExitStatus> status = s.WaitForExit();
  ASSERT_TRUE(status && status->exited);
  EXPECT_EQ(status->code, 0);
}

}  // namespace
