/*
 * Checks the toolkit's windows and its numbered screen slots by comparing whole screens cell by
 * cell. Each test works on the fixture's toolkit tk, usually filling its screen with a pattern and
 * copying it before opening, closing, saving or restoring. The frame tests compute every expected
 * cell with a small model of their own, for each style and several rectangles; the others compare
 * with copies taken along the way. Windows behave as a stack, so closing must bring the copies
 * back in reverse order, while slots can be restored in any order and more than once.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <tuple>

#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

using checks::FillPattern;
using checks::SameScreen;

// Columns and rows count from 1 and both ends belong to the rectangle: {10, 5, 30, 12} is 21
// columns by 8 rows.
struct Rect {
  int left, top, right, bottom;
};

// Corner and line bytes of styles 0 to 4: top left, across, top right, down, bottom left, bottom right.
constexpr std::array<std::array<std::uint8_t, 6>, 5> kGlyphs{{
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
}};

// What one cell must hold after OpenWindow over a screen that held `before`.
ui::Cell Expected(const ui::Screen& before, int style, Rect r, int column, int row) {
  // The same 14 and 1 that the test passes to OpenWindow; border and inside share them.
  const std::uint8_t attr = ui::Attr(14, 1);
  if (column >= r.left && column <= r.right && row >= r.top && row <= r.bottom) {
    // Styles 5 to 9 repeat the borders of 0 to 4 and add the shadow, so style 7 has the glyphs of
    // row 2.
    const auto& g = kGlyphs[static_cast<std::size_t>(style % 5)];
    const bool top = row == r.top, bottom = row == r.bottom, left = column == r.left,
               right = column == r.right;
    std::uint8_t ch = ' ';
    // Top and bottom are decided before the sides, so that the corners get their own glyphs; what
    // matches no edge stays blank.
    if (top)
      ch = left ? g[0] : right ? g[2] : g[1];
    else if (bottom)
      ch = left ? g[4] : right ? g[5] : g[1];
    else if (left || right)
      ch = g[3];
    return {ch, attr};
  }
  // The shadow falls to the left and below. For {10, 5, 30, 12} it is column 9 in rows 6 to 13 and
  // row 13 in columns 10 to 28. A window at column 1 has no room for the left part and gets no
  // bottom part either.
  const bool shadowed = style >= 5 && r.left > 1 &&
                        ((column == r.left - 1 && row >= r.top + 1 && row <= r.bottom + 1) ||
                         (row == r.bottom + 1 && column >= r.left && column <= r.right - 2));
  if (shadowed) return {0xDB, ui::Attr(8, 0)};
  return before.At(column, row);
}

// The parameter is the style and the window's rectangle.
class FrameTest : public checks::ToolkitTest, public ::testing::WithParamInterface<std::tuple<int, Rect>> {};

TEST_P(FrameTest, DrawsTheStyleAndShadowAndCloseWindowPutsBackEveryCellAndTheCursor) {
  const auto [style, r] = GetParam();
  FillPattern(tk.TheScreen());
  // A copy, since OpenWindow changes the screen that TheScreen refers to.
  const ui::Screen before = tk.TheScreen();
  tk.OpenWindow(r.left, r.top, r.right, r.bottom, 14, 1, style);
  EXPECT_EQ(tk.OpenWindowCount(), 1);
  EXPECT_EQ(tk.TheScreen().cursor, before.cursor);  // drawing leaves the cursor alone
  int wrong = 0;
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column) {
      const ui::Cell want = Expected(before, style, r, column, row);
      const ui::Cell got = tk.TheScreen().At(column, row);
      // Every wrong cell is counted but only the first three are described, so a shifted frame
      // does not flood the output.
      if (!(got == want) && ++wrong <= 3)
        ADD_FAILURE() << "style " << style << " column " << column << " row " << row << ": got 0x" << std::hex
                      << int(got.ch) << " attr 0x" << int(got.attr) << ", want 0x" << int(want.ch)
                      << " attr 0x" << int(want.attr);
    }
  EXPECT_EQ(wrong, 0);

  // Whatever is drawn afterwards goes away with the window: the saved rectangle (shadow included) and the
  // cursor come back, and nothing outside that rectangle changes.
  tk.FillArea(1, 1, 80, 25, 2, 3, '#');
  // Differs from the earlier cursor, so the check after closing can tell a restored cursor from
  // one left alone.
  tk.TheScreen().cursor = ui::Cursor{3, 4, ui::CursorShape::Underline, false};
  tk.CloseWindow();
  EXPECT_EQ(tk.OpenWindowCount(), 0);
  EXPECT_EQ(tk.TheScreen().cursor, before.cursor);
  const bool shadow = style >= 5 && r.left > 1;
  // Only the left and bottom edges grow, because the shadow ends two columns short of the right
  // edge. With style 7, {10, 5, 30, 12} becomes {9, 5, 30, 13}, which also takes in cells the
  // shadow skips, such as column 9 of row 5.
  const Rect saved{shadow ? r.left - 1 : r.left, r.top, r.right, shadow ? r.bottom + 1 : r.bottom};
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column) {
      const bool inSaved =
          column >= saved.left && column <= saved.right && row >= saved.top && row <= saved.bottom;
      const ui::Cell want = inSaved ? before.At(column, row) : ui::Cell{'#', ui::Attr(2, 3)};
      ASSERT_EQ(tk.TheScreen().At(column, row), want) << "column " << column << " row " << row;
    }
}

// Ten styles with five rectangles make 50 tests.
INSTANTIATE_TEST_SUITE_P(
    AllStyles, FrameTest,
    ::testing::Combine(::testing::Range(0, 10),
                       ::testing::Values(Rect{10, 5, 30, 12},    // shadow inside the screen
                                         Rect{1, 5, 20, 10},     // left column 1: no shadow
                                         Rect{2, 2, 80, 24},     // shadow in column 1
                                         Rect{5, 20, 40, 25},    // shadow row off the screen
                                         Rect{20, 8, 22, 9})));  // smallest with an inside

class WindowsTest : public checks::ToolkitTest {};

TEST_F(WindowsTest, NestedWindowsCloseInReverseOrderEachPuttingBackItsOwnCells) {
  FillPattern(tk.TheScreen());
  const ui::Screen original = tk.TheScreen();
  tk.OpenWindow(10, 5, 40, 15, 15, 1, 7);
  tk.PlaceCursor(20, 10);
  const ui::Screen afterFirst = tk.TheScreen();
  tk.OpenWindow(5, 10, 35, 20, 0, 7, 5);  // covers part of the first window and of its shadow
  // Row 16 is the first window's shadow row, 15 + 1, and lies inside the second window, so closing
  // the second must bring the shadow back.
  tk.WriteAtPos(5, 16, 4, 2, "over the first window's shadow");
  tk.CloseWindow();
  EXPECT_TRUE(SameScreen(tk.TheScreen(), afterFirst));
  tk.CloseWindow();
  EXPECT_TRUE(SameScreen(tk.TheScreen(), original));
}

TEST_F(WindowsTest, CloseWindowWithNoWindowOpenChangesNothing) {
  FillPattern(tk.TheScreen());
  const ui::Screen before = tk.TheScreen();
  tk.CloseWindow();
  EXPECT_TRUE(SameScreen(tk.TheScreen(), before));
  tk.OpenWindow(3, 3, 9, 9, 15, 4, 2);
  tk.CloseWindow();
  // The surplus close must not take the count below 0.
  tk.CloseWindow();  // one more than opened
  EXPECT_TRUE(SameScreen(tk.TheScreen(), before));
  EXPECT_EQ(tk.OpenWindowCount(), 0);
}

TEST_F(WindowsTest, AnEleventhWindowIsNotOpenedAndTheTenUnwindToTheOriginalScreen) {
  FillPattern(tk.TheScreen());
  // stages[i] is the screen with i windows open, hence one more element than there can be windows.
  std::array<ui::Screen, ui::kMaxWindows + 1> stages{};
  stages[0] = tk.TheScreen();
  for (int i = 1; i <= ui::kMaxWindows; ++i) {
    // Each window lies two columns right of and one row below the last and overlaps it, so closing
    // in the wrong order would show. The tenth covers columns 20 to 50 and rows 10 to 20, still on
    // the screen.
    tk.OpenWindow(2 * i, i, 2 * i + 30, i + 10, i % 16, i % 8, i % 10);
    tk.PlaceCursor(i, i);
    stages[static_cast<std::size_t>(i)] = tk.TheScreen();
  }
  EXPECT_EQ(tk.OpenWindowCount(), ui::kMaxWindows);
  // The refused window must not take a place on the stack either, or the closes below would be one
  // step out.
  tk.OpenWindow(50, 2, 70, 8, 15, 4, 2);
  EXPECT_EQ(tk.OpenWindowCount(), ui::kMaxWindows);
  EXPECT_TRUE(SameScreen(tk.TheScreen(), stages[ui::kMaxWindows])) << "the eleventh window drew";
  for (int i = ui::kMaxWindows - 1; i >= 0; --i) {
    tk.CloseWindow();
    ASSERT_TRUE(SameScreen(tk.TheScreen(), stages[static_cast<std::size_t>(i)])) << "after closing to " << i;
  }
  EXPECT_EQ(tk.OpenWindowCount(), 0);
}

TEST_F(WindowsTest, ScreenSlotsKeepTheirCopyWithTheCursorUntilOverwritten) {
  FillPattern(tk.TheScreen());
  const ui::Screen first = tk.TheScreen();
  tk.SaveScreen(1);
  tk.FillArea(1, 1, 80, 25, 15, 1, 0xB1);
  tk.PlaceCursor(80, 25);
  const ui::Screen second = tk.TheScreen();
  tk.SaveScreen(10);
  tk.FillArea(1, 1, 80, 25, 0, 0, 'z');
  tk.PlaceCursor(1, 1);
  // Held by neither slot, so putting it on the screen shows whether a later restore did anything.
  const ui::Screen third = tk.TheScreen();

  tk.RestoreScreen(1);
  EXPECT_TRUE(SameScreen(tk.TheScreen(), first));
  tk.RestoreScreen(10);
  EXPECT_TRUE(SameScreen(tk.TheScreen(), second));
  tk.RestoreScreen(1);  // the slot keeps its copy after a restore
  EXPECT_TRUE(SameScreen(tk.TheScreen(), first));

  // An empty slot and slot numbers outside 1 to 10 change nothing.
  for (int slot : {2, 0, 11, -1}) {
    tk.RestoreScreen(slot);
    EXPECT_TRUE(SameScreen(tk.TheScreen(), first)) << "slot " << slot;
  }
  tk.TheScreen() = third;
  // Neither call may spill into a neighbouring slot; slot 10 is read back to check.
  tk.SaveScreen(0);
  tk.SaveScreen(11);
  tk.RestoreScreen(10);
  EXPECT_TRUE(SameScreen(tk.TheScreen(), second));
  // The screen is the second one now, so slot 1 changes from the first to the second.
  tk.SaveScreen(1);  // overwriting a slot
  tk.RestoreScreen(10);
  // Without this the screen would already equal the expected one and a restore that did nothing
  // would pass.
  tk.TheScreen() = third;
  tk.RestoreScreen(1);
  EXPECT_TRUE(SameScreen(tk.TheScreen(), second));
}

TEST_F(WindowsTest, ScreenSlotsDoNotTouchTheWindowStack) {
  tk.SaveScreen(3);
  tk.OpenWindow(10, 5, 30, 12, 15, 1, 5);
  // The copy was made with no window open, yet the count stays 1: restoring replaces the cells,
  // not the list of open windows.
  tk.RestoreScreen(3);
  EXPECT_EQ(tk.OpenWindowCount(), 1);
}

}  // namespace
