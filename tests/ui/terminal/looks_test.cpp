// Attributes and bytes as five terminal types are told to show them, from their literal terminfo entries.
#include "ui/terminal/looks.h"

#include <gtest/gtest.h>

#include "terminal_types.h"

namespace {

using terminal_types::Capabilities;
using ui::terminal::Look;
using ui::terminal::Looks;

std::string Describe(const Look& l) {
  return "fg " + std::to_string(l.fg) + " bg " + std::to_string(l.bg) + (l.bold ? " bold" : "") +
         (l.blink ? " blink" : "") + (l.reverse ? " reverse" : "");
}

TEST(Capabilities, PaddingIsDroppedAndTheLineDrawingLettersMapped) {
  const ui::terminal::Capabilities vt100 = Capabilities(terminal_types::kVt100);
  EXPECT_EQ(vt100.cup, "\033[%i%p1%d;%p2%dH");
  EXPECT_EQ(vt100.clear, "\033[H\033[J");
  EXPECT_EQ(vt100.sgr0, "\033[m\017");
  EXPECT_TRUE(vt100.am && vt100.xenl && vt100.msgr && !vt100.bce);
  EXPECT_EQ(vt100.colors, -1);
  EXPECT_EQ(vt100.acs['q'], 'q');
  EXPECT_EQ(vt100.acs['h'], 0) << "vt100 has no board of squares";
  const ui::terminal::Capabilities linux = Capabilities(terminal_types::kLinux);
  EXPECT_EQ(linux.acs['+'], '+');
  EXPECT_EQ(linux.acs[','], ',') << "the escaped comma of acsc";
  EXPECT_EQ(linux.colors, 8);
  EXPECT_EQ(linux.pairs, 64);
  ui::terminal::Capabilities c;
  EXPECT_FALSE(c.Set("smso", "\033[7m")) << "a capability the program does not read";
}

struct LookCase {
  std::string_view type;
  std::uint8_t attr;
  Look want;
};

// PC colours: 1 blue, 4 red, 7 light grey, 8 dark grey, 14 yellow, 15 white; the background's bit 8 blinks.
const LookCase kLookCases[] = {
    {"xterm-256color", 0x1F, {.fg = 15, .bg = 4}},  // white on blue: the bright ANSI colours
    {"xterm-256color", 0x4F, {.fg = 15, .bg = 1}},
    {"xterm-256color", 0x17, {.fg = 7, .bg = 4}},
    {"xterm-256color", 0x08, {.fg = 8, .bg = 0}},  // the shadow: dark grey is bright black
    {"xterm-256color", 0x9E, {.fg = 11, .bg = 4, .blink = true}},
    {"xterm-256color", 0x70, {.fg = 0, .bg = 7}},
    {"xterm", 0x1F, {.fg = 7, .bg = 4, .bold = true}},  // 8 colours: bright is bold
    {"xterm", 0x17, {.fg = 7, .bg = 4}},
    {"xterm", 0x9E, {.fg = 3, .bg = 4, .bold = true, .blink = true}},
    {"xterm",
     0x08,
     {.fg = 0, .bg = 0, .bold = true}},   // the shadow: bold black, dark grey where bold is bright
    {"xterm", 0x77, {.fg = 7, .bg = 7}},  // a glyph in its background's colour, as on the PC
    {"linux", 0x4F, {.fg = 7, .bg = 1, .bold = true}},
    {"linux", 0x08, {.fg = 0, .bg = 0, .bold = true}},
    {"linux", 0x70, {.fg = 0, .bg = 7}},
    {"vt100", 0x07, {}},  // no colours: a monochrome display
    {"vt100", 0x1F, {.bold = true, .reverse = true}},
    {"vt100", 0x08, {.bold = true}},
    {"vt100", 0x70, {.reverse = true}},
    {"xterm-mono", 0x17, {.reverse = true}},
    {"xterm-mono", 0x9E, {.bold = true, .blink = true, .reverse = true}},
};

TEST(Looks, AttributesPerTerminalType) {
  for (const LookCase& c : kLookCases) {
    const Looks looks(Capabilities(terminal_types::Named(c.type).entries), true);
    const Look& got = looks.Of(c.attr);
    EXPECT_EQ(got, c.want) << c.type << " attribute " << static_cast<int>(c.attr) << ": " << Describe(got)
                           << ", want " << Describe(c.want);
  }
  for (const auto& t : terminal_types::kTypes) {
    const bool colours = t.name != "vt100" && t.name != "xterm-mono";
    EXPECT_EQ(Looks(Capabilities(t.entries), true).Monochrome(), !colours) << t.name;
  }
}

TEST(Looks, ColourNumbersAreSentInTheTerminalsOwnStrings) {
  const Looks xterm256(Capabilities(terminal_types::kXterm256Color), true);
  EXPECT_EQ(xterm256.Foreground(15), "\033[97m");
  EXPECT_EQ(xterm256.Foreground(8), "\033[90m");
  EXPECT_EQ(xterm256.Background(4), "\033[44m");
  const Looks linux(Capabilities(terminal_types::kLinux), true);
  EXPECT_EQ(linux.Foreground(3), "\033[33m");
  EXPECT_EQ(linux.Foreground(8), "") << "8 colours: no bright foreground numbers";
  // A terminal with only setf and setb numbers its colours in the PC's order: PC blue is 1, and xterm's
  // setf sends it as ANSI 34.
  ui::terminal::Capabilities pcOrder = Capabilities(terminal_types::kXterm);
  pcOrder.setaf.clear();
  pcOrder.setab.clear();
  const Looks pc(pcOrder, true);
  EXPECT_EQ(pc.Of(0x1C).fg, 4) << "PC light red is red, colour 4 for setf";
  EXPECT_EQ(pc.Of(0x1C).bg, 1) << "PC blue is colour 1 for setb";
  EXPECT_EQ(pc.Foreground(pc.Of(0x1C).fg), "\033[31m");
  EXPECT_EQ(pc.Background(pc.Of(0x1C).bg), "\033[44m");
}

struct GlyphCase {
  std::string_view type;
  bool utf8;
  std::uint8_t byte;
  std::string_view bytes;
  bool acs;
};

const GlyphCase kGlyphCases[] = {
    {"xterm-256color", true, 0xB1, "\342\226\222", false},  // U+2592, the shaded background
    {"xterm-256color", true, 0xDB, "\342\226\210", false},  // U+2588, the shadow
    {"xterm-256color", true, 0x10, "\342\226\272", false},  // U+25BA, the menu marker
    {"xterm-256color", true, 0xFA, "\302\267", false},      // U+00B7, a field's empty cell
    {"xterm-256color", true, 0x00, " ", false},
    {"xterm-256color", false, 0xB1, "a", true},  // the line-drawing set's board
    {"xterm-256color", false, 0xCD, "q", true},  // a double line drawn single
    {"xterm-256color", false, 0x10, ">", false},
    {"xterm-256color", false, 0xDB, "#", false},
    {"xterm-256color", false, 0xE1, "B", false},
    {"linux", false, 0x10, "+", true},  // the console's arrow
    {"linux", false, 0xDB, "0", true},  // and its block
    {"vt100", false, 0xFA, "~", true},
    {"vt100", true, 0xB1, "\342\226\222", false},
    {"xterm-mono", false, 0xC4, "q", true},
};

TEST(Looks, GlyphsAsUnicodeTheLineDrawingSetOrAscii) {
  for (const GlyphCase& c : kGlyphCases) {
    const Looks looks(Capabilities(terminal_types::Named(c.type).entries), c.utf8);
    const ui::terminal::Shape& s = looks.ShapeOf(c.byte);
    EXPECT_EQ(s.Bytes(), c.bytes) << c.type << (c.utf8 ? " UTF-8" : " not UTF-8") << " byte "
                                  << static_cast<int>(c.byte) << ": " << terminal_types::Escaped(s.Bytes());
    EXPECT_EQ(s.acs, c.acs) << c.type << " byte " << static_cast<int>(c.byte);
  }
  // A terminal without smacs has no line-drawing set, whatever its acsc says.
  ui::terminal::Capabilities noSet = Capabilities(terminal_types::kXterm);
  noSet.smacs.clear();
  EXPECT_EQ(Looks(noSet, false).ShapeOf(0xB1).Bytes(), ":");
}

}  // namespace
