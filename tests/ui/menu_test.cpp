/*
 * Pins down what ui::ShowMenu draws, which input moves its highlight or ends it and what it
 * returns, along with the defaults that InitMenuDefinition sets. A test queues events through
 * `keys`, builds a definition with Menu and runs it. The menu's window is closed again by the time
 * ShowMenu returns, so pictures are checked on the screens recorded in keys.shown, one per read.
 * Picks count from 1, while ExpectPicture takes a 0-based index. Recorded screens pile up within a
 * test, so the loops that look at them clear keys.shown first.
 */
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::FillPattern;
using checks::Press;
using checks::SameScreen;
using checks::TextAt;

// The key cases with a count of 5 run on this list and depend on its length: a sixth entry would
// turn the digit 6 into a pick and move the rows the mouse cases point at.
const std::vector<std::string> kMainItems{"Create / Colorize new prompt", "Save Tavrin! file to disk",
                                          "Merge prompt with Autoexec.bat", "Help with Tavrin!",
                                          "Quit - Return to DOS"};
// Fourteen entries are too many for digits or function keys, so the labels run from A to N. The
// key cases with a count of 14 rely on that: "n" picks the last entry and "o" does nothing.
const std::vector<std::string> kComposerItems{"Add full date to prompt",
                                              "Add only day of week to prompt",
                                              "Add full time to prompt",
                                              "Add only hour & minute to prompt",
                                              "Add current drive/directory to prompt",
                                              "Add only current drive to prompt",
                                              "Add beep to prompt",
                                              "Add personal message to prompt",
                                              "Add Dos version to prompt",
                                              "Add carriage return to prompt",
                                              "Add \">\" to prompt",
                                              "Add \"<\" to prompt",
                                              "Colorize Prompt",
                                              "Configuration Complete"};
const std::vector<std::string> kColourItems{
    "Blue",      "Green",      "Cyan",      "Red",      "Magenta",      "Brown",  "DarkGray",
    "LightBlue", "LightGreen", "LightCyan", "LightRed", "LightMagenta", "Yellow", "White"};

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> items;
  for (int i = 1; i <= count; ++i) items.push_back("Item " + std::to_string(i));
  return items;
}

// InitMenuDefinition has to come first, since it resets the title, the items and the count. It
// also leaves both exit codes at 0, so a test that wants one sets it afterwards. The items are
// copied without a bounds check and must fit menu.Items; the longest list used here has 27.
ui::MenuDefinition Menu(const ui::Toolkit& tk, const std::string& title,
                        const std::vector<std::string>& items) {
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  menu.Title = title;
  for (std::size_t i = 0; i < items.size(); ++i) menu.Items[i] = items[i];
  menu.ItemCount = static_cast<std::int16_t>(items.size());
  return menu;
}

// The three colours that differ between the displays. The foregrounds, 7 for plain text and 15 for
// the title and the highlighted item, are the same on both and stand as plain numbers in
// ExpectPicture.
struct Colours {
  int border, normalBack, highlightBack;
};
constexpr Colours kColour{12, 1, 4};
// Both backgrounds are 0, so the highlighted item stands out by its foreground, 15 against 7, and
// by the marker beside it.
constexpr Colours kMonochrome{15, 0, 0};

// The menu windows of the program, where the screen tables put them.
struct Picture {
  // Columns and rows count from 1, and right and bottom belong to the window. itemColumn is where
  // the label starts, with the marker one column to its left; itemWidth covers the label, a blank
  // and the longest item.
  const char* name;
  std::string title;
  std::vector<std::string> items;
  int left, top, right, bottom, titleColumn, itemColumn, itemWidth;
  std::string firstLabel;  // 'A' or '1': item i is labelled firstLabel + i
};

