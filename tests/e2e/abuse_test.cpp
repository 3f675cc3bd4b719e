// The program under a misbehaving terminal and user: signals and Ctrl-C at every kind of wait, resizes
// below the least size and back, a start in a small terminal, standard input that is no terminal, a terminal
// without colours and a locale without UTF-8. Each case ends with the terminal handed back: its modes as
// before, the normal screen with the user's text, the cursor visible.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
namespace keys = e2e::keys;

constexpr const char* kShownBefore = "user$ ls\r\nnothing here\r\nuser$ tavrin\r\n";
constexpr std::string_view kTitlePrompt = "Hit Any Key To Enter Tavrin!";
constexpr std::string_view kMainMenuTitle = "Tavrin! v1.5\u00DF Main Menu";
constexpr std::string_view kComposerTitle = "Configure DOS Prompt";

bool Shows(const PtySession& s, std::string_view text) {
  return s.ScreenText().find(text) != std::string::npos;
}

// Sends the bytes and waits until the text stands anywhere on the screen.
AssertionResult SendAndWaitFor(PtySession& s, std::string_view bytes, std::string_view text) {
  s.Send(bytes);
  if (s.WaitFor([&] { return Shows(s, text); })) return AssertionSuccess();
  return AssertionFailure() << "after " << ::testing::PrintToString(std::string(bytes)) << " no \"" << text
                            << "\" on:\n"
                            << s.ScreenText();
}

// The whole main menu has arrived, from its title to its last item (a screen may come in several reads).
bool MainMenuShown(const PtySession& s, std::string_view title = kMainMenuTitle) {
  return s.Text(9, 29, 29 + 22) == title && s.Text(16, 25, 46) == "5 Quit - Return to DOS";
}

AssertionResult ReachTitleScreen(PtySession& s) {
  if (!s.Started()) return AssertionFailure() << s.Error();
  if (s.WaitFor([&] { return Shows(s, kTitlePrompt); })) return AssertionSuccess();
  return AssertionFailure() << "no title screen:\n" << s.ScreenText();
}

AssertionResult ReachMainMenu(PtySession& s) {
  if (e2e::EnterMainMenu(s)) return AssertionSuccess();
  return AssertionFailure() << "no main menu:\n" << s.ScreenText();
}

// The terminal is in its old modes, on the normal screen with the cursor visible, and the user's screen is
// back as it was (where the terminal has an alternate screen to keep it).
void ExpectHandedBack(const PtySession& s, bool userScreenKept = true) {
  EXPECT_FALSE(s.AlternateScreen());
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_FALSE(s.MouseReporting());
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
  if (!userScreenKept) return;
  EXPECT_EQ(s.Text(1, 1, 8), "user$ ls") << s.ScreenText();
  EXPECT_EQ(s.Text(3, 1, 12), "user$ tavrin") << s.ScreenText();
}

// The same colours and attributes, whatever the glyph.
bool SameLook(const e2e::TermCell& a, const e2e::TermCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse;
}

// Each kind of wait, and how to get there from the start.
struct Wait {
  const char* name;
  AssertionResult (*reach)(PtySession&);
};

const Wait kWaits[] = {
    {"the title screen", ReachTitleScreen},
    {"the main menu", ReachMainMenu},
    {"the composer's menu",
     [](PtySession& s) {
       if (auto r = ReachMainMenu(s); !r) return r;
       return SendAndWaitFor(s, "1", kComposerTitle);
     }},
    {"the personal message field",
     [](PtySession& s) {
       if (auto r = ReachMainMenu(s); !r) return r;
       if (auto r = SendAndWaitFor(s, "1", kComposerTitle); !r) return r;
       return SendAndWaitFor(s, "H", "\u00B7\u00B7\u00B7\u00B7");  // the field's empty cells
     }},
    {"the batch file name field",
     [](PtySession& s) {
       if (auto r = ReachMainMenu(s); !r) return r;
       if (auto r = SendAndWaitFor(s, "1", kComposerTitle); !r) return r;
       s.Send("K");  // add ">"
       if (auto r = SendAndWaitFor(s, "N", kMainMenuTitle); !r) return r;
       return SendAndWaitFor(s, "2", "Filename for Tavrin! file (.BAT)");
     }},
    {"the \"Hit Any Key\" of a box",
     [](PtySession& s) {
       if (auto r = ReachMainMenu(s); !r) return r;
       return SendAndWaitFor(s, "2", "No Prompt Defined!");
     }},
    {"a help page",
     [](PtySession& s) {
       if (auto r = ReachMainMenu(s); !r) return r;
       return SendAndWaitFor(s, "4", "Any Other Key To Continue");
     }},
};

class AbuseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream help(dir.path + "/TAVRIN!.DOC", std::ios::binary);
    for (int n = 1; n <= 30; ++n) help << "Help line " << n << "\r\n";
  }

  SessionOptions Options(int columns = 80, int rows = 25) {
    SessionOptions o;
    o.binary = TAVRIN_BINARY;
    o.directory = dir.path;
    o.columns = columns;
    o.rows = rows;
    o.shownBefore = kShownBefore;
    return o;
  }

  e2e::TempDir dir;
};

TEST_F(AbuseTest, CtrlCAtEveryKindOfWaitEndsWith255AndCaret) {
  for (const Wait& wait : kWaits) {
    SCOPED_TRACE(wait.name);
    PtySession s(Options());
    ASSERT_TRUE(wait.reach(s));
    s.Send(keys::kCtrlC);
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value()) << s.ScreenText();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 255);
    ExpectHandedBack(s);
    // "^C" and a line end where the user's shell goes on.
    EXPECT_EQ(s.Text(4, 1, 3), "^C ") << s.ScreenText();
    EXPECT_EQ(s.CursorRow(), 5);
    EXPECT_EQ(s.CursorColumn(), 1);
  }
}

// Keys typed ahead of the help pages and a Ctrl-C behind them: the break is noticed at a console write of a
// page while the keys still wait, so the program neither pages to the end nor takes the "5" after the last
// page for the main menu's Quit (exit code 0). The keys fill the program's first read of the terminal (512
// bytes), so that the Ctrl-C after them is found only by a look at the terminal while pages are written.
// The program cannot page to the end first: nothing reads its output until the Ctrl-C is sent.
TEST_F(AbuseTest, CtrlCBehindKeysTypedAheadIsNoticedWhileTheyWait) {
  constexpr int kPages = 511;
  {
    std::ofstream help(dir.path + "/TAVRIN!.DOC", std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= kPages * 20; ++n) help << "Help line " << n << "\r\n";
  }
  PtySession s(Options());
  ASSERT_TRUE(ReachMainMenu(s));
  ASSERT_TRUE(SendAndWaitFor(s, "4", "Any Other Key To Continue"));
  s.Send(std::string(kPages, ' ') + "5");
  s.Send(keys::kCtrlC);
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_TRUE(status->exited) << "signal " << status->signal;
  EXPECT_EQ(status->code, 255) << "the keys typed ahead were all taken before the Ctrl-C";
  ExpectHandedBack(s);
  EXPECT_EQ(s.Text(4, 1, 3), "^C ") << s.ScreenText();
}

// Every signal whose default ends a process, sent from outside (kill, timeout, a parent script's Ctrl-C):
// the terminal handed back (modes, normal screen, cursor, mouse off) and the program ended as that signal,
// so that the shell sees it; nothing written after the hand-back. SIGPIPE is ignored: the program goes on.
TEST_F(AbuseTest, EverySignalThatEndsTheProgramHandsTheTerminalBackAndEndsItAsThatSignal) {
  const int signals[] = {SIGINT,    SIGQUIT, SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2,   SIGALRM,
                         SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSTKFLT, SIGRTMIN,
                         SIGRTMAX,  SIGABRT, SIGILL,  SIGTRAP, SIGSYS};
  for (int sig : signals) {
    SCOPED_TRACE("signal " + std::to_string(sig) + " (" + ::strsignal(sig) + ")");
    PtySession s(Options());
    ASSERT_TRUE(ReachMainMenu(s));
    s.Signal(sig);
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value()) << s.ScreenText();
    EXPECT_FALSE(status->exited) << "exit code " << status->code;
    EXPECT_EQ(status->signal, sig);
    ExpectHandedBack(s);
    EXPECT_EQ(s.Text(4, 1, 10), "          ") << "nothing written after the hand-back";
  }
  PtySession s(Options());
  ASSERT_TRUE(ReachMainMenu(s));
  s.Signal(SIGPIPE);
  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  ExpectHandedBack(s);
}

