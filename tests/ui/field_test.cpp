/*
 * Tests the one-line text field and the yes/no question by running them to their end on scripted
 * input. Each test queues the complete script first, because the call returns only on a finishing
 * key and the backend throws when input runs out. Afterwards it examines the returned text or
 * answer, the count of beeps, and the screens recorded in keys.shown, whose last entry is the
 * picture shown before the final key was read. The tables hold one situation per row, and the
 * loops over them reset or rebuild the shared backend between rows.
 */
#include "ui/field.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/key_script.h"
#include "support/screen_checks.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::FillPattern;
using checks::Press;
using checks::TextAt;

class FieldTest : public checks::ToolkitTest {};

// The frame's left side stands at column, the prompt starts one cell to its right, and the field
// follows the prompt directly. For the personal message the 20 characters of the prompt start at
// column 6, so the field starts at 26, and its 50 cells put the right side at 76.
struct BoxCase {
  const char* name;
  int column, row, length;
  std::string prompt;
  int frameStyle;
  int right, fieldColumn;
  std::array<std::uint8_t, 6> glyphs;  // top left, across, top right, down, bottom left, bottom right
};

// Six glyphs are enough for a whole frame because the across glyph serves both top and bottom and
// the down glyph serves both sides.
constexpr std::array<std::uint8_t, 6> kStyle3{0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD};
constexpr std::array<std::uint8_t, 6> kStyle2{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

// The program's three fields and its yes/no question (length 0 stands for ReadYesNo).
const BoxCase kBoxes[] = {
    {"personal message", 5, 10, 50, "Personal Message \xFE> ", 3, 76, 26, kStyle3},
    {"batch file name", 5, 10, 8, "Filename for Tavrin! file (.BAT) \xFE> ", 3, 50, 42, kStyle3},
    {"AUTOEXEC.BAT location", 5, 10, 40, "Location of AUTOEXEC.BAT \xFE> ", 3, 74, 34, kStyle3},
    {"carriage return question", 6, 14, 0, "Add Carriage Return After Message? ", 2, 43, 42, kStyle2},
};

// The box is three rows high with the prompt on the middle one. The field's own cells are left to
// the caller, as they differ between a text field and a question.
void ExpectBox(const ui::Screen& s, const ui::Screen& before, const BoxCase& b) {
  const auto& g = b.glyphs;
  const int top = b.row - 1, bottom = b.row + 1;
  EXPECT_TRUE(TextAt(s, b.column, top, std::string(1, static_cast<char>(g[0])), 15, 0));
  EXPECT_TRUE(AreaIs(s, b.column + 1, top, b.right - 1, top, g[1], 15, 0));
  EXPECT_TRUE(TextAt(s, b.right, top, std::string(1, static_cast<char>(g[2])), 15, 0));
  EXPECT_TRUE(TextAt(s, b.column, b.row, std::string(1, static_cast<char>(g[3])), 15, 0));
  EXPECT_TRUE(TextAt(s, b.right, b.row, std::string(1, static_cast<char>(g[3])), 15, 0));
  EXPECT_TRUE(TextAt(s, b.column, bottom, std::string(1, static_cast<char>(g[4])), 15, 0));
  EXPECT_TRUE(AreaIs(s, b.column + 1, bottom, b.right - 1, bottom, g[1], 15, 0));
  EXPECT_TRUE(TextAt(s, b.right, bottom, std::string(1, static_cast<char>(g[5])), 15, 0));
  EXPECT_TRUE(TextAt(s, b.column + 1, b.row, b.prompt, 15, 0));
  // Nothing around the box changes.
  for (int row = top - 1; row <= bottom + 1; ++row)
    for (int column = 1; column <= 80; ++column)
      if (row < top || row > bottom || column < b.column || column > b.right) {
        // Only a ring of one row above and below, across the full width, is compared: for a box on
        // row 10 these are rows 8 to 12. A failed ASSERT leaves this helper but not the test that
        // called it.
        ASSERT_EQ(s.At(column, row), before.At(column, row)) << "column " << column << " row " << row;
      }
}

TEST_F(FieldTest, TheProgramsFieldsDrawTheirBoxPromptAndEmptyField) {
  for (const BoxCase& b : kBoxes) {
    SCOPED_TRACE(b.name);
    FillPattern(tk.TheScreen());
    const ui::Screen before = tk.TheScreen();
    // The recordings of the previous box are dropped so that the size check below counts this call
    // alone.
    keys.shown.clear();
    Press(keys, "{Enter}");
    if (b.length > 0) {
      std::string text;
      ui::ReadField(tk, b.column, b.row, b.length, b.prompt, b.frameStyle, text);
      // The script has a single key, so exactly one screen is expected: the untouched field with
      // its fill byte in each cell.
      ASSERT_EQ(keys.shown.size(), 1u);
      EXPECT_TRUE(
          AreaIs(keys.shown[0], b.fieldColumn, b.row, b.fieldColumn + b.length - 1, b.row, 0xFA, 0, 7));
      // The last field cell touches the frame, with no gap between them.
      EXPECT_EQ(b.fieldColumn + b.length, b.right);
    } else {
      // The question has one cell for its answer and starts with the value passed in, so false
      // must show as N.
      bool answer = false;
      ui::ReadYesNo(tk, b.column, b.row, b.prompt, b.frameStyle, answer);
      ASSERT_EQ(keys.shown.size(), 1u);
      EXPECT_TRUE(TextAt(keys.shown[0], b.fieldColumn, b.row, "N", 0, 7));
    }
    ExpectBox(keys.shown[0], before, b);
    // The box and the prompt stay after the input ends.
    for (int row = b.row - 1; row <= b.row + 1; ++row)
      EXPECT_EQ(RowText(row, b.column, b.right), checks::RowText(keys.shown[0], row, b.column, b.right));
    // The frame stays on the screen although no window is left open, so the caller has none to
    // close.
    EXPECT_EQ(tk.OpenWindowCount(), 0);
  }
}

TEST_F(FieldTest, StartsWithTheTextShownAndTheCursorAfterIt) {
  Press(keys, "{Enter}");
  std::string text = "C:\\DOS\\";
  ui::ReadField(tk, 5, 10, 40, "Location of AUTOEXEC.BAT \xFE> ", 3, text);
  const ui::Screen& s = keys.shown.back();
  EXPECT_TRUE(TextAt(s, 34, 10, "C:\\DOS\\", 0, 7));
  // The initial text takes 7 cells from column 34, which puts the cursor at 41; the remaining 33
  // of the 40 cells, up to column 73, keep the fill byte.
  EXPECT_TRUE(AreaIs(s, 41, 10, 73, 10, 0xFA, 0, 7));
  EXPECT_EQ(s.cursor.column, 41);
  EXPECT_EQ(s.cursor.row, 10);
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_EQ(text, "C:\\DOS\\");
}

TEST_F(FieldTest, TheFieldShowsTheEditAndTheCursorFollowsIt) {
  Press(keys, "abc{Left}{Left}{Enter}");
  std::string text;
  ui::ReadField(tk, 5, 10, 50, "Personal Message \xFE> ", 3, text);
  const ui::Screen& s = keys.shown.back();
  EXPECT_TRUE(TextAt(s, 26, 10, "abc", 0, 7));
  EXPECT_TRUE(AreaIs(s, 29, 10, 75, 10, 0xFA, 0, 7));
  // Three letters move the cursor from 26 to 29 and two Left keys bring it back to 27, over the b.
  EXPECT_EQ(s.cursor.column, 27);
  EXPECT_EQ(text, "abc");
}

// Each row starts with the cursor after the initial text and in overwrite mode. Two Left keys in
// "hello" put the cursor on the second l: typing XY there gives "helXY", while after Ins it gives
// "helXYlo". Every refused key counts one beep, so five refused codes before b expect 5.
struct EditCase {
  const char* name;
  std::string initial;
  const char* script;
  std::string want;
  int beeps = 0;  // -1: not examined
};

// A field of eight cells, as for the batch file name.
const EditCase kEdits[] = {
    {"typing into an empty field", "", "MYPROMPT{Enter}", "MYPROMPT"},
    {"typing goes on after the text", "hello", "X{Enter}", "helloX"},
    {"overwrite at the start", "hello", "{Home}J{Enter}", "Jello"},
    {"Ins switches to insert", "hello", "{Home}{Ins}J{Enter}", "Jhello"},
    {"Ins again switches back", "hello", "{Ins}{Ins}{Home}J{Enter}", "Jello"},
    {"insert in the middle", "hello", "{Left}{Left}{Ins}XY{Enter}", "helXYlo"},
    {"overwrite in the middle", "hello", "{Left}{Left}XY{Enter}", "helXY"},
    {"overwrite runs on past the end", "hello", "{Left}XYZ{Enter}", "hellXYZ"},
    {"Backspace", "hello", "{BS}{BS}{Enter}", "hel"},
    {"Backspace in the middle", "hello", "{Left}{Left}{BS}{Enter}", "helo"},
    {"Backspace at the start does nothing", "hello", "{Home}{BS}{Enter}", "hello"},
    {"Del", "hello", "{Home}{Del}{Del}{Enter}", "llo"},
    {"Del at the end does nothing", "hello", "{Del}{Enter}", "hello"},
    {"Left stops at the start", "hello", "{Home}{Left}{Left}J{Enter}", "Jello"},
    {"Right moves on", "hello", "{Home}{Right}a{Enter}", "hallo"},
    {"Right stops at the end", "hello", "{Right}{Right}!{Enter}", "hello!"},
    {"End", "hello", "{Home}{End}!{Enter}", "hello!"},
    {"Alt+D empties the field", "hello", "{AltD}new{Enter}", "new"},
    {"Alt+D then Enter stores an empty text", "hello", "{AltD}{Enter}", ""},
    {"all of 32 to 126 are typed", "", " ~!{Enter}", " ~!"},
    {"the maximum length is kept", "", "ABCDEFGHIJ{Enter}", "ABCDEFGH", -1},
    {"no insert into a full field", "ABCDEFGH", "{Home}{Ins}X{Enter}", "ABCDEFGH", -1},
    {"overwrite in a full field", "ABCDEFGH", "{Left}X{Enter}", "ABCDEFGX"},
    {"bytes outside 32 to 126 are refused", "a", "{#127}{#225}{#1}{Tab}{#10}b{Enter}", "ab", 5},
    {"other keys are refused", "a", "{Up}{Down}{PgUp}{PgDn}{F1}{F10}{@30}b{Enter}", "ab", 7},
    {"Esc leaves the text as it was", "old", "{AltD}new{Esc}", "old"},
    {"Esc after nothing", "", "{Esc}", ""},
};

TEST_F(FieldTest, EditingKeys) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.name);
    // The beep counter belongs to the backend and runs on across calls, so each case starts it at
    // zero.
    keys.beeps = 0;
    Press(keys, c.script);
    std::string text = c.initial;
    // A field that swallowed its last key would wait for more input and throw. Catching that here
    // reports the one case and lets the rest run.
    try {
      ui::ReadField(tk, 5, 10, 8, "Filename for Tavrin! file (.BAT) \xFE> ", 3, text);
    } catch (const ui::OutOfInput&) {
      ADD_FAILURE() << "the field did not end on its last key";
      // The exception left the field halfway through its work, so the next case gets a new toolkit
      // and an empty script instead of whatever state remained.
      FreshToolkit();
      continue;
    }
    EXPECT_EQ(text, c.want);
    if (c.beeps >= 0) {
      EXPECT_EQ(keys.beeps, c.beeps);
    }
    // An empty queue shows that the field did not end before the last key of the script.
    EXPECT_EQ(keys.PendingEvents(), 0u);
    // If that check failed, the leftover keys must not become input for the next case.
    keys.DiscardInput();
  }
}

