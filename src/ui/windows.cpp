#include "ui/windows.h"

#include <algorithm>
#include <array>
#include <optional>

#include "ui/screen.h"

namespace ui {
namespace {

// Corner and line glyphs of the frame styles 0 to 4 (code page 437).
struct FrameGlyphs {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, across, down;
};
constexpr std::array<FrameGlyphs, 5> kFrames{{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // single lines
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // double lines
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},  // single across, double down
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // double across, single down
}};

constexpr std::uint8_t kShadowGlyph = 0xDB;

// What a window covers, as far as it is on the screen (the rest is never drawn, so nothing of it is kept).
struct SavedWindow {
  int left, top, right, bottom;              // on the screen; empty when left > right or top > bottom
  std::array<Cell, kColumns * kRows> cells;  // row by row, right - left + 1 to a row
  Cursor cursor;
};

std::array<SavedWindow, kMaxWindows> windowStack;  // the open ones are the first openWindows
int openWindows = 0;
std::array<std::optional<Screen>, kScreenSlots> slots;

// The columns of left to right that are on the screen; none when first > last.
struct ColumnSpan {
  int first, last;
};
ColumnSpan OnScreen(int left, int right) {
  return {std::max(left, 1), std::min(right, kColumns)};
}

// The cells of a screen row, indexed by column - 1.
Cell* Row(Screen& s, int row) {
  return &s.At(1, row);
}

}  // namespace

void DrawBox(int left, int top, int right, int bottom, int foreground, int background, int frameStyle) {
  const FrameGlyphs& g = kFrames[static_cast<std::size_t>(std::clamp(frameStyle % 5, 0, 4))];
  const std::uint8_t attr = Attr(foreground, background);
  const ColumnSpan span = OnScreen(left, right);
  if (span.first > span.last) return;
  Screen& s = TheScreen();
  for (int row = std::max(top, 1); row <= std::min(bottom, kRows); ++row) {
    // The top and bottom rows are lines between two corners (the top row wins in a box one row high); the
    // rows between are blank between the two sides.
    std::uint8_t leftGlyph = g.down, inside = ' ', rightGlyph = g.down;
    if (row == top) {
      leftGlyph = g.topLeft;
      inside = g.across;
      rightGlyph = g.topRight;
    } else if (row == bottom) {
      leftGlyph = g.bottomLeft;
      inside = g.across;
      rightGlyph = g.bottomRight;
    }
    FillArea(span.first, row, span.last, row, foreground, background, inside);
    Cell* cells = Row(s, row);
    if (right == span.last) cells[right - 1] = Cell{rightGlyph, attr};
    if (left == span.first) cells[left - 1] = Cell{leftGlyph, attr};  // the left side wins in one column
  }
}

void DrawShadow(int left, int top, int right, int bottom) {
  if (left <= 1) return;
  const std::uint8_t attr = Attr(8, 0);
  Screen& s = TheScreen();
  for (int row = top + 1; row <= bottom + 1; ++row) s.Put(left - 1, row, kShadowGlyph, attr);
  for (int column = left; column <= right - 2; ++column) s.Put(column, bottom + 1, kShadowGlyph, attr);
}

int OpenWindowCount() {
  return openWindows;
}

void ResetWindows() {
  openWindows = 0;
  for (auto& slot : slots) slot.reset();
}

}  // namespace ui

void OpenWindow(int left, int top, int right, int bottom, int foreground, int background, int frameStyle) {
  using namespace ui;
  if (openWindows >= kMaxWindows) return;
  const bool shadow = frameStyle >= 5 && left > 1;
  SavedWindow& saved = windowStack[static_cast<std::size_t>(openWindows++)];
  const ColumnSpan span = OnScreen(shadow ? left - 1 : left, right);
  saved.left = span.first;
  saved.right = span.last;
  saved.top = std::max(top, 1);
  saved.bottom = std::min(shadow ? bottom + 1 : bottom, kRows);
  saved.cursor = TheScreen().cursor;
  if (saved.left <= saved.right) {
    Cell* to = saved.cells.data();
    for (int row = saved.top; row <= saved.bottom; ++row)
      to = std::copy(Row(TheScreen(), row) + saved.left - 1, Row(TheScreen(), row) + saved.right, to);
  }
  DrawBox(left, top, right, bottom, foreground, background, frameStyle);
  if (shadow) DrawShadow(left, top, right, bottom);
}

void CloseWindow() {
  using namespace ui;
  if (openWindows == 0) return;
  const SavedWindow& saved = windowStack[static_cast<std::size_t>(--openWindows)];
  if (saved.left <= saved.right) {
    const int width = saved.right - saved.left + 1;
    const Cell* from = saved.cells.data();
    for (int row = saved.top; row <= saved.bottom; ++row, from += width)
      std::copy(from, from + width, Row(TheScreen(), row) + saved.left - 1);
  }
  TheScreen().cursor = saved.cursor;
}

void SaveScreen(int slot) {
  if (slot < 1 || slot > ui::kScreenSlots) return;
  ui::slots[static_cast<std::size_t>(slot - 1)] = ui::TheScreen();
}

void RestoreScreen(int slot) {
  if (slot < 1 || slot > ui::kScreenSlots) return;
  const auto& saved = ui::slots[static_cast<std::size_t>(slot - 1)];
  if (saved) ui::TheScreen() = *saved;
}
