// The terminal backend under a real terminal emulator, through a probe program that draws known cells and
// shows the key codes it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "pty_session.h"
#include "ui/cp437.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

constexpr const char* kKeyRowStart = "keys:";

struct Dumped {
  ui::Screen screen;
  bool ok = false;
};

// The probe's copy of its cell model, written before each key wait.
Dumped ReadModel(const std::string& path) {
  Dumped d;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != 2 * d.screen.cells.size() + 4) return d;
  for (std::size_t i = 0; i < d.screen.cells.size(); ++i)
    d.screen.cells[i] =
        ui::Cell{static_cast<std::uint8_t>(bytes[2 * i]), static_cast<std::uint8_t>(bytes[2 * i + 1])};
  const std::size_t c = 2 * d.screen.cells.size();
  d.screen.cursor.column = static_cast<unsigned char>(bytes[c]);
  d.screen.cursor.row = static_cast<unsigned char>(bytes[c + 1]);
  d.screen.cursor.shape = bytes[c + 2] ? ui::CursorShape::Block : ui::CursorShape::Underline;
  d.screen.cursor.visible = bytes[c + 3] != 0;
  d.ok = true;
  return d;
}

class ProbeTest : public ::testing::Test {
 protected:
  SessionOptions Options(int columns = 80, int rows = 25, std::string term = "xterm-256color") {
    SessionOptions o;
    o.binary = CELL_PROBE_BINARY;
    o.args = {dir.path + "/model"};
    o.directory = dir.path;
    o.columns = columns;
    o.rows = rows;
    o.term = std::move(term);
    o.shownBefore = "user$ probe\r\n";
    return o;
  }
  // Left column and top row of the model on a terminal of the session's size, minus one.
  static int Left(const PtySession& s) { return (s.Columns() - 80) / 2; }
  static int Top(const PtySession& s) { return (s.Rows() - 25) / 2; }

  bool WaitForKeys(PtySession& s, const std::string& text) {
    return s.WaitForText(Left(s) + 1, Top(s) + 20, text + " ") ||
           s.WaitForText(Left(s) + 1, Top(s) + 20, text, 10);
  }

  // screenBack: the terminal type has an alternate screen that libvterm keeps apart (xterm-mono's is the
  // old mode 47, which libvterm does not have).
  void Quit(PtySession& s, bool screenBack = true) {
    s.Send("q");
    const auto status = s.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the probe did not end";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
    EXPECT_FALSE(s.AlternateScreen());
    EXPECT_FALSE(s.MouseReporting());
    EXPECT_TRUE(s.CursorVisible());
    if (screenBack) {
      EXPECT_EQ(s.Text(1, 1, 11), "user$ probe") << s.ScreenText();
    }
  }

  e2e::TempDir dir;
};

TEST_F(ProbeTest, TerminalShowsTheModelCellForCell) {
  PtySession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 20, kKeyRowStart)) << s.ScreenText();
  s.Settle();
  EXPECT_TRUE(s.AlternateScreen());
  EXPECT_TRUE(s.MouseReporting()) << s.Output().substr(0, 200);
  const Dumped model = ReadModel(dir.path + "/model");
  ASSERT_TRUE(model.ok);
  EXPECT_EQ(e2e::CompareWithModel(s, model.screen), "");
  // The shaded rows went out as one cell and a repeat up to two columns short of the margin, the blanks to
  // the margin as an erase.
  EXPECT_NE(s.Output().find("\x1b(0a\x1b[77baa"), std::string::npos);
  EXPECT_NE(s.Output().find("\x1b[40X"), std::string::npos);

  // The cells that matter most, read straight off the emulator.
  EXPECT_EQ(s.CellAt(1, 14).glyph, U'\u25BA');   // 0x10
  EXPECT_EQ(s.CellAt(2, 14).glyph, U'\u2592');   // 0xB1
  EXPECT_EQ(s.CellAt(3, 14).glyph, U'\u00DF');   // 0xE1
  EXPECT_EQ(s.CellAt(4, 14).glyph, U'\u00B7');   // 0xFA
  EXPECT_EQ(s.CellAt(1, 14).fg, 15);             // white
  EXPECT_EQ(s.CellAt(1, 14).bg, 1);              // PC red is ANSI 1
  EXPECT_EQ(s.CellAt(6, 1).fg, 4);               // PC blue is ANSI 4
  EXPECT_EQ(s.CellAt(11, 1).fg, 3);              // PC brown is ANSI 3
  EXPECT_EQ(s.CellAt(16, 1).fg, 14);             // PC light cyan is bright ANSI 6
  EXPECT_EQ(s.CellAt(69, 2).glyph, U'\u2552');   // frame style 4 corner
  EXPECT_EQ(s.CellAt(39, 10).glyph, U'\u2588');  // the shadow of style 5
  EXPECT_EQ(s.CellAt(39, 10).fg, 8);
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.CursorColumn(), 10);
  EXPECT_EQ(s.CursorRow(), 22);
  Quit(s);
}