// Item text is centred on 80 columns: the longest entry has 30 characters, 32 with its label and
// blank, so it starts at (80 - 32) / 2 + 1 = 25 and ends at 56. The window reaches 7 columns
// further left and 6 further right, giving 18 and 62. The 23-character title is centred in those
// 45 columns: 18 + (45 - 23) / 2 = 29. Rewording the title or the longest item shifts these
// numbers.
const Picture kMainMenu{"main menu", "Tavrin! v1.5\xE1 Main Menu", kMainItems, 18, 8, 62, 18, 29, 25, 32,
                        "1"};
// The longest entry has 37 characters, 39 with its label, which gives column (80 - 39) / 2 + 1 =
// 21, rounded down. The items fill rows 7 to 20.
const Picture kComposer{"composer", "Configure DOS Prompt", kComposerItems, 14, 3, 65, 22, 30, 21, 39, "A"};
const Picture kColourChooser{
    "colour chooser", "Color Configuration", kColourItems, 27, 3, 53, 22, 31, 34, 14, "A"};

// Checks every cell of the menu window and its shadow with item `highlighted` (0-based) highlighted.
void ExpectPicture(const ui::Screen& s, const Picture& p, int highlighted, Colours c) {
  // From the top down the window has a border row, the title, a rule, a blank row, the items and
  // blank rows to the bottom. For the main menu these are rows 8, 9, 10, 11, 12 to 16, and 17 to
  // 18.
  SCOPED_TRACE(p.name);
  EXPECT_TRUE(AreaIs(s, p.left, p.top, p.right, p.top, 0xDF, c.border, c.normalBack));
  EXPECT_TRUE(AreaIs(s, p.left, p.top + 1, p.titleColumn - 1, p.top + 1, ' ', 7, c.normalBack));
  EXPECT_TRUE(TextAt(s, p.titleColumn, p.top + 1, p.title, 15, c.normalBack));
  const int afterTitle = p.titleColumn + static_cast<int>(p.title.size());
  EXPECT_TRUE(AreaIs(s, afterTitle, p.top + 1, p.right, p.top + 1, ' ', 7, c.normalBack));
  EXPECT_TRUE(AreaIs(s, p.left, p.top + 2, p.right, p.top + 2, 0xC4, c.border, c.normalBack));
  EXPECT_TRUE(AreaIs(s, p.left, p.top + 3, p.right, p.top + 3, ' ', 7, c.normalBack));
  for (int i = 0; i < static_cast<int>(p.items.size()); ++i) {
    const int row = p.top + 4 + i;
    // The label is counted up from the first one: for the main menu '1' + 4 gives "5", for the
    // composer 'A' + 13 gives "N".
    std::string text =
        std::string(1, static_cast<char>(p.firstLabel[0] + i)) + " " + p.items[static_cast<std::size_t>(i)];
    // Padding to the full width makes the comparison cover the blanks after a short item too, so a
    // highlight bar that stops at the end of the text fails.
    text.resize(static_cast<std::size_t>(p.itemWidth), ' ');
    EXPECT_TRUE(AreaIs(s, p.left, row, p.itemColumn - 2, row, ' ', 7, c.normalBack));
    if (i == highlighted) {
      EXPECT_TRUE(TextAt(s, p.itemColumn - 1, row, "\x10", c.border, c.normalBack));
      EXPECT_TRUE(TextAt(s, p.itemColumn, row, text, 15, c.highlightBack));
    } else {
      // The foreground of a blank cell can't be seen, so just the character and the background,
      // the high four bits of the attribute, are compared.
      EXPECT_EQ(s.At(p.itemColumn - 1, row).ch, ' ') << "marker on row " << row;
      EXPECT_EQ(s.At(p.itemColumn - 1, row).attr >> 4, c.normalBack);
      EXPECT_TRUE(TextAt(s, p.itemColumn, row, text, 7, c.normalBack));
    }
    EXPECT_TRUE(AreaIs(s, p.itemColumn + p.itemWidth, row, p.right, row, ' ', 7, c.normalBack));
  }
  const int lastItemRow = p.top + 3 + static_cast<int>(p.items.size());
  EXPECT_TRUE(AreaIs(s, p.left, lastItemRow + 1, p.right, p.bottom, ' ', 7, c.normalBack));
  // The shadow falls to the left and below: a column beside the window that starts one row lower,
  // and a row beneath it that stops two columns short of the right edge. For the main menu that is
  // column 17 on rows 9 to 19 and row 19 on columns 18 to 60.
  EXPECT_TRUE(AreaIs(s, p.left - 1, p.top + 1, p.left - 1, p.bottom + 1, 0xDB, 8, 0));
  EXPECT_TRUE(AreaIs(s, p.left, p.bottom + 1, p.right - 2, p.bottom + 1, 0xDB, 8, 0));
}