// The same at every kind of wait, for the signals a user's shell and session send.
TEST_F(AbuseTest, InterruptTerminateAndHangUpAtEveryKindOfWaitEndAsThatSignal) {
  for (const Wait& wait : kWaits)
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(wait.name) + ", signal " + std::to_string(sig));
      PtySession s(Options());
      ASSERT_TRUE(wait.reach(s));
      s.Signal(sig);
      const auto status = s.WaitForExit();
      ASSERT_TRUE(status.has_value()) << s.ScreenText();
      EXPECT_FALSE(status->exited);
      EXPECT_EQ(status->signal, sig);
      ExpectHandedBack(s);
    }
}

// A program started with a signal ignored (nohup, a background job of a script) keeps it ignored.
TEST_F(AbuseTest, ASignalIgnoredAtTheStartStaysIgnored) {
  SessionOptions o = Options();
  o.binary = "/bin/sh";
  o.args = {"-c", "trap '' HUP; exec \"$0\"", TAVRIN_BINARY};
  PtySession s(o);
  ASSERT_TRUE(ReachMainMenu(s));
  s.Signal(SIGHUP);
  s.Pump(100);
  ASSERT_TRUE(MainMenuShown(s)) << s.ScreenText();
  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  ExpectHandedBack(s);
}

TEST_F(AbuseTest, ShrinkingBelow80x25InAMenuShowsTheNoticeAndGrowingBackTheMenuThatStillWorks) {
  PtySession s(Options());
  ASSERT_TRUE(ReachMainMenu(s));
  s.Send(keys::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return s.Text(13, 24, 25) == "\u25BA2"; })) << s.ScreenText();
  s.Resize(60, 20);
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "This one has 60 columns and 20 rows."); })) << s.ScreenText();
  EXPECT_TRUE(Shows(s, "Tavrin! needs a terminal of at least 80 columns and 25 rows."));
  EXPECT_FALSE(Shows(s, kMainMenuTitle));
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitFor([&] { return MainMenuShown(s); })) << s.ScreenText();
  EXPECT_EQ(s.Text(13, 24, 25), "\u25BA2") << "the highlight is where it was";
  EXPECT_FALSE(Shows(s, "needs a terminal")) << s.ScreenText();
  s.Send(keys::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return s.Text(14, 24, 25) == "\u25BA3"; })) << s.ScreenText();
  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_EQ(status->code, 0);
  ExpectHandedBack(s);
}

TEST_F(AbuseTest, AStartIn70x20WaitsWithTheNoticeUntilTheTerminalGrows) {
  PtySession s(Options(70, 20));
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitFor([&] { return Shows(s, "This one has 70 columns and 20 rows."); })) << s.ScreenText();
  s.Send(" ");  // a key while the notice shows is not taken for the title screen's key
  s.Pump(100);
  s.Resize(80, 25);
  ASSERT_TRUE(ReachMainMenu(s));
  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_EQ(status->code, 0);
  ExpectHandedBack(s);
}

TEST_F(AbuseTest, StandardInputFromDevNullWithOutputOnTheTerminalGivesOneLineAndExit1) {
  SessionOptions o = Options();
  o.binary = "/bin/sh";
  o.args = {"-c", "exec \"$0\" </dev/null", TAVRIN_BINARY};
  PtySession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 1);
  EXPECT_EQ(s.Text(4, 1, 40), "tavrin: standard input is not a terminal") << s.ScreenText();
  EXPECT_EQ(s.Text(5, 1, 10), "          ");
  ExpectHandedBack(s);
}

TEST_F(AbuseTest, Vt100WithoutColoursShowsTheMonochromeMenuWithAVisibleHighlight) {
  SessionOptions o = Options();
  o.term = "vt100";
  PtySession s(o);
  ASSERT_TRUE(ReachMainMenu(s));
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const e2e::TermCell cell = s.CellAt(column, row);
      ASSERT_TRUE(cell.fg == -1 && cell.bg == -1)
          << "a colour at column " << column << " row " << row << ": " << e2e::Describe(cell);
    }
  EXPECT_EQ(s.Text(12, 27, 54), "Create / Colorize new prompt");
  EXPECT_EQ(s.Text(13, 27, 51), "Save Tavrin! file to disk");
  // Monochrome defaults: the items on black (no reverse video), the highlight white (bold) against the
  // others' light grey.
  const e2e::TermCell highlighted = s.CellAt(27, 12);
  const e2e::TermCell normal = s.CellAt(27, 13);
  EXPECT_FALSE(normal.reverse) << e2e::Describe(normal);
  EXPECT_FALSE(normal.bold) << e2e::Describe(normal);
  EXPECT_FALSE(SameLook(highlighted, normal)) << "the highlight looks like the other items";
  s.Send(keys::kDown);
  ASSERT_TRUE(s.WaitFor([&] { return SameLook(s.CellAt(27, 13), highlighted); }))
      << "the highlight does not move: " << e2e::Describe(s.CellAt(27, 13));
  EXPECT_TRUE(SameLook(s.CellAt(27, 12), normal)) << e2e::Describe(s.CellAt(27, 12));
  s.Send("5");
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value()) << s.ScreenText();
  EXPECT_EQ(status->code, 0);
  // A vt100 has no alternate screen: the user's old lines cannot come back, the screen is left blank.
  ExpectHandedBack(s, false);
  EXPECT_EQ(s.ScreenText(), e2e::PtySession::BlankScreenText(80, 25));
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorColumn(), 1);
}