TEST_F(ProbeTest, KeysArriveAsDosCodes) {
  PtySession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 20, kKeyRowStart)) << s.ScreenText();
  s.Settle();
  s.Send(e2e::keys::kEsc);  // alone: Esc once the short delay has passed
  ASSERT_TRUE(WaitForKeys(s, "keys: 27")) << s.ScreenText();
  s.Send(e2e::keys::Alt('d'));
  ASSERT_TRUE(WaitForKeys(s, "keys: 27 0 32")) << s.ScreenText();
  s.Send(std::string(e2e::keys::kUp) + e2e::keys::F(1) + std::string(e2e::keys::kDel) +
         "\r\x7f"
         "a");
  ASSERT_TRUE(WaitForKeys(s, "keys: 27 0 32 0 72 0 59 0 83 13 8 97")) << s.ScreenText();
  s.Send("\xC3\x9F");  // UTF-8 sharp s is code page 437 0xE1
  ASSERT_TRUE(WaitForKeys(s, "keys: 27 0 32 0 72 0 59 0 83 13 8 97 225")) << s.ScreenText();
  Quit(s);
}

TEST_F(ProbeTest, LargerTerminalShowsTheModelCentred) {
  PtySession s(Options(100, 31));
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(11, 23, kKeyRowStart)) << s.ScreenText();
  s.Settle();
  const Dumped model = ReadModel(dir.path + "/model");
  ASSERT_TRUE(model.ok);
  EXPECT_EQ(e2e::CompareWithModel(s, model.screen), "");
  // Around it the terminal is blank: no glyph, no colour but black or the terminal's own background.
  auto blank = [&](int column, int row) {
    const e2e::TermCell c = s.CellAt(column, row);
    return c.glyph == U' ' && (c.bg == 0 || c.bg == -1) && !c.reverse;
  };
  for (int column = 1; column <= 100; ++column) {
    EXPECT_TRUE(blank(column, 1)) << "column " << column << ": " << e2e::Describe(s.CellAt(column, 1));
    EXPECT_TRUE(blank(column, 31)) << "column " << column << ": " << e2e::Describe(s.CellAt(column, 31));
  }
  for (int row = 1; row <= 31; ++row) {
    EXPECT_TRUE(blank(10, row)) << "row " << row << ": " << e2e::Describe(s.CellAt(10, row));
    EXPECT_TRUE(blank(91, row)) << "row " << row << ": " << e2e::Describe(s.CellAt(91, row));
  }
  EXPECT_EQ(s.CursorColumn(), 20);
  EXPECT_EQ(s.CursorRow(), 25);
  Quit(s);
}

// Some of the probe's cells as libvterm shows them, per terminal type, written out.
struct ProbeCell {
  const char* what;
  int column;
  int row;
  e2e::TermCell xterm256, xterm, linux, mono;
};
const ProbeCell kProbeCells[] = {
    {"blue on black", 6, 1, {U'X', 4, 0}, {U'X', 4, 0}, {U'X', 4, 0}, {U'X'}},
    {"dark grey on black", 13, 1, {U'X', 8, 0}, {U'X', 0, 0, true}, {U'X', 0, 0, true}, {U'X', -1, -1, true}},
    {"yellow on black", 19, 1, {U'X', 11, 0}, {U'X', 3, 0, true}, {U'X', 3, 0, true}, {U'X', -1, -1, true}},
    {"white on red", 9, 2, {U'X', 15, 1}, {U'X', 7, 1, true}, {U'X', 7, 1, true}, {U'X', -1, -1, true, true}},
    {"white on red, blinking",
     17,
     2,
     {U'X', 15, 1, false, false, true},
     {U'X', 7, 1, true, false, true},
     {U'X', 7, 1, true, false, true},
     {U'X', -1, -1, true, true}},
    {"the menu marker, white on red",
     1,
     14,
     {U'\u25BA', 15, 1},
     {U'\u25BA', 7, 1, true},
     {U'\u25BA', 7, 1, true},
     {U'\u25BA', -1, -1, true, true}},
    {"a frame corner, black on light grey",
     69,
     2,
     {U'\u2552', 0, 7},
     {U'\u2552', 0, 7},
     {U'\u2552', 0, 7},
     {U'\u2552', -1, -1, false, true}},
    // Dark grey on black: with 8 colours a bold black block, dark grey where bold is bright.
    {"the shadow",
     39,
     10,
     {U'\u2588', 8, 0},
     {U'\u2588', 0, 0, true},
     {U'\u2588', 0, 0, true},
     {U'\u2588', -1, -1, true}},
};