class MenuTest : public checks::ToolkitTest {
 protected:
  // Shows the menu over a patterned screen, item `pick` highlighted first; checks the window is gone and the
  // screen as before on return.
  ui::MenuResult Show(const ui::MenuDefinition& menu, int pick) {
    // On a blank screen a window that was wiped instead of restored would go unnoticed; the
    // pattern makes such cells differ from the copy taken next.
    FillPattern(tk.TheScreen());
    const ui::Screen before = tk.TheScreen();
    const ui::MenuResult result = ui::ShowMenu(tk, menu, pick);
    // These are EXPECT checks because gtest's ASSERT macros need a function that returns void. If
    // ShowMenu throws OutOfInput they are skipped, and the caller has to catch it.
    EXPECT_TRUE(SameScreen(tk.TheScreen(), before)) << "the menu's window is still on the screen";
    EXPECT_EQ(tk.OpenWindowCount(), 0);
    return result;
  }
};

using End = ui::MenuEnd;

TEST_F(MenuTest, TheProgramsThreeMenusStandWhereTheScreenTablesPutThem) {
  for (const Picture* p : {&kMainMenu, &kComposer, &kColourChooser}) {
    keys.shown.clear();
    Press(keys, "{Enter}");
    const ui::MenuResult result = Show(Menu(tk, p->title, p->items), 1);
    // One recorded screen means one read: Enter ended the menu and it asked for nothing more.
    ASSERT_EQ(keys.shown.size(), 1u);
    ExpectPicture(keys.shown.back(), *p, 0, kColour);
    EXPECT_EQ(result.pick, 1);
    EXPECT_EQ(result.end, End::Picked);
  }
}

// The first screen is drawn before Down is read and the second before Enter, so they show item 3
// and then item 4, indexes 2 and 3. Checking the whole window both times also proves that the old
// item lost its highlight and marker.
TEST_F(MenuTest, OpensOnThePickGivenAndRedrawsTheHighlightWhenItMoves) {
  Press(keys, "{Down}{Enter}");
  const ui::MenuResult result = Show(Menu(tk, kMainMenu.title, kMainMenu.items), 3);
  ASSERT_EQ(keys.shown.size(), 2u);
  ExpectPicture(keys.shown[0], kMainMenu, 2, kColour);
  ExpectPicture(keys.shown[1], kMainMenu, 3, kColour);
  EXPECT_EQ(result.pick, 4);
}

// The later item stands laterItem - 1 rows below item 1. With 26 items the first is on row 5, so
// item 21 is on row 25, while item 26 would need row 30.
struct LabelCase {
  int count;
  int itemRow, itemColumn;  // of item 1
  std::string first;        // what stands there
  int laterItem, laterRow;
  std::string later;
};

