// The toolkit's windows and screen slots.
#include "ui/windows.h"

#include <algorithm>
#include <array>

#include "ui/screen.h"
#include "ui/toolkit.h"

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

}  // namespace

// The saved rectangle as runs of adjacent cells of the model: one run when it spans whole rows (they follow
// one another), else one a row. use(run's first cell on the screen, its offset in the saved cells, length).
template <class Use>
void Toolkit::ForEachRun(const SavedWindow& w, Use use) {
  if (w.left > w.right || w.top > w.bottom) return;
  const int width = w.right - w.left + 1, height = w.bottom - w.top + 1;
  const bool wholeRows = width == kColumns;
  const int runs = wholeRows ? 1 : height, length = wholeRows ? width * height : width;
  for (int run = 0; run < runs; ++run)
    use(&screen_.At(w.left, w.top + run), static_cast<std::size_t>(run * length),
        static_cast<std::size_t>(length));
}

void Toolkit::DrawBox(int left, int top, int right, int bottom, int foreground, int background,
                      int frameStyle) {
  if (left > right || top > bottom) return;
  const FrameGlyphs& g = kFrames[static_cast<std::size_t>(std::clamp(frameStyle % 5, 0, 4))];
  const std::uint8_t attr = Attr(foreground, background);
  Screen& s = screen_;
  // All of it blank first (one run of cells for a box as wide as the screen), then the frame over it: the
  // sides of the rows between, the bottom line, and the top line, which wins in a box one row high. In each
  // line the left corner goes last, as it wins in a box one column wide.
  FillArea(left, top, right, bottom, foreground, background, ' ');
  for (int row = std::max(top + 1, 1); row <= std::min(bottom - 1, kRows); ++row) {
    s.Put(right, row, g.down, attr);
    s.Put(left, row, g.down, attr);
  }
  const auto line = [&](int row, std::uint8_t leftCorner, std::uint8_t rightCorner) {
    FillArea(left, row, right, row, foreground, background, g.across);
    s.Put(right, row, rightCorner, attr);
    s.Put(left, row, leftCorner, attr);
  };
  line(bottom, g.bottomLeft, g.bottomRight);
  line(top, g.topLeft, g.topRight);
}

void Toolkit::DrawShadow(int left, int top, int right, int bottom) {
  if (left <= 1) return;
  const std::uint8_t attr = Attr(8, 0);
  Screen& s = screen_;
  for (int row = top + 1; row <= bottom + 1; ++row) s.Put(left - 1, row, kShadowGlyph, attr);
  for (int column = left; column <= right - 2; ++column) s.Put(column, bottom + 1, kShadowGlyph, attr);
}

void Toolkit::OpenWindow(int left, int top, int right, int bottom, int foreground, int background,
                         int frameStyle) {
  if (openWindows_ >= kMaxWindows) return;
  const bool shadow = frameStyle >= 5 && left > 1;
  SavedWindow& saved = windows_[static_cast<std::size_t>(openWindows_++)];
  saved.left = std::max(shadow ? left - 1 : left, 1);
  saved.right = std::min(right, kColumns);
  saved.top = std::max(top, 1);
  saved.bottom = std::min(shadow ? bottom + 1 : bottom, kRows);
  saved.cursor = screen_.cursor;
  ForEachRun(saved, [&saved](const Cell* screen, std::size_t at, std::size_t length) {
    std::copy(screen, screen + length, saved.cells.begin() + at);
  });
  DrawBox(left, top, right, bottom, foreground, background, frameStyle);
  if (shadow) DrawShadow(left, top, right, bottom);
}

void Toolkit::CloseWindow() {
  if (openWindows_ == 0) return;
  const SavedWindow& saved = windows_[static_cast<std::size_t>(--openWindows_)];
  ForEachRun(saved, [&saved](Cell* screen, std::size_t at, std::size_t length) {
    std::copy(saved.cells.begin() + at, saved.cells.begin() + at + length, screen);
  });
  screen_.cursor = saved.cursor;
}

void Toolkit::SaveScreen(int slot) {
  if (slot < 1 || slot > kScreenSlots) return;
  slots_[static_cast<std::size_t>(slot - 1)] = screen_;
}

void Toolkit::RestoreScreen(int slot) {
  if (slot < 1 || slot > kScreenSlots) return;
  const auto& saved = slots_[static_cast<std::size_t>(slot - 1)];
  if (saved) screen_ = *saved;
}

}  // namespace ui