// The cells of the table, and every cell of the model in the type's colours.
TEST_F(ProbeTest, CellsAsEachTerminalTypeShowsThem) {
  const struct {
    const char* term;
    e2e::TermCell ProbeCell::*cell;
    const e2e::Colours& colours;
    bool screenBack;  // linux has no alternate screen; libvterm lacks xterm-mono's (the old mode 47)
  } types[] = {{"xterm-256color", &ProbeCell::xterm256, e2e::kXterm256Colours, true},
               {"xterm", &ProbeCell::xterm, e2e::kXtermColours, true},
               {"linux", &ProbeCell::linux, e2e::kXtermColours, false},
               {"xterm-mono", &ProbeCell::mono, e2e::kXtermMonoColours, false}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.term);
    PtySession s(Options(80, 25, t.term));
    ASSERT_TRUE(s.Started()) << s.Error();
    ASSERT_TRUE(s.WaitForText(1, 20, kKeyRowStart)) << s.ScreenText();
    s.Settle();
    for (const ProbeCell& c : kProbeCells) {
      const e2e::TermCell& want = c.*t.cell;
      const e2e::TermCell got = s.CellAt(c.column, c.row);
      EXPECT_EQ(got, want) << c.what << ": " << e2e::Describe(got) << ", want " << e2e::Describe(want);
    }
    const Dumped model = ReadModel(dir.path + "/model");
    ASSERT_TRUE(model.ok);
    EXPECT_EQ(e2e::CompareWithModel(s, model.screen, t.colours), "");
    Quit(s, t.screenBack);
  }
}

TEST_F(ProbeTest, WithoutUtf8TheLineDrawingSetAndAsciiStandIn) {
  SessionOptions o = Options();
  o.env = {{"LANG", "C"}, {"LC_ALL", "C"}};
  PtySession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 20, kKeyRowStart)) << s.ScreenText();
  s.Settle();
  // Frame lines come from the terminal's line-drawing set, the double ones drawn single.
  EXPECT_EQ(s.CellAt(36, 2).glyph, U'\u250C');
  EXPECT_EQ(s.CellAt(37, 2).glyph, U'\u2500');
  EXPECT_EQ(s.CellAt(47, 2).glyph, U'\u250C');
  EXPECT_EQ(s.CellAt(48, 2).glyph, U'\u2500');
  EXPECT_EQ(s.CellAt(47, 3).glyph, U'\u2502');
  EXPECT_EQ(s.CellAt(2, 14).glyph, U'\u2592');  // 0xB1 as the checkerboard
  // Glyphs the set lacks are ASCII look-alikes; nothing outside ASCII and the line-drawing set appears.
  EXPECT_EQ(s.CellAt(1, 14).glyph, U'>');       // 0x10
  EXPECT_EQ(s.CellAt(3, 14).glyph, U'B');       // 0xE1
  EXPECT_EQ(s.CellAt(4, 14).glyph, U'\u00B7');  // 0xFA as the line-drawing set's bullet
  for (int byte = 0; byte < 256; ++byte) {
    const ui::cp437::Glyph& g = ui::cp437::Table()[static_cast<std::size_t>(byte)];
    const char32_t shown = s.CellAt(1 + byte % 32, 4 + byte / 32).glyph;
    if (g.acs == 0 || shown < 0x80) {
      EXPECT_EQ(shown, static_cast<char32_t>(g.ascii)) << "byte " << byte;
    }
  }
  Quit(s);
}