TEST_F(MenuTest, LabelsAreDigitsFunctionKeysOrLettersByTheItemCount) {
  // The counts sit on both sides of each change of label: digits up to 9, function keys at 10,
  // letters from 11 to 26, none from 27. The item column follows the widest line: "F10 Item 10"
  // has 11 characters, so it starts at (80 - 11) / 2 + 1 = 35.
  const LabelCase cases[] = {
      {5, 12, 37, "1 Item 1", 5, 16, "5 Item 5"},   {9, 10, 37, "1 Item 1", 9, 18, "9 Item 9"},
      {10, 9, 35, "F1 ", 10, 18, "F10 Item 10"},    {11, 9, 36, "A Item 1", 11, 19, "K Item 11"},
      {26, 5, 36, "A Item 1", 21, 25, "U Item 21"}, {27, 5, 37, "Item 1 ", 21, 25, "Item 21"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.count);
    keys.shown.clear();
    Press(keys, "{Esc}");
    // The later item is passed as the pick, so it is expected in the highlight colours, 15 on 4,
    // and item 1 in the normal ones.
    Show(Menu(tk, "Labels", Numbered(c.count)), c.laterItem);
    const ui::Screen& s = keys.shown.back();
    EXPECT_TRUE(TextAt(s, c.itemColumn, c.itemRow, c.first, 7, 1));
    EXPECT_TRUE(TextAt(s, c.itemColumn, c.laterRow, c.later, 15, 4));
  }
}

// One menu run: `start` is highlighted first, and `script` must end the menu with exactly its last
// event. With 14 items and a start of 7, "{End}{Up}{Enter}" goes to 14, then 13, and picks 13.
struct KeyCase {
  const char* name;
  int count;
  int start;
  const char* script;
  int pick;
  ui::MenuEnd end;
};

// The main menu's geometry for the mouse: items on rows 12 to 16, marker column 24, text columns 25 to 56.
const KeyCase kKeyCases[] = {
    {"Enter picks the highlighted item", 5, 3, "{Enter}", 3, End::Picked},
    {"Down", 5, 1, "{Down}{Enter}", 2, End::Picked},
    {"Right", 5, 1, "{Right}{Enter}", 2, End::Picked},
    {"Space", 5, 1, " {Enter}", 2, End::Picked},
    {"Down wraps to the first", 5, 5, "{Down}{Enter}", 1, End::Picked},
    {"Right wraps to the first", 5, 5, "{Right}{Enter}", 1, End::Picked},
    {"Space wraps to the first", 5, 5, " {Enter}", 1, End::Picked},
    {"Up", 5, 3, "{Up}{Enter}", 2, End::Picked},
    {"Left", 5, 3, "{Left}{Enter}", 2, End::Picked},
    {"Up wraps to the last", 5, 1, "{Up}{Enter}", 5, End::Picked},
    {"Left wraps to the last", 5, 1, "{Left}{Enter}", 5, End::Picked},
    {"Home", 5, 4, "{Home}{Enter}", 1, End::Picked},
    {"End", 5, 2, "{End}{Enter}", 5, End::Picked},
    {"a digit picks at once", 5, 1, "4", 4, End::Picked},
    {"the last digit", 5, 1, "5", 5, End::Picked},
    {"digits past the count, 0 and letters do nothing", 5, 2, "609aA{Enter}", 2, End::Picked},
    {"other keys do nothing", 5, 2, "{PgDn}{PgUp}{Ins}{Del}{F1}{F5}{AltD}{Tab}{BS}x{#127}{#225}{Enter}", 2,
     End::Picked},
    {"Esc picks the highlighted item, as Escaped", 5, 1, "{Down}{Down}{Esc}", 3, End::Escaped},
    {"Esc at once", 5, 5, "{Esc}", 5, End::Escaped},
    {"a letter picks at once", 14, 1, "c", 3, End::Picked},
    {"a capital letter picks at once", 14, 1, "C", 3, End::Picked},
    {"the last letter", 14, 1, "n", 14, End::Picked},
    {"the last capital", 14, 1, "N", 14, End::Picked},
    {"letters past the count and digits do nothing", 14, 2, "oOzZ[`13{Enter}", 2, End::Picked},
    {"F-keys do nothing with letters", 14, 2, "{F1}{F3}{Enter}", 2, End::Picked},
    {"Home and End with letters", 14, 7, "{End}{Up}{Enter}", 13, End::Picked},
    {"F10 picks with ten items", 10, 1, "{F10}", 10, End::Picked},
    {"F3 picks with ten items", 10, 1, "{F3}", 3, End::Picked},
    {"digits and letters do nothing with ten items", 10, 2, "13ab{Enter}", 2, End::Picked},
    {"F-keys do nothing with digits", 5, 2, "{F1}{F2}{Enter}", 2, End::Picked},
    {"z picks the 26th", 26, 1, "z", 26, End::Picked},
    {"no hot keys above 26 items", 27, 2, "aA1{F1}{Enter}", 2, End::Picked},
    {"Up wraps to item 27", 27, 1, "{Up}{Enter}", 27, End::Picked},
    {"pointing highlights", 5, 1, "{M30,14}{Enter}", 3, End::Picked},
    {"pointing at the marker column highlights", 5, 1, "{M24,13}{Enter}", 2, End::Picked},
    {"pointing elsewhere does nothing", 5, 2, "{M23,14}{M57,14}{M30,11}{M30,17}{M5,5}{Enter}", 2,
     End::Picked},
    {"the left button picks the item under it", 5, 1, "{L40,15}", 4, End::Picked},
    {"the left button away from the items does nothing", 5, 2, "{L20,14}{L30,10}{L61,12}{Enter}", 2,
     End::Picked},
    {"the right button is Esc on the item under it", 5, 1, "{R30,16}", 5, End::Escaped},
    {"the right button away from the items is Esc", 5, 2, "{R5,5}", 2, End::Escaped},
};

