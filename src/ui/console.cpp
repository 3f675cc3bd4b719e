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
}  // namespace

void ResetConsole() {
  textAttr = Attr(7, 0);
}

}  // namespace ui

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
  for (char byte : text) {
    const auto ch = static_cast<std::uint8_t>(byte);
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
        if (HasBackend()) CurrentBackend().Beep(800, 100);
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
}
