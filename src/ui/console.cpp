// The toolkit's console: output at the visible cursor, drawing on the same screen model as the rest.
#include <algorithm>
#include <cstdint>

#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

// BEL, BS, LF and CR; the other bytes are shown as glyphs.
bool IsControl(std::uint8_t ch) {
  return ch == 7 || ch == 8 || ch == 10 || ch == 13;
}

// The number of leading bytes of the text that are shown as glyphs.
std::size_t ShownRun(std::string_view text) {
  // Nearly all text has no byte below 14 at all: a pass without an early exit (the compiler vectorizes it)
  // settles that, and only text with such a byte is looked at byte by byte.
  std::uint8_t lowest = 0xFF;
  for (char byte : text) lowest = std::min(lowest, static_cast<std::uint8_t>(byte));
  if (lowest > 13) return text.size();
  std::size_t n = 0;
  while (n < text.size() && !IsControl(static_cast<std::uint8_t>(text[n]))) ++n;
  return n;
}

}  // namespace

// One row down; from row 25 the whole screen scrolls up and the new bottom row is blank in the text colours.
void Toolkit::LineFeed() {
  Cursor& c = screen_.cursor;
  if (c.row < kRows) {
    ++c.row;
    return;
  }
  std::copy(screen_.cells.begin() + kColumns, screen_.cells.end(), screen_.cells.begin());
  std::fill(screen_.cells.end() - kColumns, screen_.cells.end(), Cell{' ', textAttr_});
}

// LF down, CR to column 1, BS left, BEL beeps; any other byte is shown at the cursor, which moves right and
// past column 80 to the start of the next row.
void Toolkit::WriteOneByte(std::uint8_t ch) {
  Screen& s = screen_;
  Cursor& c = s.cursor;
  switch (ch) {
    case 10:
      LineFeed();
      break;
    case 13:
      c.column = 1;
      break;
    case 8:
      if (c.column > 1) --c.column;
      break;
    case 7:
      Beep(800, 100);
      break;
    default:
      s.At(c.column, c.row) = Cell{ch, textAttr_};
      if (c.column < kColumns) {
        ++c.column;
      } else {
        c.column = 1;
        LineFeed();
      }
  }
}

void Toolkit::PlaceCursor(int column, int row) {
  Cursor& c = screen_.cursor;
  c.column = std::clamp(column, 1, kColumns);
  c.row = std::clamp(row, 1, kRows);
}

void Toolkit::SetTextColors(int foreground, int background) {
  textAttr_ = Attr(foreground & 15, background & 7);
}

void Toolkit::WriteAtCursor(std::string_view text) {
  CheckBreak();
  Screen& s = screen_;
  Cursor& c = s.cursor;
  for (std::size_t i = 0; i < text.size();) {
    // A run of shown bytes that stays left of column 80 goes in one loop; the byte after it (a control
    // byte, or one shown at column 80 that wraps) the byte-by-byte way.
    const std::size_t room = static_cast<std::size_t>(std::max(kColumns - c.column, 0));
    const std::size_t run = ShownRun(text.substr(i, room));
    Cell* cells = &s.At(c.column, c.row);
    for (std::size_t k = 0; k < run; ++k) cells[k] = Cell{static_cast<std::uint8_t>(text[i + k]), textAttr_};
    c.column += static_cast<int>(run);
    i += run;
    if (i < text.size()) WriteOneByte(static_cast<std::uint8_t>(text[i++]));
  }
}

}  // namespace ui