TEST_F(MenuTest, Keys) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    // Counts 5 and 14 use the program's own lists, which gives the mouse cases the main menu's
    // known rows and columns.
    ui::MenuDefinition menu = c.count == 5    ? Menu(tk, kMainMenu.title, kMainItems)
                              : c.count == 14 ? Menu(tk, kComposer.title, kComposerItems)
                                              : Menu(tk, "Numbered", Numbered(c.count));
    Press(keys, c.script);
    ui::MenuResult result{};
    try {
      result = Show(menu, c.start);
    } catch (const ui::OutOfInput&) {
      // Running out of events means the script's last one did not end the menu. There is no result
      // to compare then, and the next case needs a new toolkit because this menu was left by an
      // exception.
      ADD_FAILURE() << "the menu did not end on its last key";
      FreshToolkit();
      continue;
    }
    EXPECT_EQ(result.pick, c.pick);
    EXPECT_EQ(result.end, c.end);
    // The counterpart of the catch above: events still waiting show that an earlier one ended the
    // menu, even if pick and end happen to match.
    EXPECT_EQ(keys.PendingEvents(), 0u) << "the menu ended before its last key";
    FreshToolkit();
  }
}

// A paste is no key for a menu; the exit key, where the caller gives one, ends it.
TEST_F(MenuTest, APasteIsNoKeyAndTheExitKeyEndsTheMenu) {
  ui::MenuDefinition menu = Menu(tk, kMainMenu.title, kMainItems);
  // Taken as a typed digit, the "3" would pick item 3 at once. The expected pick is 2, reached
  // from item 1 by Down.
  keys.Paste("3");
  Press(keys, "{Down}{BS}{Enter}");
  ui::MenuResult result = Show(menu, 1);
  EXPECT_EQ(result.pick, 2);
  EXPECT_EQ(result.end, End::Picked) << "Backspace does nothing without an exit key";

  menu.ExitKey = ui::key::kBackspace;
  Press(keys, "{Down}{BS}");
  // Starts from the item the first run returned, 2, so Down leads to 3 and Backspace now ends the
  // menu there.
  result = Show(menu, result.pick);
  EXPECT_EQ(result.pick, 3);
  EXPECT_EQ(result.end, End::ExitKey);
  EXPECT_EQ(keys.PendingEvents(), 0u);
}

