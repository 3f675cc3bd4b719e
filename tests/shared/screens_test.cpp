// The fixed pictures: the title screen, the frame and the error box.
#include "shared/screens.h"

#include <gtest/gtest.h>

#include <string>

#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::TextAt;

// Nothing is added to the base: tk, keys and FreshToolkit are inherited, and the name only groups
// these tests.
class ScreensTest : public checks::ToolkitTest {};

TEST_F(ScreensTest, TitleScreenPictureAndTheRedBackgroundItLeaves) {
  // The key is queued first because ShowTitleScreen does not return until it has read one. The
  // picture at that wait is kept in keys.shown, which is how the test sees a screen that is gone
  // when the call returns.
  keys.Type("x");
  ShowTitleScreen(tk);
  ASSERT_EQ(keys.shown.size(), 1u);
  const ui::Screen& s = keys.shown[0];
  // Four strips cover everything outside the box, which spans columns 10 to 70 and rows 7 to 17.
  EXPECT_TRUE(AreaIs(s, 1, 1, 80, 6, 0xB0, 15, 4));
  EXPECT_TRUE(AreaIs(s, 1, 18, 80, 25, 0xB0, 15, 4));
  EXPECT_TRUE(AreaIs(s, 1, 7, 9, 17, 0xB0, 15, 4));
  EXPECT_TRUE(AreaIs(s, 71, 7, 80, 17, 0xB0, 15, 4));
  EXPECT_TRUE(TextAt(s, 10, 7, "\xD5" + std::string(59, '\xCD') + "\xB8", 14, 1));
  EXPECT_TRUE(TextAt(s, 10, 17, "\xD4" + std::string(59, '\xCD') + "\xBE", 14, 1));
  EXPECT_TRUE(AreaIs(s, 10, 8, 10, 16, 0xB3, 14, 1));
  EXPECT_TRUE(AreaIs(s, 70, 8, 70, 16, 0xB3, 14, 1));
  // Row comes before column here, while TextAt takes the column first, so the two change places in
  // the loop below.
  struct Line {
    int row, column, fg;
    const char* text;
  };
  const Line lines[] = {{8, 28, 15, "Tavrin! v1.5\xE1 by Quennick"},
                        {10, 23, 14, "PC/DOS Utility to Change That Drab"},
                        {11, 26, 14, "Prompt To Something Exciting!"},
                        {14, 34, 14, "April 1, 1991"},
                        {16, 26, 0, "Hit Any Key To Enter Tavrin!"}};
  for (const Line& line : lines) {
    // The last column the text covers: 13 characters from column 34 end at 46, which leaves 11 to
    // 33 and 47 to 69 to be checked as blanks.
    const int last = line.column + static_cast<int>(std::string(line.text).size()) - 1;
    EXPECT_TRUE(TextAt(s, line.column, line.row, line.text, line.fg, 1));
    EXPECT_TRUE(AreaIs(s, 11, line.row, line.column - 1, line.row, ' ', 14, 1)) << line.row;
    EXPECT_TRUE(AreaIs(s, last + 1, line.row, 69, line.row, ' ', 14, 1)) << line.row;
  }
  // Together with the five text rows, these make up every row inside the box, 8 to 16.
  for (int row : {9, 12, 13, 15}) EXPECT_TRUE(AreaIs(s, 11, row, 69, row, ' ', 14, 1)) << row;

  EXPECT_TRUE(AreaIs(1, 1, 80, 25, 0xB0, 15, 4));
  EXPECT_EQ(tk.OpenWindowCount(), 0);
}

TEST_F(ScreensTest, FrameRepaintsEveryCellAndLeavesAnOpenWindowOnTheStack) {
  // No part of the frame uses this letter or these colours, so a cell the frame missed would show.
  tk.FillArea(1, 1, 80, 25, 2, 3, 'x');
  tk.OpenWindow(20, 5, 60, 10, 15, 4, 3);
  DrawScreenFrame(tk);
  EXPECT_TRUE(AreaIs(1, 1, 27, 1, ' ', 15, 1));
  EXPECT_TRUE(TextAt(28, 1, "Tavrin! v1.5\xE1 by Quennick", 11, 1));
  EXPECT_TRUE(AreaIs(53, 1, 80, 1, ' ', 15, 1));
  EXPECT_TRUE(AreaIs(1, 2, 80, 25, 0xB1, 15, 1));
  EXPECT_EQ(tk.OpenWindowCount(), 1);
  tk.CloseWindow();
  // The frame paints over the open window but not over what the window saved, so closing it brings
  // back the old fill in its rectangle alone.
  EXPECT_TRUE(AreaIs(20, 5, 60, 10, 'x', 2, 3));
  EXPECT_TRUE(AreaIs(1, 2, 19, 25, 0xB1, 15, 1));
}

