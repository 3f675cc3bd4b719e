// build/tavrin itself in the pseudo-terminal: start, title screen, main menu and every way out.
#include <gtest/gtest.h>

#include <csignal>

#include "pty_session.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

// Three full lines, each ended by a line break, so the cursor waits at row 4, column 1 when the
// program starts. ExpectHandedBack reads rows 1 to 3 back, and the Ctrl-C test counts on row 4
// being the next free one; a line more or less here shifts both.
constexpr const char* kShownBefore = "user$ ls\r\nnothing here\r\nuser$ tavrin\r\n";

class ProgramTest : public ::testing::Test {
 protected:
  // At the default 80 by 25 the program's screen fills the terminal, so the coordinates in the
  // tests are the terminal's own. A larger size centres the screen and adds an offset to each.
  SessionOptions Options(int columns = 80, int rows = 25) {
    SessionOptions o;
    o.binary = TAVRIN_BINARY;
    o.directory = dir.path;
    o.columns = columns;
    o.rows = rows;
    o.shownBefore = kShownBefore;
    return o;
  }

  // The user's screen is back as it was and the terminal in its old modes.
  void ExpectHandedBack(const PtySession& s) {
    EXPECT_FALSE(s.AlternateScreen());
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_FALSE(s.MouseReporting());
    EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
    EXPECT_EQ(s.Text(1, 1, 8), "user$ ls") << s.ScreenText();
    EXPECT_EQ(s.Text(2, 1, 12), "nothing here");
    EXPECT_EQ(s.Text(3, 1, 12), "user$ tavrin");
  }

  // GoogleTest builds a new fixture for each test, so tests share no directory; the sessions of a
  // loop inside one test do.
  e2e::TempDir dir;
};

TEST_F(ProgramTest, StartMenuAndQuit) {
  PtySession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(26, 16, "Hit Any Key To Enter Tavrin!")) << s.ScreenText();
  s.Settle();
  EXPECT_EQ(s.Text(8, 28, 52), "Tavrin! v1.5\u00DF by Quennick");
  // CellAt takes column then row, as WaitForText does, while Text takes the row first and then the
  // first and last column.
  EXPECT_EQ(s.CellAt(1, 1).glyph, U'\u2591');
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  // The frame and the menu as the program draws them.
  EXPECT_EQ(s.Text(1, 28, 52), "Tavrin! v1.5\u00DF by Quennick");
  // Colours count in the terminal's order, not the PC's: 1 is red, 4 is blue, and 14 is cyan (6)
  // plus 8 for bright.
  EXPECT_EQ(s.CellAt(28, 1).fg, 14);  // light cyan on blue
  EXPECT_EQ(s.CellAt(28, 1).bg, 4);
  EXPECT_EQ(s.CellAt(1, 2).glyph, U'\u2592');
  EXPECT_EQ(s.CellAt(18, 8).glyph, U'\u2580');
  // The arrow has column 24 to itself. The items fill columns 25 to 56, 32 cells each, so the
  // trailing blanks in the expected texts are part of the check.
  EXPECT_EQ(s.Text(12, 24, 25), "\u25BA1");
  EXPECT_EQ(s.Text(12, 25, 56), "1 Create / Colorize new prompt  ");
  EXPECT_EQ(s.Text(13, 25, 56), "2 Save Tavrin! file to disk     ");
  EXPECT_EQ(s.Text(14, 25, 56), "3 Merge prompt with Autoexec.bat");
  EXPECT_EQ(s.Text(15, 25, 56), "4 Help with Tavrin!             ");
  EXPECT_EQ(s.Text(16, 25, 56), "5 Quit - Return to DOS          ");
  EXPECT_EQ(s.CellAt(25, 12).bg, 1);            // highlight: white on red
  EXPECT_EQ(s.CellAt(25, 13).bg, 4);            // other items: light grey on blue
  EXPECT_EQ(s.CellAt(17, 9).glyph, U'\u2588');  // shadow

  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  ExpectHandedBack(s);
}

