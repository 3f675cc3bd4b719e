#include "ui/console.h"

#include <algorithm>
#include <cstdint>

#include "ui/backend.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {
namespace {
std::uint8_t textAttr = Attr(7, 0);

void ScrollUp() {
  Screen& s = TheScreen();
  std::copy(s.cells.begin() + kColumns, s.cells.end(), s.cells.begin());
  std::fill(s.cells.end() - kColumns, s.cells.end(), Cell{' ', textAttr});
}

void LineFeed() {
  Cursor& c = TheScreen().cursor;
  if (c.row >= kRows) {
    ScrollUp();
    c.row = kRows;
  } else {
    ++c.row;
  }
}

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

// LF down, CR to column 1, BS left, BEL beeps; any other byte is shown at the cursor, which moves right and
// past column 80 to the start of the next row.
void WriteOneByte(Screen& s, std::uint8_t ch) {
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
      s.At(c.column, c.row) = Cell{ch, textAttr};
      if (c.column < kColumns) {
        ++c.column;
      } else {
        c.column = 1;
        LineFeed();
      }
  }
}

}  // namespace

void ResetConsole() {
  textAttr = Attr(7, 0);
}

}  // namespace ui

void Beep(int hertz, int milliseconds) {
  if (ui::HasBackend()) ui::CurrentBackend().Beep(hertz, milliseconds);
}

void PlaceCursor(int column, int row) {
  ui::Cursor& c = ui::TheScreen().cursor;
  c.column = std::clamp(column, 1, ui::kColumns);
  c.row = std::clamp(row, 1, ui::kRows);
}

void SetTextColors(int foreground, int background) {
  ui::textAttr = ui::Attr(foreground & 15, background & 7);
}

void WriteAtCursor(std::string_view text) {
  using namespace ui;
  CheckBreak();
  Screen& s = TheScreen();
  Cursor& c = s.cursor;
  for (std::size_t i = 0; i < text.size();) {
    // A run of shown bytes that stays left of column 80 goes in one loop; the byte after it (a control
    // byte, or one shown at column 80 that wraps) the byte-by-byte way.
    const std::size_t room = static_cast<std::size_t>(std::max(kColumns - c.column, 0));
    const std::size_t run = ShownRun(text.substr(i, room));
    Cell* cells = &s.At(c.column, c.row);
    for (std::size_t k = 0; k < run; ++k) cells[k] = Cell{static_cast<std::uint8_t>(text[i + k]), textAttr};
    c.column += static_cast<int>(run);
    i += run;
    if (i < text.size()) WriteOneByte(s, static_cast<std::uint8_t>(text[i++]));
  }
}
