/*
 * Checks that drawing through the toolkit changes the intended cells of the model screen and
 * leaves the others and the cursor alone. Most tests fill the screen with a pattern, copy it,
 * draw, and then look twice: TextAt or AreaIs for the cells drawn, OnlyChanged or a loop for the
 * rest. The copy must come after the fill and before the drawing, or the second look compares with
 * the wrong screen. Columns and rows count from 1.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::FillPattern;
using checks::SameScreen;
using checks::TextAt;

class ScreenTest : public checks::ToolkitTest {};

// Every cell outside the row's columns first..last is as in before.
::testing::AssertionResult OnlyChanged(const ui::Toolkit& tk, const ui::Screen& before, int row, int first,
                                       int last) {
  // Cells inside the range are skipped, not checked, so a caller pairs this with TextAt. At takes
  // the column first, though the parameters here begin with the row.
  for (int r = 1; r <= ui::kRows; ++r)
    for (int c = 1; c <= ui::kColumns; ++c)
      if (!(r == row && c >= first && c <= last) && !(tk.TheScreen().At(c, r) == before.At(c, r)))
        return ::testing::AssertionFailure() << "column " << c << " row " << r << " changed";
  return ::testing::AssertionSuccess();
}

std::string Letters(int length) {
  std::string text;
  // Neighbouring letters differ, so text shifted by a column fails to match; the letters repeat
  // after 26.
  for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST_F(ScreenTest, WriteCenteredStartsAtFortyLessHalfTheLengthRoundedDown) {
  struct Case {
    int length, firstColumn;
  };
  // Lengths from the program's own texts: 25 (title), 43 (status line), 19 (page prompt), 11 ("Hit Any Key").
  for (const Case c :
       {Case{1, 40}, {2, 39}, {3, 39}, {11, 35}, {19, 31}, {25, 28}, {43, 19}, {78, 1}, {79, 1}}) {
    // The same screen serves each case, so the pattern is laid again to wipe out the text of the
    // case before.
    FillPattern(tk.TheScreen());
    const ui::Screen before = tk.TheScreen();
    const std::string text = Letters(c.length);
    // Row first, then the colours, unlike WriteAtPos, which begins with the column. A length of 25
    // gives 40 - 12 = 28.
    tk.WriteCentered(7, 11, 4, text);
    EXPECT_TRUE(TextAt(c.firstColumn, 7, text, 11, 4)) << "length " << c.length;
    EXPECT_TRUE(OnlyChanged(tk, before, 7, c.firstColumn, c.firstColumn + c.length - 1))
        << "length " << c.length;
  }
}

TEST_F(ScreenTest, WriteCenteredTakesTheFirstEightyCharactersAndStaysOnItsRow) {
  FillPattern(tk.TheScreen());
  const ui::Screen before = tk.TheScreen();
  const std::string text = Letters(100);
  tk.WriteCentered(12, 15, 1, text);
  // 80 characters from column 40 - 40 = 0: the first lies off the screen, the rest fill columns 1 to 79.
  EXPECT_TRUE(TextAt(1, 12, text.substr(1, 79), 15, 1));
  EXPECT_TRUE(OnlyChanged(tk, before, 12, 1, 79));
}

TEST_F(ScreenTest, WriteCenteredIgnoresTheOpenWindow) {
  tk.OpenWindow(1, 2, 30, 20, 15, 4, 3);
  tk.OpenWindow(50, 10, 80, 20, 15, 1, 7);
  // The 11 characters take columns 35 to 45, between the two windows, so placing or clipping by
  // either would show.
  tk.WriteCentered(15, 0, 4, "Hit Any Key");
  EXPECT_TRUE(TextAt(35, 15, "Hit Any Key", 0, 4));
}

TEST_F(ScreenTest, WriteAtPosWritesFromTheColumnAndNeverWraps) {
  struct Case {
    int column;
    int length;
    int lastColumn;  // of what lands on the screen
  };
  // From column 50, 40 characters would reach column 89, so only the first 80 - 50 + 1 = 31 land.
  for (const Case c : {Case{11, 18, 28}, {1, 80, 80}, {1, 81, 80}, {1, 120, 80}, {50, 40, 80}, {80, 5, 80}}) {
    FillPattern(tk.TheScreen());
    const ui::Screen before = tk.TheScreen();
    const std::string text = Letters(c.length);
    // Row 24 leaves a row below, where wrapped text would be caught by OnlyChanged.
    tk.WriteAtPos(c.column, 24, 14, 1, text);
    EXPECT_TRUE(
        TextAt(c.column, 24, text.substr(0, static_cast<std::size_t>(c.lastColumn - c.column + 1)), 14, 1))
        << "column " << c.column << " length " << c.length;
    EXPECT_TRUE(OnlyChanged(tk, before, 24, c.column, c.lastColumn))
        << "column " << c.column << " length " << c.length;
  }
}

TEST_F(ScreenTest, FillAreaFillsTheRectangleEdgesIncludedAndNothingElse) {
  FillPattern(tk.TheScreen());
  const ui::Screen before = tk.TheScreen();
  tk.FillArea(3, 4, 9, 6, 15, 1, 0xB1);
  EXPECT_TRUE(AreaIs(3, 4, 9, 6, 0xB1, 15, 1));
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column)
      if (column < 3 || column > 9 || row < 4 || row > 6) {
        // ASSERT stops at the first wrong cell instead of reporting up to 2000.
        ASSERT_EQ(tk.TheScreen().At(column, row), before.At(column, row)) << column << "," << row;
      }

  tk.FillArea(1, 1, 80, 25, 15, 4, 0xB0);
  EXPECT_TRUE(AreaIs(1, 1, 80, 25, 0xB0, 15, 4));
}

TEST_F(ScreenTest, ToolkitDrawingLeavesTheCursorWhereItIs) {
  FillPattern(tk.TheScreen());
  const ui::Cursor cursor = tk.TheScreen().cursor;
  tk.FillArea(1, 1, 80, 25, 15, 1, ' ');
  tk.WriteAtPos(1, 1, 15, 1, "text");
  tk.WriteCentered(25, 15, 4, "text");
  tk.OpenWindow(10, 10, 20, 20, 15, 1, 5);
  EXPECT_EQ(tk.TheScreen().cursor, cursor);
}

}  // namespace