TEST_F(FieldTest, ARefusedKeyBeepsAt500HertzFor50Milliseconds) {
  Press(keys, "{F1}{Enter}");
  std::string text;
  ui::ReadField(tk, 5, 10, 8, "> ", 3, text);
  EXPECT_EQ(keys.beeps, 1);
  EXPECT_EQ(keys.lastBeepHertz, 500);
  EXPECT_EQ(keys.lastBeepMilliseconds, 50);
}

TEST_F(FieldTest, EscShowsTheEditButKeepsTheTextAndSaysSo) {
  Press(keys, "{Home}{Ins}Z{Esc}");
  std::string text = "abc";
  EXPECT_FALSE(ui::ReadField(tk, 5, 10, 8, "Filename for Tavrin! file (.BAT) \xFE> ", 3, text));
  // Home and Ins put Z before the text, so the last screen shows "Zabc" while the caller's string
  // keeps "abc": the edit is copied out only on Enter. The return value tells the two endings
  // apart, which the text alone could not.
  EXPECT_TRUE(TextAt(keys.shown.back(), 42, 10, "Zabc", 0, 7));
  EXPECT_EQ(text, "abc");
  Press(keys, "{Enter}");
  EXPECT_TRUE(ui::ReadField(tk, 5, 10, 8, "Filename for Tavrin! file (.BAT) \xFE> ", 3, text));
}