TEST_F(ProgramTest, MovingTheHighlightSendsOnlyTheChange) {
  PtySession s(Options());
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  // Takes in what is left of the menu's drawing first; bytes arriving after the count below would
  // be charged to the key.
  s.Pump(50);
  const std::size_t before = s.BytesReceived();
  s.Send(e2e::keys::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return s.Text(13, 24, 25) == "\u25BA2"; })) << s.ScreenText();
  s.Pump(50);
  EXPECT_LT(s.BytesReceived() - before, 600u);  // two menu lines, not the screen's few thousand bytes
  // The old arrow must be wiped as well, which a count of bytes alone would not show.
  EXPECT_EQ(s.Text(12, 24, 24), " ");
  // End jumps from item 2 to the last one, 5, and Enter then quits as the digit would.
  s.Send(e2e::keys::kEnd);
  ASSERT_TRUE(s.WaitFor([&] { return s.Text(16, 24, 25) == "\u25BA5"; })) << s.ScreenText();
  s.Send(e2e::keys::kEnter);
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

TEST_F(ProgramTest, MouseInACentredScreen) {
  PtySession s(Options(100, 29));
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  // The 80 by 25 screen is centred in 100 by 29: (100 - 80) / 2 = 10 columns and (29 - 25) / 2 = 2
  // rows are added to each position. Item 4, on row 15 of the screen, is thus on row 17 of the
  // terminal.
  s.Send(e2e::keys::MouseMove(10 + 30, 2 + 15));  // points at item 4
  ASSERT_TRUE(s.WaitFor([&] { return s.Text(2 + 15, 10 + 24, 10 + 25) == "\u25BA4"; })) << s.ScreenText();
  // The highlight is still on item 4, so the click has to choose the item under it, with no Enter.
  s.Send(e2e::keys::LeftClick(10 + 30, 2 + 16));  // item 5
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_EQ(status->code, 0);
  ExpectHandedBack(s);
}

TEST_F(ProgramTest, CtrlCAtTheMainMenu) {
  PtySession s(Options());
  ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
  s.Send(e2e::keys::kCtrlC);
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_TRUE(status->exited);
  // The Ctrl-C key ends in an ordinary exit with a code, unlike a SIGINT sent from outside, which
  // the next test expects to kill the process.
  EXPECT_EQ(status->code, 255);
  ExpectHandedBack(s);
  // "^C" stands where the user's cursor was, on the normal screen.
  EXPECT_EQ(s.Text(4, 1, 2), "^C") << s.ScreenText();
  // The line break after "^C" on row 4 leaves the cursor at the start of row 5, ready for the
  // shell's prompt.
  EXPECT_EQ(s.CursorRow(), 5);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST_F(ProgramTest, TerminateHangUpAndInterruptSignals) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    PtySession s(Options());
    ASSERT_TRUE(e2e::EnterMainMenu(s)) << s.ScreenText();
    s.Signal(sig);
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value()) << s.ScreenText();
    // After restoring the terminal the program must still die of the signal itself, so that its
    // parent sees the true cause; an exit with a code such as 128 + 15 would fail here.
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, sig);
    ExpectHandedBack(s);
  }
}

TEST_F(ProgramTest, TerminateOnTheTitleScreen) {
  PtySession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(26, 16, "Hit Any Key To Enter Tavrin!")) << s.ScreenText();
  // No key has been sent, so the signal has to break the title screen's own wait.
  s.Signal(SIGTERM);
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->exited);
  EXPECT_EQ(status->signal, SIGTERM);
  ExpectHandedBack(s);
}

TEST_F(ProgramTest, InputNotATerminal) {
  const auto done = e2e::RunWithoutTerminal(TAVRIN_BINARY, "/dev/null", dir.path);
  ASSERT_TRUE(done.has_value()) << "the program did not end";
  EXPECT_TRUE(done->status.exited);
  EXPECT_EQ(done->status.code, 1);
  EXPECT_EQ(done->err, "tavrin: standard input is not a terminal\n");
  EXPECT_EQ(done->out, "");
}

TEST_F(ProgramTest, TerminalTypeThatCannotBeUsed) {
  for (const char* term : {"no-such-terminal", "dumb"}) {
    SCOPED_TRACE(term);
    SessionOptions o = Options();
    o.term = term;
    PtySession s(o);
    ASSERT_TRUE(s.Started()) << s.Error();
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 1);
    EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
    EXPECT_FALSE(s.AlternateScreen());
    // The first letter picks the expected message: "no-such-terminal" gives "cannot use", "dumb"
    // gives "the terminal type".
    EXPECT_NE(
        s.ScreenText().find(std::string("tavrin: ") + (term[0] == 'n' ? "cannot use" : "the terminal type")),
        std::string::npos)
        << s.ScreenText();
  }
}

}  // namespace
