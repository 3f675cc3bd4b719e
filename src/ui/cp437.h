// Code page 437 glyphs: how each byte of the screen model is shown on a terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui::cp437 {

// One row per byte, one column per way of showing it.
struct Glyph {
  char32_t unicode;  // the glyph where the locale is UTF-8
  char acs;          // the terminal's line-drawing character (the ncurses ACS letter, as in acs_map), or 0
  char ascii;        // a plain ASCII look-alike, the last resort
};

// The table. 0x00 and 0xFF show as blanks; 0x01-0x1F and 0x7F show their graphic forms, never as controls.
const std::array<Glyph, 256>& Table();

inline char32_t ToUnicode(std::uint8_t byte) {
  return Table()[byte].unicode;
}

// The byte whose glyph is the code point, or -1 when code page 437 has none. A blank gives 0x20.
int FromUnicode(char32_t codePoint);

// The code point written in UTF-8 at the end of out.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace ui::cp437