TEST_F(ProbeTest, SmallTerminalGetsANoticeUntilItGrows) {
  PtySession s(Options(60, 20));
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 1, "Tavrin! needs a terminal of at least 80 columns and 25 rows."))
      << s.ScreenText();
  EXPECT_EQ(s.Text(3, 1, 59), "This one has 60 columns and 20 rows. Please make it larger.")
      << s.ScreenText();
  s.Send("x");  // keys wait for a usable terminal and are dropped
  s.Pump(100);
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitForText(1, 20, kKeyRowStart)) << s.ScreenText();
  s.Settle();
  s.Pump(100);
  EXPECT_EQ(s.Text(20, 1, 6), "keys: ") << s.ScreenText();
  const Dumped model = ReadModel(dir.path + "/model");
  ASSERT_TRUE(model.ok);
  EXPECT_EQ(e2e::CompareWithModel(s, model.screen), "");

  s.Resize(90, 27);  // growing again repaints the whole screen at the new centre
  ASSERT_TRUE(s.WaitForText(6, 21, kKeyRowStart)) << s.ScreenText();
  s.Settle();
  EXPECT_EQ(e2e::CompareWithModel(s, model.screen), "");
  Quit(s);
}

TEST_F(ProbeTest, CtrlCEndsTheWaitForALargerTerminal) {
  PtySession s(Options(70, 25));
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 1, "Tavrin! needs a terminal")) << s.ScreenText();
  s.Send(e2e::keys::kCtrlC);
  const auto status = s.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 255);
  EXPECT_TRUE(s.ModesRestored()) << s.ModesReport();
  EXPECT_FALSE(s.AlternateScreen());
}

// The test's program is in an orphaned process group, where the kernel does not stop it: SIGTSTP then shows
// as the terminal handed back and taken again at once, with the whole screen sent anew.
TEST_F(ProbeTest, StopAndContinueHandBackAndRepaint) {
  PtySession s(Options());
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 20, kKeyRowStart)) << s.ScreenText();
  s.Settle();
  const Dumped model = ReadModel(dir.path + "/model");
  ASSERT_TRUE(model.ok);
  for (int sig : {SIGTSTP, SIGCONT}) {
    SCOPED_TRACE(sig);
    const std::size_t mark = s.BytesReceived();
    auto leftAndBack = [&] {
      const std::size_t left = s.Output().find("\x1b[?1049l", mark);
      return left != std::string::npos && s.Output().find("\x1b[?1049h", left) != std::string::npos &&
             s.Output().find("\x1b[?1003h", left) != std::string::npos;
    };
    s.Signal(sig);
    ASSERT_TRUE(s.WaitFor(leftAndBack)) << "no hand-back and return after the signal";
    ASSERT_TRUE(s.WaitFor([&] { return e2e::CompareWithModel(s, model.screen).empty(); }))
        << e2e::CompareWithModel(s, model.screen);
    EXPECT_GT(s.BytesReceived() - mark, 2000u);  // the whole screen again
  }
  s.Send(e2e::keys::Alt('d'));
  ASSERT_TRUE(WaitForKeys(s, "keys: 0 32")) << s.ScreenText();
  Quit(s);
}

// The probe in tmux, told it is an xterm, and tmux's own client in the emulator: what tmux makes of the
// repeats and erases the backend sends, as it draws them again, is the model too (tmux erases to its default
// foreground, so blanks are compared by their background).
TEST_F(ProbeTest, TmuxShowsTheSameCells) {
  if (std::system("command -v tmux > /dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const std::string socket = "tavrin-e2e-" + std::to_string(::getpid());
  SessionOptions o = Options();
  o.binary = "/bin/sh";
  o.args = {"-c",
            "exec tmux -L \"$0\" -f /dev/null new-session -x 80 -y 25 \"env TERM=xterm-256color $1 $2\" \\; "
            "set status off",
            socket, CELL_PROBE_BINARY, dir.path + "/model"};
  PtySession s(o);
  ASSERT_TRUE(s.Started()) << s.Error();
  ASSERT_TRUE(s.WaitForText(1, 20, kKeyRowStart)) << s.ScreenText();
  s.Settle(200);
  const Dumped model = ReadModel(dir.path + "/model");
  ASSERT_TRUE(model.ok);
  EXPECT_EQ(e2e::CompareWithModel([&](int column, int row) { return s.CellAt(column, row); }, 80, 25,
                                  model.screen, e2e::kXterm256Colours, true),
            "")
      << s.ScreenText();
  std::system(("tmux -L " + socket + " kill-server").c_str());
  s.WaitForExit();
}

}  // namespace