// A paste enters its characters as if typed, where the cursor is and in the mode the field is in; what does
// not fit, or what the field does not take, is dropped without a beep, and the field goes on until Enter or
// Esc.
TEST_F(FieldTest, APasteIsTypedIntoTheField) {
  constexpr auto kAscii = ui::FieldCharacters::Ascii;
  constexpr auto kLetters = ui::FieldCharacters::CodePage437;
  // The script runs in three parts: keys that set the cursor and mode, the paste, then the
  // finishing key. "MYPROMPT.BAT" has 12 characters for 8 cells, so the last 4 are dropped. In
  // overwrite mode XY replaces ab in "abcdef", and in insert mode it goes in front.
  const struct {
    const char* name;
    ui::FieldCharacters characters;
    std::string initial;
    const char* before;  // keys before the paste
    std::string paste;
    const char* after;
    std::string want;
  } cases[] = {
      {"into an empty field", kAscii, "", "", "MYPROMPT", "{Enter}", "MYPROMPT"},
      {"what does not fit is dropped", kAscii, "", "", "MYPROMPT.BAT", "{Enter}", "MYPROMPT"},
      {"over the text in overwrite mode", kAscii, "abcdef", "{Home}", "XY", "{Enter}", "XYcdef"},
      {"inserted in insert mode", kAscii, "abcdef", "{Home}{Ins}", "XY", "{Enter}", "XYabcdef"},
      {"Esc after it keeps the old text", kAscii, "old", "", "new", "{Esc}", "old"},
      {"a field of ASCII drops the letters beyond it", kAscii, "", "", "d\x94s\xE1", "{Enter}", "ds"},
      {"a field of code page 437 takes them", kLetters, "", "", "d\x94s\xE1", "{Enter}", "d\x94s\xE1"},
      {"and takes them in insert mode too", kLetters, "abc", "{Home}{Ins}", "\x80\xFE", "{Enter}",
       "\x80\xFE"
       "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    keys.beeps = 0;
    Press(keys, c.before);
    keys.Paste(c.paste);
    Press(keys, c.after);
    std::string text = c.initial;
    ui::ReadField(tk, 5, 10, 8, "Filename for Tavrin! file (.BAT) \xFE> ", 3, text, c.characters);
    EXPECT_EQ(text, c.want);
    // Dropped characters stay silent here, whereas the same bytes typed one by one would each
    // beep.
    EXPECT_EQ(keys.beeps, 0);
    EXPECT_EQ(keys.PendingEvents(), 0u);
  }
  // The yes/no question is no text field: a paste is not its answer.
  keys.Paste("Y");
  // Enter accepts the N on display. Had the pasted Y counted as a key, the answer would be true
  // and this Enter would remain in the queue.
  Press(keys, "{Enter}");
  bool answer = false;
  ui::ReadYesNo(tk, 6, 14, "Add Carriage Return After Message? ", 2, answer);
  EXPECT_FALSE(answer);
  EXPECT_EQ(keys.PendingEvents(), 0u);
}

// A field that takes code page 437 (the personal message) enters its letters and signs, 0x80 to 0xFE, typed
// or pasted, as those bytes and shows them as their glyphs; a typed character the code page lacks is refused
// with the beep. A field of ASCII (the batch file name, the location) refuses them all as before.
TEST_F(FieldTest, ALetterOfCodePage437IsItsByteWhereTheFieldTakesIt) {
  constexpr auto kAscii = ui::FieldCharacters::Ascii;
  constexpr auto kLetters = ui::FieldCharacters::CodePage437;
  // The expected text in these rows is split after \xE1 because a hexadecimal escape takes in
  // every following hex digit, and the letter e is one. Typed and pasted parts are separate fields
  // since a refused byte beeps only when typed: the same two letters give 2 beeps in one ASCII row
  // and none in the other.
  const struct {
    const char* name;
    ui::FieldCharacters characters;
    const char* typed;  // a key script
    std::string paste;  // pasted after it
    std::string want;
    int beeps;
  } cases[] = {
      {"typed", kLetters, "Gr{#129}{#225}e", "",
       "Gr\x81\xE1"
       "e",
       0},
      {"pasted", kLetters, "",
       "Gr\x81\xE1"
       "e",
       "Gr\x81\xE1"
       "e",
       0},
      {"typed and pasted", kLetters, "Gr",
       "\x81\xE1"
       "e",
       "Gr\x81\xE1"
       "e",
       0},
      {"the first and the last of them", kLetters, "{#128}{#254}", "", "\x80\xFE", 0},
      {"a character the code page lacks beeps and is not entered", kLetters, "a{Unmapped}b", "", "ab", 1},
      {"0x7F and 0xFF are no letters", kLetters, "a{#127}{#255}b", "", "ab", 2},
      {"typed into a field of ASCII: refused", kAscii, "Gr{#129}{#225}e", "", "Gre", 2},
      {"pasted into a field of ASCII: dropped", kAscii, "",
       "Gr\x81\xE1"
       "e",
       "Gre", 0},
      {"a character the code page lacks beeps in a field of ASCII too", kAscii, "a{Unmapped}b", "", "ab", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new toolkit also brings a new backend, so the beeps and recorded screens below belong to
    // this case alone.
    FreshToolkit();
    Press(keys, c.typed);
    // An empty paste queues nothing, so rows without one need no special case.
    keys.Paste(c.paste);
    Press(keys, "{Enter}");
    std::string text;
    EXPECT_TRUE(ui::ReadField(tk, 5, 10, 50, "Personal Message \xFE> ", 3, text, c.characters));
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(keys.beeps, c.beeps);
    // The tone is examined only where a beep is expected, as otherwise both values are still 0.
    if (c.beeps > 0) {
      EXPECT_EQ(keys.lastBeepHertz, 500);
      EXPECT_EQ(keys.lastBeepMilliseconds, 50);
    }
    // The field's cells hold the bytes, whose glyphs the terminal shows, and the cursor stands after them.
    const ui::Screen& shown = keys.shown.back();
    EXPECT_TRUE(TextAt(shown, 26, 10, c.want, 0, 7));
    EXPECT_TRUE(AreaIs(shown, 26 + static_cast<int>(c.want.size()), 10, 75, 10, 0xFA, 0, 7));
    // One byte takes one cell: the 5 bytes of the first row leave the cursor at 31, and the fill
    // runs from there to column 75.
    EXPECT_EQ(shown.cursor.column, 26 + static_cast<int>(c.want.size()));
    EXPECT_EQ(keys.PendingEvents(), 0u);
  }
}

// The question ends on y, n, Enter or Esc, so anything scripted before that key must beep once and
// leave it waiting: "x1 ~y" gives 4 beeps and then yes. Since Esc and Enter can leave the same
// answer, answered tells them apart.
struct YesNoCase {
  const char* name;
  bool initial;
  const char* script;
  bool want;
  int beeps = 0;
  bool answered = true;  // false: ended by Esc
};

const YesNoCase kYesNo[] = {
    {"y answers yes", false, "y", true},
    {"Y answers yes", false, "Y", true},
    {"n answers no", true, "n", false},
    {"N answers no", true, "N", false},
    {"Enter accepts yes shown", true, "{Enter}", true},
    {"Enter accepts no shown", false, "{Enter}", false},
    {"Esc keeps yes", true, "{Esc}", true, 0, false},
    {"Esc keeps no", false, "{Esc}", false, 0, false},
    {"other printable keys beep", false, "x1 ~y", true, 4},
    {"a key without a character beeps once", false, "{F1}{PgDn}{Enter}", false, 2},
};

TEST_F(FieldTest, YesNoKeys) {
  for (const YesNoCase& c : kYesNo) {
    SCOPED_TRACE(c.name);
    keys.beeps = 0;
    keys.shown.clear();
    Press(keys, c.script);
    bool answer = c.initial;
    bool answered = false;
    // The answer starts as the value to display and is also the result, so it is set anew for each
    // case. If the script runs out, the assertion ends the whole test, leaving no later case to
    // run on a half-finished question.
    ASSERT_NO_THROW(answered = ui::ReadYesNo(tk, 6, 14, "Add Carriage Return After Message? ", 2, answer));
    EXPECT_EQ(answer, c.want);
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(keys.beeps, c.beeps);
    EXPECT_EQ(keys.PendingEvents(), 0u);
    // The first recorded screen is the one before any key was read, so it must show the initial
    // answer whatever the script goes on to choose.
    EXPECT_TRUE(TextAt(keys.shown.front(), 42, 14, c.initial ? "Y" : "N", 0, 7));
    keys.DiscardInput();
  }
}

}  // namespace
