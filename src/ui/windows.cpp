#include "ui/windows.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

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

struct SavedWindow {
  int left, top, right, bottom;
  std::vector<Cell> cells;  // row by row
  Cursor cursor;
};

std::vector<SavedWindow> windowStack;
std::array<std::optional<Screen>, kScreenSlots> slots;

}  // namespace

void DrawBox(int left, int top, int right, int bottom, int foreground, int background, int frameStyle) {
  const FrameGlyphs& g = kFrames[static_cast<std::size_t>(std::clamp(frameStyle % 5, 0, 4))];
  const std::uint8_t attr = Attr(foreground, background);
  Screen& s = TheScreen();
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      std::uint8_t ch = ' ';
      const bool isTop = row == top, isBottom = row == bottom, isLeft = column == left,
                 isRight = column == right;
      if (isTop && isLeft)
        ch = g.topLeft;
      else if (isTop && isRight)
        ch = g.topRight;
      else if (isBottom && isLeft)
        ch = g.bottomLeft;
      else if (isBottom && isRight)
        ch = g.bottomRight;
      else if (isTop || isBottom)
        ch = g.across;
      else if (isLeft || isRight)
        ch = g.down;
      s.Put(column, row, ch, attr);
    }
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
  return static_cast<int>(windowStack.size());
}

void ResetWindows() {
  windowStack.clear();
  for (auto& slot : slots) slot.reset();
}

}  // namespace ui

void OpenWindow(int left, int top, int right, int bottom, int foreground, int background, int frameStyle) {
  using namespace ui;
  if (windowStack.size() >= static_cast<std::size_t>(kMaxWindows)) return;
  const bool shadow = frameStyle >= 5 && left > 1;
  SavedWindow saved{shadow ? left - 1 : left,     top, right,
                    shadow ? bottom + 1 : bottom, {},  TheScreen().cursor};
  for (int row = saved.top; row <= saved.bottom; ++row)
    for (int column = saved.left; column <= saved.right; ++column)
      saved.cells.push_back(Screen::Inside(column, row) ? TheScreen().At(column, row) : Cell{});
  windowStack.push_back(std::move(saved));
  DrawBox(left, top, right, bottom, foreground, background, frameStyle);
  if (shadow) DrawShadow(left, top, right, bottom);
}

void CloseWindow() {
  using namespace ui;
  if (windowStack.empty()) return;
  const SavedWindow& saved = windowStack.back();
  std::size_t i = 0;
  for (int row = saved.top; row <= saved.bottom; ++row)
    for (int column = saved.left; column <= saved.right; ++column, ++i)
      if (Screen::Inside(column, row)) TheScreen().At(column, row) = saved.cells[i];
  TheScreen().cursor = saved.cursor;
  windowStack.pop_back();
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
