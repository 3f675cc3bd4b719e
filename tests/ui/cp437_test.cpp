/*
 * Checks the table that gives each code page 437 byte a Unicode character, an optional
 * line-drawing letter and an ASCII look-alike, along with the lookups in both directions. Loops
 * over all 256 bytes test the rules that must hold for the whole table, while lists of chosen
 * bytes pin exact values. A changed table entry can therefore fail a rule, a pinned value or both.
 */
#include "ui/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using ui::cp437::FromUnicode;
using ui::cp437::Table;
using ui::cp437::ToUnicode;

// These two bytes show as a space, the glyph that 0x20 already has, so they cannot map back to
// themselves and are left out of the round trip.
bool IsBlankByte(int byte) {
  return byte == 0x00 || byte == 0xFF;
}

TEST(Cp437Table, EveryGlyphMapsBackToItsByte) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsBlankByte(byte)) continue;
    const char32_t glyph = ToUnicode(static_cast<std::uint8_t>(byte));
    // insert() reports false for a glyph seen before; two bytes sharing one would make the reverse
    // lookup ambiguous.
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " shares its glyph with another byte";
    EXPECT_EQ(FromUnicode(glyph), byte) << "byte " << byte;
  }
  // 256 bytes less the two blanks.
  EXPECT_EQ(seen.size(), 254u);
}

TEST(Cp437Table, BlanksAndControlBytesShowAsGraphics) {
  EXPECT_EQ(ToUnicode(0x00), U' ');
  EXPECT_EQ(ToUnicode(0xFF), U' ');
  EXPECT_EQ(FromUnicode(U' '), 0x20);
  // No byte reaches the terminal as a control character, in any column.
  for (int byte = 0; byte < 256; ++byte) {
    const ui::cp437::Glyph& g = Table()[static_cast<std::size_t>(byte)];
    // The excluded ranges are the control characters below 0x20, then DEL and the C1 controls from
    // 0x7F to 0x9F. The look-alike must be printable ASCII, which ends at 0x7E.
    EXPECT_TRUE(g.unicode >= 0x20 && !(g.unicode >= 0x7F && g.unicode < 0xA0)) << "byte " << byte;
    EXPECT_TRUE(g.ascii >= 0x20 && g.ascii < 0x7F) << "byte " << byte;
  }
}

TEST(Cp437Table, KnownGlyphs) {
  struct Case {
    std::uint8_t byte;
    char32_t unicode;
    char acs;
    char ascii;
  };
  // An acs of 0 means that the byte has no line-drawing letter. Single and double lines share
  // letters, as 0xC4 and 0xCD both have 'q', so this column, unlike the Unicode one, need not be
  // unique.
  const Case cases[] = {
      {0x01, U'\u263A', 0, 'o'},   {0x10, U'\u25BA', '+', '>'}, {0x11, U'\u25C4', ',', '<'},
      {0x7F, U'\u2302', 0, '^'},   {0xB0, U'\u2591', 'a', '.'}, {0xB1, U'\u2592', 'a', ':'},
      {0xC4, U'\u2500', 'q', '-'}, {0xCD, U'\u2550', 'q', '='}, {0xBA, U'\u2551', 'x', '|'},
      {0xD6, U'\u2553', 'l', '+'}, {0xBE, U'\u255B', 'j', '+'}, {0xDB, U'\u2588', '0', '#'},
      {0xDF, U'\u2580', 0, '"'},   {0xE1, U'\u00DF', 0, 'B'},   {0xFA, U'\u00B7', '~', '.'},
      {0xFE, U'\u25A0', 0, '#'},   {0x80, U'\u00C7', 0, 'C'},   {'A', U'A', 0, 'A'},
  };
  for (const Case& c : cases) {
    const ui::cp437::Glyph& g = Table()[c.byte];
    // The byte is widened to int for the message, since a stream would print a std::uint8_t as a
    // character.
    EXPECT_EQ(g.unicode, c.unicode) << "byte " << int{c.byte};
    EXPECT_EQ(g.acs, c.acs) << "byte " << int{c.byte};
    EXPECT_EQ(g.ascii, c.ascii) << "byte " << int{c.byte};
  }
}

TEST(Cp437Table, FallbackColumns) {
  // Printable ASCII is itself in the look-alike column and needs no line-drawing character.
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    const ui::cp437::Glyph& g = Table()[static_cast<std::size_t>(byte)];
    EXPECT_EQ(g.unicode, static_cast<char32_t>(byte));
    EXPECT_EQ(g.ascii, static_cast<char>(byte));
    EXPECT_EQ(g.acs, 0);
  }
  // Only letters that name a VT100 line-drawing character appear, and every frame line has one.
  constexpr std::string_view kAcsLetters = "+,-.0`afghijklmnopqrstuvwxyz{|}~";
  for (int byte = 0; byte < 256; ++byte) {
    const char acs = Table()[static_cast<std::size_t>(byte)].acs;
    if (acs != 0) {
      EXPECT_NE(kAcsLetters.find(acs), std::string_view::npos) << "byte " << byte;
    }
    const char32_t u = Table()[static_cast<std::size_t>(byte)].unicode;
    // The range covers the single, double and mixed frame lines; block and shade characters lie
    // above it and may go without a letter.
    if (u >= 0x2500 && u <= 0x256C) {
      EXPECT_NE(acs, 0) << "frame line " << byte << " has no line-drawing form";
    }
  }
}

TEST(Cp437Table, CodePointsOutsideTheCodePage) {
  EXPECT_EQ(FromUnicode(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(FromUnicode(U'\u00A0'), -1);  // no-break space: 0xFF is shown blank, not mapped
  EXPECT_EQ(FromUnicode(0x1F600), -1);
  EXPECT_EQ(FromUnicode(U'\u00E9'), 0x82);  // é
}

}  // namespace
