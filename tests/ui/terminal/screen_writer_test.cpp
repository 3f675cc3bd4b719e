// The bytes the screen writer sends for small changes, per terminal type, from literal terminfo entries: a
// few examples of each encoding, and the rules a terminal emulator cannot show (what is shortest, what a
// type lacks, the bottom-right cell without xenl, what tmux does not repeat). That the bytes are right for
// any change is shown by screen_writer_property_test.cpp.
#include "ui/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal_types.h"

namespace {

using ui::Attr;
using ui::Screen;
using ui::terminal::ScreenWriter;

// Two items of a menu like the main menu: the marker column, then the item text; the highlighted item
// white on red, the others light grey on blue.
Screen Menu(int highlightedRow) {
  Screen s;
  const std::string items[] = {"1 Create / Colorize new prompt  ", "2 Save Tavrin! file to disk     "};
  for (int row = 12; row <= 13; ++row) {
    const bool on = row == highlightedRow;
    s.Put(24, row, on ? 0x10 : ' ', Attr(15, 1));
    for (int i = 0; i < 32; ++i)
      s.Put(25 + i, row, static_cast<std::uint8_t>(items[row - 12][static_cast<std::size_t>(i)]),
            on ? Attr(15, 4) : Attr(7, 1));
  }
  return s;
}

// A writer for an 80x25 terminal of the type that already shows the first screen.
struct Shown {
  Shown(std::span<const terminal_types::Entry> entries, bool utf8, const Screen& first)
      : writer(terminal_types::Capabilities(entries), utf8) {
    writer.Resize(80, 25);
    writer.Present(first);
  }
  std::string Next(const Screen& s) { return std::string(writer.Present(s)); }
  ScreenWriter writer;
};

struct BytesCase {
  std::string_view type;
  std::string_view want;
};

void ExpectBytes(const BytesCase& c, const std::string& got) {
  EXPECT_EQ(got, c.want) << c.type << ": got \"" << terminal_types::Escaped(got) << "\"\n want \""
                         << terminal_types::Escaped(c.want) << "\"";
}

// The highlight moving down one item: the two rows again, each from its marker on, with one move between.
TEST(ScreenWriter, MainMenuHighlightMove) {
  const BytesCase cases[] = {
      {"xterm-256color",
       "\033[12;24H\033[97;44m \033[37m1 Create / Colorize new prompt  "
       "\033[13;24H\033[97m\342\226\272\033[41m2 Save Tavrin! file to disk     "},
      {"linux",
       "\033[12;24H\033[1;44m \033[m\017\033[37;44m1 Create / Colorize new prompt  "
       "\033[13;24H\033[1m\342\226\272\033[41m2 Save Tavrin! file to disk     "},
      {"vt100",
       "\033[12;24H\033[1;7m \033[m\017\033[7m1 Create / Colorize new prompt  "
       "\033[13;24H\033[1m\342\226\2722 Save Tavrin! file to disk     "},
  };
  for (const BytesCase& c : cases) {
    Shown t(terminal_types::Named(c.type).entries, true, Menu(12));
    ExpectBytes(c, t.Next(Menu(13)));
  }
}

// With automatic margins and xenl the last cell is written as any other; without xenl it would scroll the
// screen, so it goes out with the margins off, or not at all where the margins cannot be turned off.
// (Where the blank first screen's rows were erased with ech, the cursor stayed at the last row's start.)
TEST(ScreenWriter, BottomRightCell) {
  const BytesCase cases[] = {
      {"xterm-256color", "\033[79C\033[97;44mX"},
      {"vt100", "\033[25;80H\033[1;7mX"},
  };
  Screen corner;
  corner.Put(80, 25, 'X', Attr(15, 1));
  for (const BytesCase& c : cases) {
    Shown t(terminal_types::Named(c.type).entries, true, Screen{});
    ExpectBytes(c, t.Next(corner));
  }
  ui::terminal::Capabilities noXenl = terminal_types::Capabilities(terminal_types::kLinux);
  noXenl.xenl = false;
  ScreenWriter margins(noXenl, true);
  margins.Resize(80, 25);
  margins.Present(Screen{});
  ExpectBytes({"linux without xenl", "\033[79C\033[1;44m\033[?7lX\033[?7h"},
              std::string(margins.Present(corner)));
  noXenl.rmam.clear();
  ScreenWriter stuck(noXenl, true);
  stuck.Resize(80, 25);
  stuck.Present(Screen{});
  ExpectBytes({"linux without xenl or rmam", ""}, std::string(stuck.Present(corner)));
}

// A bright cell and a normal one after it: where bright is bold, the way back to normal is sgr0 and the
// colours again.
TEST(ScreenWriter, BoldBackToNormal) {
  const BytesCase cases[] = {
      {"xterm-256color", "\033[5;10H\033[97mA\033[37mb"},
      {"xterm", "\033[5;10H\033[1mA\033(B\033[m\033[37;40mb"},
  };
  Screen s;
  s.Put(10, 5, 'A', Attr(15, 0));
  s.Put(11, 5, 'b', Attr(7, 0));
  for (const BytesCase& c : cases) {
    Shown t(terminal_types::Named(c.type).entries, true, Screen{});
    ExpectBytes(c, t.Next(s));
  }
}

// Without UTF-8: two line cells from the line-drawing set and a letter after them, in the same colours, or
// the line cells bold: then going back to plain takes sgr0, which ends the line-drawing set too where it
// holds rmacs (the console's "\033[m\017"); xterm-mono's is a plain SGR 0, after which the set is still
// shifted in and must be shifted out.
TEST(ScreenWriter, LineDrawingSetInAndOut) {
  const struct {
    std::string_view type;
    std::uint8_t lineAttr;
    std::string_view want;
  } cases[] = {
      {"xterm", 0x07, "\033[3;5H\033(0qq\033(Bx"},
      {"linux", 0x07, "\033[3;5H\016qq\017x"},
      {"linux", 0x0F, "\033[3;5H\033[1m\016qq\033[m\017\033[37;40mx"},
      {"xterm-mono", 0x0F, "\033[3;5H\033[1m\016qq\033[m\017x"},
  };
  for (const auto& c : cases) {
    Screen s;
    s.Put(5, 3, 0xC4, c.lineAttr);
    s.Put(6, 3, 0xC4, c.lineAttr);
    s.Put(7, 3, 'x', Attr(7, 0));
    Shown t(terminal_types::Named(c.type).entries, false, Screen{});
    ExpectBytes({c.type, c.want}, t.Next(s));
  }
}

// A field of ten empty cells with the cursor at its start: drawn with the cursor hidden, then the cursor
// moved back and shown (an underline; a block is the terminal's very visible cursor).
TEST(ScreenWriter, CursorShownInAField) {
  struct CursorCase {
    std::string_view type;
    std::string_view underline;
    std::string_view block;  // then the same field with a block cursor four cells on
  };
  const CursorCase cases[] = {
      {"xterm-256color",
       "\033[10;26H\033[97m\302\267\302\267\302\267\302\267\302\267\302\267\302\267\302\267"
       "\302\267\302\267\033[10D\033[?12l\033[?25h",
       "\033[4C\033[?12;25h"},
      {"linux",
       "\033[10;26H\033[1m\302\267\302\267\302\267\302\267\302\267\302\267\302\267\302\267\302\267"
       "\302\267\033[10D\033[?25h\033[?0c",
       "\033[4C\033[?25h\033[?8c"},
      // No civis, cnorm or cvvis: the cursor is never hidden, and a block looks like an underline.
      {"vt100",
       "\033[10;26H\033[1m\302\267\302\267\302\267\302\267\302\267\302\267\302\267\302\267\302\267"
       "\302\267\033[10D",
       "\033[4C"},
  };
  Screen field;
  for (int column = 26; column <= 35; ++column) field.Put(column, 10, 0xFA, Attr(15, 0));
  field.cursor = {26, 10, ui::CursorShape::Underline, true};
  Screen block = field;
  block.cursor = {30, 10, ui::CursorShape::Block, true};
  for (const CursorCase& c : cases) {
    Shown t(terminal_types::Named(c.type).entries, true, Screen{});
    ExpectBytes({c.type, c.underline}, t.Next(field));
    ExpectBytes({c.type, c.block}, t.Next(block));
  }
}

// Leaving the program's screen: for a stop, the cursor to the last line and the alternate screen off; for
// good, a terminal without an alternate screen (linux, vt100) is cleared instead, the cursor at the top. A
// signal handler's bytes do the same from any state, without the move that depends on the size, and shift
// the line-drawing set out where sgr0 does not (xterm-mono).
TEST(ScreenWriter, LeavingTheScreen) {
  struct LeaveCase {
    std::string_view type;
    std::string_view forAStop;
    std::string_view forGood;
    std::string_view handBack;
  };
  const LeaveCase cases[] = {
      // xterm-256color has bracketed paste (BE, BD): it is turned off with the mouse.
      {"xterm-256color",
       "\033[?1006l\033[?1003l\033[?2004l\033(B\033[m\033[25;1H\033[K\033[?12l\033[?25h\033[?1049l\033[23;0;"
       "0t",
       "\033[?1006l\033[?1003l\033[?2004l\033(B\033[m\033[25;1H\033[K\033[?12l\033[?25h\033[?1049l\033[23;0;"
       "0t",
       "\033[?1006l\033[?1003l\033[?2004l\033(B\033[m\033[?12l\033[?25h\033[?1049l\033[23;0;0t"},
      {"xterm", "\033[?1006l\033[?1003l\033(B\033[m\033[25;1H\033[K\033[?12l\033[?25h\033[?1049l\033[23;0;0t",
       "\033[?1006l\033[?1003l\033(B\033[m\033[25;1H\033[K\033[?12l\033[?25h\033[?1049l\033[23;0;0t",
       "\033[?1006l\033[?1003l\033(B\033[m\033[?12l\033[?25h\033[?1049l\033[23;0;0t"},
      {"linux", "\033[?1006l\033[?1003l\033[m\017\033[25;1H\033[K\033[?25h\033[?0c",
       "\033[?1006l\033[?1003l\033[m\017\033[H\033[J\033[?25h\033[?0c",
       "\033[?1006l\033[?1003l\033[m\017\033[H\033[J\033[?25h\033[?0c"},
      {"vt100", "\033[m\017\033[25;1H\033[K", "\033[m\017\033[H\033[J", "\033[m\017\033[H\033[J"},
      {"xterm-mono", "\033[?1006l\033[?1003l\033[m\033[25;1H\033[K\033[2J\033[?47l\0338",
       "\033[?1006l\033[?1003l\033[m\033[25;1H\033[K\033[2J\033[?47l\0338",
       "\033[?1006l\033[?1003l\033[m\017\033[2J\033[?47l\0338"},
  };
  for (const LeaveCase& c : cases) {
    Shown t(terminal_types::Named(c.type).entries, true, Screen{});
    ExpectBytes({c.type, c.forAStop}, std::string(t.writer.Leave(false)));
    EXPECT_FALSE(t.writer.Entered());
    ExpectBytes({c.type, ""}, std::string(t.writer.Leave(true)));  // nothing left to leave
    t.Next(Screen{});
    ExpectBytes({c.type, c.forGood}, std::string(t.writer.Leave(true)));
    ExpectBytes({c.type, c.handBack}, t.writer.HandBackBytes());
  }
}

// Taking the screen ends with the mouse and, where the terminal has it, bracketed paste turned on.
TEST(ScreenWriter, EnteringTurnsOnTheMouseAndBracketedPaste) {
  const struct {
    std::string_view type;
    std::string_view tail;  // the last bytes of the first presentation
  } cases[] = {
      {"xterm-256color", "\033[?1003h\033[?1006h\033[?2004h"},
      {"xterm", "\033[?1003h\033[?1006h"},
      {"vt100", ""},  // neither
  };
  for (const auto& c : cases) {
    ScreenWriter writer(terminal_types::Capabilities(terminal_types::Named(c.type).entries), true);
    writer.Resize(80, 25);
    const std::string first(writer.Present(Screen{}));
    ASSERT_GE(first.size(), c.tail.size()) << c.type;
    ExpectBytes({c.type, c.tail}, first.substr(first.size() - c.tail.size()));
    EXPECT_EQ(first.find("\033[?2004h") != std::string::npos, c.type == "xterm-256color") << c.type;
  }
}

// Runs of equal cells: one glyph and a repeat (rep) where the terminal has it, only for a glyph of one byte
// (tmux 3.3a repeats nothing after a character of several bytes) and never into the last two columns
// (libvterm 0.1.4 misplaces what follows a repeat that ends next to the last column); blanks erased (ech)
// where that and the move past them are shorter. Each case ends with one more cell, "E", after the run.
TEST(ScreenWriter, RepeatsAndErases) {
  struct RunCase {
    std::string_view what;
    std::string_view type;
    bool utf8;
    int row, first, last;
    std::uint8_t ch, attr;
    std::string_view want;
  };
  const RunCase cases[] = {
      // The shaded background: with UTF-8 too from the line-drawing set, whose board is the same glyph.
      {"a shaded row: the last two cells as they are", "xterm-256color", true, 6, 1, 80, 0xB1, 0x1F,
       "\033[6d\033[97;44m\033(0a\033[77baa\033[7;1H\033[37;40m\033(BE"},
      {"three shaded cells: shorter as they are", "xterm-256color", true, 9, 10, 12, 0xB1, 0x1F,
       "\033[9;10H\033[97;44m\342\226\222\342\226\222\342\226\222\033[37;40mE"},
      {"a light shade has no line-drawing form", "xterm-256color", true, 9, 10, 15, 0xB0, 0x1F,
       "\033[9;10H\033[97;44m\342\226\221\342\226\221\342\226\221\342\226\221\342\226\221\342\226\221"
       "\033[37;40mE"},
      {"blanks to the margin: erased", "xterm-256color", true, 10, 41, 80, ' ', 0x17,
       "\033[10;41H\033[44m\033[40X\015\012\033[40mE"},
      {"no rep on the console: blanks erased and passed", "linux", true, 7, 21, 60, ' ', 0x17,
       "\033[7;21H\033[44m\033[40X\033[40C\033[40mE"},
      {"vt100 has neither: each cell as it is", "vt100", true, 7, 21, 30, ' ', 0x17,
       "\033[7;21H\033[7m          \033[m\017E"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    Shown t(terminal_types::Named(c.type).entries, c.utf8, Screen{});
    Screen s;
    for (int column = c.first; column <= c.last; ++column) s.Put(column, c.row, c.ch, c.attr);
    s.Put(c.last == 80 ? 1 : c.last + 1, c.last == 80 ? c.row + 1 : c.row, 'E', Attr(7, 0));
    ExpectBytes({c.type, c.want}, t.Next(s));
  }
}

}  // namespace