// A key without a character ends the menu only where the caller names its scan code; the others still move
// the highlight.
TEST_F(MenuTest, TheExitScanCodeEndsTheMenu) {
  ui::MenuDefinition menu = Menu(tk, kMainMenu.title, kMainItems);
  // Five items are labelled with digits, so F3 is no hot key here; in a menu of ten it would pick
  // item 3.
  Press(keys, "{Down}{F3}{Enter}");
  ui::MenuResult result = Show(menu, 1);
  EXPECT_EQ(result.pick, 2);
  EXPECT_EQ(result.end, End::Picked) << "F3 does nothing without an exit scan code";

  menu.ExitScanCode = 61;  // F3
  // F4 comes before F3 to show that a different scan code is still ignored once an exit code is
  // set.
  Press(keys, "{Down}{F4}{F3}");
  result = Show(menu, result.pick);
  EXPECT_EQ(result.pick, 3);
  EXPECT_EQ(result.end, End::ExitScanCode);
  EXPECT_EQ(keys.PendingEvents(), 0u);
  EXPECT_EQ(tk.OpenWindowCount(), 0) << "the menu's window is gone";
}

TEST_F(MenuTest, PointingMovesTheHighlightOnTheScreen) {
  Press(keys, "{M40,16}{Enter}");
  Show(Menu(tk, kMainMenu.title, kMainItems), 1);
  ASSERT_FALSE(keys.shown.empty());
  // Row 16 is the fifth item row, counted from 12, hence index 4. The last recorded screen is the
  // one shown for the read of Enter, after the mouse had moved the highlight.
  ExpectPicture(keys.shown.back(), kMainMenu, 4, kColour);
}

TEST_F(MenuTest, InitMenuDefinitionGivesTheDefaultsOfAColourDisplay) {
  ui::MenuDefinition d = Menu(tk, "Dirty", Numbered(20));
  // The value 2 is none of the defaults expected below, so a colour that the second call failed to
  // reset would show up.
  d.HighlightFore = d.HighlightBack = d.NormalFore = d.NormalBack = d.BorderFore = 2;
  d.ExitKey = 'x';
  d.ExitScanCode = 61;
  ui::InitMenuDefinition(tk, d);
  EXPECT_EQ(d.Title, "");
  EXPECT_EQ(d.Items[0], "");
  EXPECT_EQ(d.ItemCount, 0);
  EXPECT_EQ(d.HighlightFore, 15);
  EXPECT_EQ(d.HighlightBack, 4);
  EXPECT_EQ(d.NormalFore, 7);
  EXPECT_EQ(d.NormalBack, 1);
  EXPECT_EQ(d.BorderFore, 12);
  EXPECT_EQ(d.ExitKey, 0);
  EXPECT_EQ(d.ExitScanCode, 0);
}

class MonochromeMenuTest : public checks::MonochromeToolkitTest {};

TEST_F(MonochromeMenuTest, InitMenuDefinitionTakesTheMonochromeColoursAndTheMenuShowsThem) {
  ui::MenuDefinition d;
  ui::InitMenuDefinition(tk, d);
  EXPECT_EQ(d.HighlightFore, 15);
  EXPECT_EQ(d.HighlightBack, 0);
  EXPECT_EQ(d.NormalFore, 7);
  EXPECT_EQ(d.NormalBack, 0);
  EXPECT_EQ(d.BorderFore, 15);

  Press(keys, "{Enter}");
  // Calls ShowMenu directly because Show belongs to the other fixture; the restored screen is not
  // checked here. Pick 2 corresponds to index 1 in the picture.
  ui::ShowMenu(tk, Menu(tk, kMainMenu.title, kMainItems), 2);
  ExpectPicture(keys.shown.back(), kMainMenu, 1, kMonochrome);
}

}  // namespace