TEST_F(ScreensTest, ErrorBoxShowsEachMessageCentredAndPutsTheScreenBack) {
  // The columns the message must cover. The box is 39 wide inside, from 21 to 59, so 29 characters
  // leave 5 blanks on each side and run from 26 to 54.
  struct Case {
    const char* message;
    int first, last;
  };
  const Case cases[] = {{"Illegal File Name. I/O Error.", 26, 54},
                        {"Your AUTOEXEC File Could Not Be Found", 22, 58},
                        {"The File TAVRIN!.DOC Is Missing", 25, 55}};
  for (const Case& c : cases) {
    DrawScreenFrame(tk);
    // The text runs from column 5 to 31 and the box starts at 20, so part of it is covered and
    // must come back. The cursor is given its own place and shape for the same comparison.
    tk.WriteAtPos(5, 10, 15, 0, "an input line under the box");
    tk.TheScreen().cursor = ui::Cursor{30, 10, ui::CursorShape::Block, true};
    const ui::Screen before = tk.TheScreen();
    // The pictures pile up over the cases; without this, the count would be wrong from the second
    // case on, and shown[0] would be the first message's box.
    keys.shown.clear();
    keys.Type("x");
    ShowErrorBox(tk, c.message);
    EXPECT_EQ(tk.TheScreen(), before) << c.message;
    ASSERT_EQ(keys.shown.size(), 1u);
    const ui::Screen& s = keys.shown[0];
    EXPECT_TRUE(TextAt(s, 20, 5, "\xD6" + std::string(39, '\xC4') + "\xB7", 15, 4));
    EXPECT_TRUE(TextAt(s, 20, 10, "\xD3" + std::string(39, '\xC4') + "\xBD", 15, 4));
    EXPECT_TRUE(AreaIs(s, 20, 6, 20, 9, 0xBA, 15, 4));
    EXPECT_TRUE(AreaIs(s, 60, 6, 60, 9, 0xBA, 15, 4));
    EXPECT_TRUE(AreaIs(s, 21, 6, 59, 6, ' ', 15, 4));
    EXPECT_TRUE(AreaIs(s, 21, 8, 59, 8, ' ', 15, 4));
    EXPECT_TRUE(TextAt(s, c.first, 7, c.message, 11, 4)) << c.message;
    EXPECT_EQ(c.last - c.first + 1, static_cast<int>(std::string(c.message).size()));
    EXPECT_TRUE(AreaIs(s, 21, 7, c.first - 1, 7, ' ', 15, 4));
    EXPECT_TRUE(AreaIs(s, c.last + 1, 7, 59, 7, ' ', 15, 4));
    EXPECT_TRUE(TextAt(s, 35, 9, "Hit Any Key", 0, 4));
    EXPECT_TRUE(AreaIs(s, 1, 2, 19, 9, 0xB1, 15, 1));
    // Row 10 is left out on this side because the input line still stands there.
    EXPECT_TRUE(AreaIs(s, 1, 11, 19, 25, 0xB1, 15, 1));
    EXPECT_TRUE(AreaIs(s, 61, 2, 80, 25, 0xB1, 15, 1));
  }
}

// Any key ends the waits of the title screen and the error box, cursor and function keys included, and
// each wait takes its key whole: the key after it is the next one read (on DOS the second code of a key
// without a character was left for the next read).
TEST_F(ScreensTest, TheTitleAndTheErrorBoxTakeAnyKeyWhole) {
  const struct {
    const char* name;
    // A plain function pointer is enough for both waits, since a lambda without captures converts
    // to one.
    void (*show)(ui::Toolkit&);
  } waits[] = {
      {"title", ShowTitleScreen},
      {"error box", [](ui::Toolkit& t) { ShowErrorBox(t, "The File TAVRIN!.DOC Is Missing"); }},
  };
  for (const auto& wait : waits)
    for (const char* key : {"x", "{Esc}", "{F1}", "{Up}", "{PgDn}", "{AltD}"}) {
      SCOPED_TRACE(std::string(wait.name) + ", " + key);
      // A new start for each pair keeps keys left over by a failed case, and pictures already
      // taken, out of the next one.
      FreshToolkit();
      checks::Press(keys, std::string(key) + "z");
      wait.show(tk);
      EXPECT_EQ(keys.shown.size(), 1u);
      // 122 is the code of "z". If the wait had taken only part of a key such as {F1}, the
      // remainder would be read here instead.
      EXPECT_EQ(checks::EventText(tk.WaitForKey()), "c122");
    }
}

}  // namespace
