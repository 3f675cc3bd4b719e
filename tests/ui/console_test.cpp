
/*
 * Checks the toolkit's console-style writing: where text lands, which colours it takes, how line
 * control bytes move the cursor, and when the screen scrolls. Each test places the cursor, writes
 * a string through the toolkit and then reads the live screen and its cursor. Cursor position and
 * text colours persist in the toolkit between writes, so cases that share one test reset what they
 * depend on. Tests that must show untouched cells fill the screen with a pattern first and compare
 * with a copy taken before the write.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::FillPattern;
using checks::SameScreen;
using checks::TextAt;

class ConsoleTest : public checks::ToolkitTest {
 protected:
  // Returns a reference into the live screen, so each use sees the cursor as it is after the
  // latest write.
  const ui::Cursor& Cursor() const { return tk.TheScreen().cursor; }
  void ExpectCursorAt(int column, int row) {
    EXPECT_EQ(Cursor().column, column);
    EXPECT_EQ(Cursor().row, row);
  }
};

TEST_F(ConsoleTest, WritesAtTheCursorInTheCurrentColoursAndLeavesTheCursorBehind) {
  tk.PlaceCursor(3, 7);
  ExpectCursorAt(3, 7);
  tk.WriteAtCursor("default ");
  EXPECT_TRUE(TextAt(3, 7, "default ", 7, 0));  // light grey on black until colours are set
  tk.SetTextColors(15, 1);
  tk.WriteAtCursor("help line");
  EXPECT_TRUE(TextAt(11, 7, "help line", 15, 1));
  ExpectCursorAt(20, 7);
  EXPECT_TRUE(TextAt(20, 7, " ", 7, 0));  // no line break, nothing cleared
}

TEST_F(ConsoleTest, ControlBytesOtherThanLfCrBsBelAreShownAsGlyphs) {
  tk.PlaceCursor(1, 3);
  tk.SetTextColors(14, 4);
  // The length is given because the bytes include a zero, at which a plain C string would end
  // after 8 of the 15. One cell per byte takes the cursor from column 1 to 16.
  const std::string bytes{"\t\x1B[0;37m\x00\x01\x0C\x10\x1A\x7F\xFF", 15};
  tk.WriteAtCursor(bytes);
  EXPECT_TRUE(TextAt(1, 3, bytes, 14, 4));
  ExpectCursorAt(16, 3);
  EXPECT_EQ(keys.beeps, 0);
}

TEST_F(ConsoleTest, LineControlBytes) {
  struct Case {
    const char* name;
    int column, row;
    std::string text;
    // Where 'X' must stand afterwards, and the cursor then.
    int xColumn, xRow, cursorColumn, cursorRow;
  };
  // In the CR LF case "ab" fills columns 10 and 11, the carriage return goes back to column 1, the
  // line feed moves to row 6, and X lands at 1,6 with the cursor at 2,6. In the last case 77
  // dashes fill columns 3 to 79 and X takes column 80; the cursor is expected on the next row at
  // once, not only when another character follows.
  const Case cases[] = {
      {"line feed keeps the column", 10, 5, "ab\nX", 12, 6, 13, 6},
      {"carriage return goes to column 1", 10, 5, "ab\rX", 1, 5, 2, 5},
      {"CR LF starts the next line", 10, 5, "ab\r\nX", 1, 6, 2, 6},
      {"backspace moves one left", 10, 5, "ab\bX", 11, 5, 12, 5},
      {"backspace stops at column 1", 2, 5, "\b\b\bX", 1, 5, 2, 5},
      {"backspace on column 1 of a later row stays on it", 1, 6, "\bX", 1, 6, 2, 6},
      {"bell writes nothing", 10, 5, "\aX", 10, 5, 11, 5},
      {"column 80 wraps to column 1 of the next row", 79, 5, "abX", 1, 6, 2, 6},
      {"78 characters from column 3 end on column 80", 3, 5, std::string(77, '-') + "X", 80, 5, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases run on one toolkit, so an X left by an earlier case could satisfy a later check if
    // the screen were not blanked.
    tk.FillArea(1, 1, 80, 25, 7, 0, ' ');
    tk.PlaceCursor(c.column, c.row);
    tk.WriteAtCursor(c.text);
    EXPECT_TRUE(TextAt(c.xColumn, c.xRow, "X", 7, 0));
    ExpectCursorAt(c.cursorColumn, c.cursorRow);
  }
}

TEST_F(ConsoleTest, BackspaceErasesNothingAndBellOnlyBeeps) {
  tk.PlaceCursor(10, 5);
  tk.WriteAtCursor("ab\b");
  EXPECT_TRUE(TextAt(10, 5, "ab", 7, 0));
  ExpectCursorAt(11, 5);
  const ui::Screen before = tk.TheScreen();
  tk.WriteAtCursor("\a\a");
  EXPECT_EQ(keys.beeps, 2);
  EXPECT_TRUE(SameScreen(tk.TheScreen(), before));
}

TEST_F(ConsoleTest, MovingDownFromRow25ScrollsTheScreenUpWithABlankRowInTheCurrentColours) {
  struct Case {
    const char* name;
    int column;
    std::string text;
    int cursorColumn;
  };
  // Each text ends its first byte's row on row 25 and goes on on the new bottom row.
  for (const Case& c : {Case{"line feed", 40, "A\nB", 42}, Case{"wrap after column 80", 80, "AB", 2}}) {
    SCOPED_TRACE(c.name);
    FillPattern(tk.TheScreen());
    const ui::Screen before = tk.TheScreen();
    tk.PlaceCursor(c.column, 25);
    tk.SetTextColors(14, 1);
    tk.WriteAtCursor(c.text);
    for (int row = 1; row <= 23; ++row)
      for (int column = 1; column <= 80; ++column)
        ASSERT_EQ(tk.TheScreen().At(column, row), before.At(column, row + 1)) << column << "," << row;
    EXPECT_TRUE(TextAt(c.column, 24, "A", 14, 1));
    // A stands at column 40 or 80, so column 1 of its row must still hold what row 25 had before
    // the scroll.
    EXPECT_EQ(tk.TheScreen().At(1, 24), before.At(1, 25));
    const int bColumn = c.cursorColumn - 1;
    EXPECT_TRUE(TextAt(bColumn, 25, "B", 14, 1));
    // After a wrap B stands in column 1 and there is nothing to its left to check.
    if (bColumn > 1) {
      EXPECT_TRUE(AreaIs(1, 25, bColumn - 1, 25, ' ', 14, 1));
    }
    EXPECT_TRUE(AreaIs(bColumn + 1, 25, 80, 25, ' ', 14, 1));
    ExpectCursorAt(c.cursorColumn, 25);
  }
}

TEST_F(ConsoleTest, ManyLineFeedsScrollOneRowEach) {
  for (int row = 1; row <= 25; ++row) tk.WriteAtPos(1, row, 7, 0, std::to_string(row));
  tk.PlaceCursor(5, 25);
  tk.SetTextColors(15, 1);
  tk.WriteAtCursor("\n\n\n");
  // Three line feeds on the bottom row push rows 1 to 3 off the top, so row 4 is now row 1 and row
  // 25 is row 22.
  EXPECT_EQ(RowText(1, 1, 2), "4 ");
  EXPECT_EQ(RowText(22, 1, 2), "25");
  EXPECT_TRUE(AreaIs(1, 23, 80, 25, ' ', 15, 1));
  ExpectCursorAt(5, 25);
}

TEST_F(ConsoleTest, SetTextColorsTakesBackgroundsZeroToSeven) {
  tk.PlaceCursor(1, 1);
  tk.SetTextColors(12, 7);
  tk.WriteAtCursor("a");
  EXPECT_TRUE(TextAt(1, 1, "a", 12, 7));
}

TEST_F(ConsoleTest, WhatTheConsoleWritesInsideAWindowGoesAwayWithIt) {
  FillPattern(tk.TheScreen());
  const ui::Screen before = tk.TheScreen();
  tk.OpenWindow(1, 2, 80, 24, 15, 1, 4);
  tk.PlaceCursor(3, 22);
  tk.SetTextColors(15, 1);
  // From column 3, 78 characters fill row 22, 80 fill row 23 and the last 2 reach row 24: the
  // console wraps at the screen's edges, not the window's.
  tk.WriteAtCursor(std::string(160, 'L'));  // runs over the frame onto row 24
  EXPECT_TRUE(TextAt(1, 24, "LL", 15, 1));
  tk.CloseWindow();
  // The comparison includes the cursor, so closing the window must also bring back the position
  // and shape it had before the window opened.
  EXPECT_TRUE(SameScreen(tk.TheScreen(), before));
}

}  // namespace