// Without an alternate screen (vt100, linux) the user's old screen cannot come back: every way out leaves a
// blank screen with the cursor at the top, where "^C" then stands.
TEST_F(AbuseTest, WithoutAnAlternateScreenEveryExitLeavesABlankScreen) {
  const struct {
    const char* name;
    int code;          // -1: ended by a signal
    std::string line;  // on row 1 afterwards
    std::function<void(PtySession&)> act;
  } exits[] = {
      {"quit", 0, "", [](PtySession& s) { s.Send("5"); }},
      {"Ctrl-C", 255, "^C", [](PtySession& s) { s.Send(keys::kCtrlC); }},
      {"SIGTERM", -1, "", [](PtySession& s) { s.Signal(SIGTERM); }},
      {"SIGHUP", -1, "", [](PtySession& s) { s.Signal(SIGHUP); }},
      {"SIGINT", -1, "", [](PtySession& s) { s.Signal(SIGINT); }},
  };
  for (const char* term : {"vt100", "linux"})
    for (const auto& exit : exits) {
      SCOPED_TRACE(std::string(term) + ", " + exit.name);
      SessionOptions o = Options();
      o.term = term;
      PtySession s(o);
      ASSERT_TRUE(ReachMainMenu(s));
      exit.act(s);
      const auto status = s.WaitForExit();
      ASSERT_TRUE(status.has_value()) << s.ScreenText();
      EXPECT_EQ(status->exited, exit.code >= 0);
      if (exit.code >= 0) {
        EXPECT_EQ(status->code, exit.code);
      } else {
        EXPECT_NE(status->signal, 0);
      }
      ExpectHandedBack(s, false);
      std::string want = e2e::PtySession::BlankScreenText(80, 25);
      want.replace(1, exit.line.size(), exit.line);  // after the first line end
      EXPECT_EQ(s.ScreenText(), want);
      EXPECT_EQ(s.CursorRow(), exit.line.empty() ? 1 : 2);
      EXPECT_EQ(s.CursorColumn(), 1);
    }
}

TEST_F(AbuseTest, WithoutUtf8TheFrameAndMenuUseLineDrawingAndAsciiStandIns) {
  for (const auto& env : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {{"LANG", "C"}}, {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}}) {
    SCOPED_TRACE(env.back().first + "=" + env.back().second);
    SessionOptions o = Options();
    o.env = env;
    // Without UTF-8 the shades are the line-drawing board, one byte a cell, so runs of them go out as
    // repeats (CSI b): the writer keeps them out of the last two columns, where libvterm 0.1.4 would lose
    // the cursor.
    o.term = "xterm-256color";
    PtySession s(o);
    ASSERT_TRUE(ReachTitleScreen(s));
    s.Send(" ");
    ASSERT_TRUE(s.WaitFor([&] { return MainMenuShown(s, "Tavrin! v1.5B Main Menu"); })) << s.ScreenText();
    // No cell shows a glyph outside ASCII but the terminal's own line-drawing set.
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        const char32_t g = s.CellAt(column, row).glyph;
        ASSERT_TRUE(g < 0x7F || (g >= 0x2500 && g <= 0x259F) || g == U'\u25C6' || g == U'\u00B7')
            << "column " << column << " row " << row << " shows U+" << std::hex << static_cast<int>(g);
      }
    EXPECT_EQ(s.CellAt(1, 2).glyph, U'\u2592') << "the shaded background from the line-drawing set";
    EXPECT_EQ(s.Text(12, 25, 54), "1 Create / Colorize new prompt");
    EXPECT_EQ(s.CellAt(24, 12).glyph, U'>') << "the highlight marker";
    s.Send("5");
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value()) << s.ScreenText();
    EXPECT_EQ(status->code, 0);
    ExpectHandedBack(s);
  }
}

}  // namespace
