/*
 * Checks how a PROMPT text is drawn as one 80-column row of characters and colours, for MS-DOS
 * 6.22 and for FreeDOS's shell. Fixed moments are passed in as the clock, so the expected times
 * and dates are constants. Small helpers turn a row into text, while attributes are compared cell
 * by cell where colour matters. Some tests pass the prompt text alone; others pass the whole batch
 * line, where the command word, doubled percent signs and the length read count too. The FreeDOS
 * tests often draw the same text in both flavours to show where they part.
 */
#include "preview/dos_console.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/screen.h"

namespace {

// The values run year, month, day, weekday, hour, minute, second, hundredths, with weekday 0 for
// Sunday. The expected texts below, such as Sun 12-20-2026 and 15:04:05.12, are written out by
// hand, so a change here breaks them.
rt::LocalTime Afternoon() {
  return rt::LocalTime{2026, 12, 20, 0, 15, 4, 5, 12};
}

// Month, day, hour, minute and second have one digit each, so the padding shows: a blank before
// the hour, a zero before the others.
rt::LocalTime Morning() {
  rt::LocalTime c = Afternoon();
  c.year = 2027;
  c.month = 1;
  c.day = 8;
  c.weekday = 5;
  c.hour = 9;
  c.minute = 5;
  c.second = 3;
  c.hundredths = 27;
  return c;
}

// Gives the full row, trailing blanks included, so a comparison with it also fixes the row's
// width.
std::string Text(const PreviewRow& row) {
  std::string text;
  for (const ui::Cell& cell : row) text += static_cast<char>(cell.ch);
  return text;
}

// The characters that stand on the row, the row's blank tail left off.
std::string Shown(const PreviewRow& row) {
  std::string text = Text(row);
  // On a row of blanks the search gives npos, and adding 1 wraps it to 0, so the whole text is
  // erased. Blanks at the end go whatever their colour; a test that cares about their background
  // must look at the cells.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

constexpr std::uint8_t kGrey = ui::Attr(7, 0);
// Dark grey sets apart the cells the preview adds itself: the two that stand for a line break and
// the one that marks a cut row.
constexpr std::uint8_t kMark = ui::Attr(8, 0);

// Every cell from the column on (1-based) is a light grey blank.
::testing::AssertionResult BlankFrom(const PreviewRow& row, int column) {
  // Column 81 is allowed: the loop then has nothing to check and the result is a success, as for a
  // row filled to the end.
  for (int c = column; c <= ui::kColumns; ++c) {
    const ui::Cell& cell = row[static_cast<std::size_t>(c - 1)];
    if (cell.ch != ' ' || cell.attr != kGrey)
      return ::testing::AssertionFailure()
             << "column " << c << " holds 0x" << std::hex << int{cell.ch} << "/" << int{cell.attr};
  }
  return ::testing::AssertionSuccess();
}

TEST(RenderPrompt, EveryMetaCodeInBothCases) {
  const struct {
    std::string prompt;
    std::string want;
  } cases[] = {
      {"$Q", "="},           {"$$", "$"},
      {"$T", "15:04:05.12"}, {"$D", "Sun 12-20-2026"},
      {"$P", "C:\\"},        {"$V", "MS-DOS Version 6.22"},
      {"$N", "C"},           {"$G", ">"},
      {"$L", "<"},           {"$B", "|"},
      {"$_", "\x11\xD9"},    {"$E", ""},
      {"x$H", ""},           {"[$P]$G", "[C:\\]>"},
  };
  for (const auto& c : cases) {
    for (bool lower : {false, true}) {
      std::string prompt = c.prompt;
      // The cast to unsigned char is needed because tolower is undefined for negative values other
      // than EOF.
      if (lower)
        for (char& ch : prompt) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      SCOPED_TRACE(prompt);
      const PreviewRow row = RenderPrompt(prompt, Afternoon());
      EXPECT_EQ(Shown(row), c.want);
      // Only as many cells as the wanted text has are checked here; the call after the loop covers
      // the rest. For x$H the text is empty, so the erased cell must be a light grey blank too.
      for (std::size_t i = 0; i < c.want.size(); ++i)
        EXPECT_EQ(row[i].attr, c.prompt == "$_" ? kMark : kGrey) << "column " << i + 1;
      EXPECT_TRUE(BlankFrom(row, static_cast<int>(c.want.size()) + 1));
    }
  }
}

TEST(RenderPrompt, DateAndTimeFollowTheClock) {
  EXPECT_EQ(Shown(RenderPrompt("$T", Morning())), " 9:05:03.27");
  EXPECT_EQ(Text(RenderPrompt("$T", Morning())).substr(0, 11), " 9:05:03.27");
  EXPECT_EQ(Shown(RenderPrompt("$D", Morning())), "Fri 01-08-2027");
  rt::LocalTime midnight = Morning();
  midnight.hour = 0;
  midnight.minute = 0;
  midnight.second = 0;
  midnight.hundredths = 0;
  EXPECT_EQ(Shown(RenderPrompt("$t", midnight)), " 0:00:00.00");
  rt::LocalTime late = Morning();
  late.weekday = 6;
  late.hour = 23;
  late.minute = 59;
  late.second = 59;
  late.hundredths = 99;
  EXPECT_EQ(Shown(RenderPrompt("$T $D", late)), "23:59:59.99 Sat 01-08-2027");
}

// An unknown code swallows the character after the $, a lone $ at the end shows nothing, and $H
// stops at the first column and at a line break. In the tenth-last steps of $D, 14 characters less
// 10 leave "Sun " and the typed blank follows, which is why the last row has two blanks before
// 15:04.
TEST(RenderPrompt, UnknownCodesAndControlBytes) {
  const struct {
    std::string prompt;
    std::string want;
  } cases[] = {
      {"a$xb$Yc$1d$ e", "abcde"},
      {"ab$", "ab"},
      {"$", ""},
      {"a\x07"
       "b",
       "ab"},
      {"\x07", ""},
      {"a$Gb$Lc$Bd%e ", "a>b<c|d%e"},
      {"$$G", "$G"},
      {"$H$Hx", "x"},
      {"ab$Hc", "ac"},
      {"abc$H$H", "a"},
      {"a$_$Hb", std::string("a\x11\xD9") + "b"},
      {"ab$_c$H$Hd", std::string("ab\x11\xD9") + "d"},
      {"$D$H$H$H$H$H$H$H$H$H$H ", "Sun"},
      {"$T$H$H$H$H$H$H ", "15:04"},
      {"$D$H$H$H$H$H$H$H$H$H$H $T$H$H$H$H$H$H $G", "Sun  15:04 >"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    EXPECT_EQ(Shown(RenderPrompt(c.prompt, Afternoon())), c.want);
  }
}

TEST(RenderPrompt, ColourSequencesOfTheChooserAndTheReset) {
  const struct {
    std::string sequence;
    // The PC's colour number, not the ANSI one: the two orders differ, so 31 is red 4 and 34 is
    // blue 1. A leading 1 adds 8, which makes 1;34 colour 9.
    int foreground;
  } cases[] = {
      {"$e[0;34m", 1},  {"$e[0;32m", 2},  {"$e[0;36m", 3},  {"$e[0;31m", 4},  {"$e[0;35m", 5},
      {"$e[0;33m", 6},  {"$e[1;30m", 8},  {"$e[1;34m", 9},  {"$e[1;32m", 10}, {"$e[1;36m", 11},
      {"$e[1;31m", 12}, {"$e[1;35m", 13}, {"$e[1;33m", 14}, {"$e[1;37m", 15}, {"$e[0;37m", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence);
    // From a bright magenta on blue start, so the reset part of each sequence shows too.
    const PreviewRow row = RenderPrompt("$e[1;35;44mA" + c.sequence + "BC$E[0;37mD", Afternoon());
    EXPECT_EQ(Shown(row), "ABCD");
    EXPECT_EQ(row[0].attr, ui::Attr(13, 1));
    // The character at index 3 is the first parameter, after $, e and [. A 0 resets the blue
    // background to black before the colour is set; a 1 only brightens and leaves the blue of the
    // start.
    const int background = c.sequence[3] == '0' ? 0 : 1;  // 1 keeps the background
    EXPECT_EQ(row[1].attr, ui::Attr(c.foreground, background));
    EXPECT_EQ(row[2].attr, ui::Attr(c.foreground, background));
    EXPECT_EQ(row[3].attr, kGrey);
    EXPECT_TRUE(BlankFrom(row, 5));
  }
}

// Parameters work from left to right on the colours so far, and these last from one sequence to
// the next: 1 and then 32 in a second sequence give 10. Blink adds 8 to the background, so
// 1;5;44;33 gives 14 + 16 * 9 = 158. Parameter 4 sets the foreground to blue but keeps brightness,
// 7 and 8 replace both colours, and an empty parameter counts as 0. Unknown numbers are passed
// over, and 00036 is not taken as 36.
TEST(RenderPrompt, EachParameterAppliedInTurn) {
  const struct {
    std::string prompt;
    std::uint8_t attr;
  } cases[] = {
      {"$e[1;5;44;33mX", static_cast<std::uint8_t>(14 + 16 * (1 + 8))},
      {"$e[5mX", static_cast<std::uint8_t>(7 + 16 * 8)},
      {"$e[5;0mX", kGrey},
      {"$e[4mX", ui::Attr(1, 0)},
      {"$e[1;4mX", ui::Attr(9, 0)},
      {"$e[7mX", ui::Attr(0, 7)},
      {"$e[31;7mX", ui::Attr(0, 7)},
      {"$e[8mX", ui::Attr(0, 0)},
      {"$e[1;33;8mX", ui::Attr(0, 0)},
      {"$e[8;32mX", ui::Attr(2, 0)},
      {"$e[40mX", ui::Attr(7, 0)},
      {"$e[41mX", ui::Attr(7, 4)},
      {"$e[42mX", ui::Attr(7, 2)},
      {"$e[43mX", ui::Attr(7, 6)},
      {"$e[44mX", ui::Attr(7, 1)},
      {"$e[45mX", ui::Attr(7, 5)},
      {"$e[46mX", ui::Attr(7, 3)},
      {"$e[47mX", ui::Attr(7, 7)},
      {"$e[30;47mX", ui::Attr(0, 7)},
      {"$e[2;3;38;90;31mX", ui::Attr(4, 0)},
      {"$e[1m$e[32mX", ui::Attr(10, 0)},
      {"$e[1;32m$e[mX", kGrey},
      {"$e[1;32;;mX", kGrey},
      {"\x1b[36mX", ui::Attr(3, 0)},
      {"$e[00036mX", kGrey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    const PreviewRow row = RenderPrompt(c.prompt, Afternoon());
    EXPECT_EQ(Shown(row), "X");
    EXPECT_EQ(row[0].attr, c.attr);
  }
}

// Sequences that end in another letter are swallowed whole, and 31;0H must not colour the text
// although it holds a 31. An escape without a [ takes just one character with it, even a second
// escape. A line break inside an unfinished sequence ends it and is still shown.
TEST(RenderPrompt, OtherEscapeSequencesShowNothing) {
  const struct {
    std::string prompt;
    std::string want;
  } cases[] = {
      {"$e[2JX", "X"},
      {"$e[10;5HX", "X"},
      {"$e[?25lX", "X"},
      {"$e[sX", "X"},
      {"$e7X", "X"},
      {"$ecX", "X"},
      {"$e$eX", "X"},
      {"$e[31;0HX", "X"},
      {"\x1b[31;0HX", "X"},
      {"$e[1;31", ""},
      {"$e[", ""},
      {"$e", ""},
      {"ab$e[0;3", "ab"},
      {"ab$e[1;31$_c",
       "ab\x11\xD9"
       "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    const PreviewRow row = RenderPrompt(c.prompt, Afternoon());
    EXPECT_EQ(Shown(row), c.want);
    // With nothing shown there is no character whose colour could be checked.
    if (!c.want.empty()) {
      EXPECT_EQ(row[0].attr, kGrey);
    }
  }
}

TEST(RenderPrompt, AnUnfinishedSequenceAtTheEndShowsNothingOfIt) {
  std::string prompt;
  // Fills 77 columns, so any character of the unfinished sequence that leaked out would land in
  // column 78 or later.
  for (int i = 0; i < 77; ++i) prompt += "$Q";
  prompt += "$e[1;3";
  const PreviewRow row = RenderPrompt(prompt, Afternoon());
  EXPECT_EQ(Text(row).substr(0, 77), std::string(77, '='));
  EXPECT_TRUE(BlankFrom(row, 78));
}

TEST(RenderPrompt, ALineBreakGoesOnOnTheSameRow) {
  const PreviewRow row = RenderPrompt("$P$_$e[1;33m$G", Afternoon());
  EXPECT_EQ(Shown(row), "C:\\\x11\xD9>");
  EXPECT_EQ(row[3].attr, kMark);
  EXPECT_EQ(row[4].attr, kMark);
  EXPECT_EQ(row[5].attr, ui::Attr(14, 0));
}

// The cell that $H blanks keeps the blue background in force, while column 3, never written, stays
// grey on black.
TEST(RenderPrompt, ErasedCellsTakeTheCurrentColours) {
  const PreviewRow row = RenderPrompt("$e[44mab$H", Afternoon());
  EXPECT_EQ(row[0], (ui::Cell{'a', ui::Attr(7, 1)}));
  EXPECT_EQ(row[1], (ui::Cell{' ', ui::Attr(7, 1)}));
  EXPECT_TRUE(BlankFrom(row, 3));
}

// The cut is decided by where the text ends after its backspaces, not by how far it once ran: 85
// characters less 5 fit in 80, less 4 leave 81 and the mark. A line break takes two columns, so it
// fits after 78 characters but not after 79. The mark replaces column 80, leaving 79 of the text.
TEST(RenderPrompt, WhatRunsPastColumn80IsCut) {
  const struct {
    std::string prompt;
    std::string want;  // the whole row
    bool cut;
  } cases[] = {
      {std::string(80, 'x'), std::string(80, 'x'), false},
      {std::string(81, 'x'), std::string(79, 'x') + "\xAF", true},
      {std::string(100, 'x') + "$Gabc", std::string(79, 'x') + "\xAF", true},
      {std::string(78, 'x') + "$_", std::string(78, 'x') + "\x11\xD9", false},
      {std::string(79, 'x') + "$_", std::string(79, 'x') + "\xAF", true},
      {std::string(85, 'x') + "$H$H$H$H$H$H$H$H$H$H", std::string(75, 'x') + std::string(5, ' '), false},
      {std::string(85, 'x') + "$H$H$H$H$H", std::string(80, 'x'), false},
      {std::string(85, 'x') + "$H$H$H$H", std::string(79, 'x') + "\xAF", true},
      {"$V $V $V $V $P",
       "MS-DOS Version 6.22 MS-DOS Version 6.22 MS-DOS Version 6.22 MS-DOS Version 6.22\xAF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    const PreviewRow row = RenderPrompt(c.prompt, Afternoon());
    EXPECT_EQ(Text(row), c.want);
    // Column 80 is dark grey either for the cut mark or for the second half of a line break that
    // just fits.
    EXPECT_EQ(row[79].attr, c.cut ? kMark : (c.want[79] == '\xD9' ? kMark : kGrey));
  }
}

}  // namespace

namespace {

constexpr std::uint8_t kStop = ui::Attr(12, 0);

// A batch line as MS-DOS 6.22 runs it: the first 127 bytes, %% read as %, the command word and the
// separators after it skipped, and a light red mark where the reading stops.
TEST(RenderPromptLine, TheBatchLineAsMsDosReadsIt) {
  // PROMPT and its blank take 7 bytes, so 120 more make exactly the 127 that are read.
  const std::string x120(120, 'x');
  const struct {
    const char* what;
    std::string line;
    std::string want;  // the characters shown, the blank tail left off
    // The column counts what is shown, not what is read. With 100 percent signs, 7 + 100 + 1 + 19
    // bytes are read, but they show as 50 + 1 + 19 characters, so the mark stands in column 71.
    // When the shown text already runs past column 80 the mark is not seen, hence the 0.
    int stopColumn;    // where the mark stands, 0 for none
  } cases[] = {
      {"the command and one blank", "PROMPT $P$G", "C:\\>", 0},
      {"separators after the command are skipped", "PROMPT \t,;= $P", "C:\\", 0},
      {"so are control bytes", "PROMPT \x07$P", "C:\\", 0},
      {"the guard shows nothing", "PROMPT $    lead", "   lead", 0},
      {"and keeps a beep", "PROMPT $ \x07$P", "C:\\", 0},
      {"the command in any case", "prompt $G", ">", 0},
      {"%% is read as %", "PROMPT 100%% $$", "100% $", 0},
      {"%%%% as %%", "PROMPT %%%%", "%%", 0},
      {"127 bytes are read whole", "PROMPT " + x120, x120.substr(0, 79) + "\xAF", 0},
      {"a 128th byte is not", "PROMPT " + std::string(60, 'y') + "$e[1;32m" + std::string(52, 'z') + "!",
       std::string(60, 'y') + std::string(52, 'z').substr(0, 19) + "\xAF", 0},
      {"the mark stands after what was read",
       "PROMPT $e[0;34m$e[0;34m$e[0;34m$e[0;34m$e[0;34m$e[0;34m$e[0;34m$e[0;34m$e[0;34m" +
           std::string(48, 'w') + "$e[0;37m",
       std::string(48, 'w') + "\x13", 49},
      {"a %% counts as the two bytes it is in the line",
       "PROMPT " + std::string(100, '%') + " " + std::string(25, 'b'),
       std::string(50, '%') + " " + std::string(19, 'b') + "\x13", 71},
      {"a % cut from its pair is dropped", "PROMPT " + std::string(119, 'c') + "%%",
       std::string(79, 'c') + "\xAF", 0},
      {"a code cut by the reading shows nothing of it",
       "PROMPT " + std::string(70, 'd') + std::string(25, ' ') + std::string(24, 'e') + "$e[1;33mf",
       std::string(70, 'd') + std::string(9, ' ') + "\xAF", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PreviewRow row = RenderPromptLine(c.line, Afternoon());
    EXPECT_EQ(Shown(row), c.want);
    if (c.stopColumn > 0) {
      EXPECT_EQ(row[static_cast<std::size_t>(c.stopColumn - 1)], (ui::Cell{0x13, kStop}));
      EXPECT_TRUE(BlankFrom(row, c.stopColumn + 1));
    } else {
      for (const ui::Cell& cell : row) EXPECT_NE(cell.attr, kStop) << "a mark where none belongs";
    }
  }
}

}  // namespace

namespace {

constexpr DosFlavour kFreeDos = DosFlavour::FreeDos;
constexpr DosFlavour kMsDos = DosFlavour::MsDos622;

// The date stays that of Afternoon(); only the time of day differs.
rt::LocalTime At(int hour, int minute, int second, int hundredths) {
  rt::LocalTime c = Afternoon();
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  c.hundredths = hundredths;
  return c;
}

// FreeDOS's shell shows $T in 12 hours, the hour padded with a blank, am or pm after it, the hundredths
// without a leading zero and none at all when they are 0; everything else but $V and $H as MS-DOS does.
TEST(RenderPromptFreeDos, TheTimeAndTheVersionInFreeDosTexts) {
  const struct {
    rt::LocalTime moment;
    std::string want;
  } cases[] = {
      {At(9, 5, 4, 50), " 9:05:04.50 am"},   {At(14, 38, 23, 53), " 2:38:23.53 pm"},
      {At(0, 0, 0, 98), "12:00:00.98 am"},   {At(12, 0, 1, 90), "12:00:01.90 pm"},
      {At(13, 59, 1, 20), " 1:59:01.20 pm"}, {At(23, 59, 59, 99), "11:59:59.99 pm"},
      {At(11, 59, 1, 0), "11:59:01 am"},     {At(8, 18, 1, 0), " 8:18:01 am"},
      {At(10, 0, 1, 5), "10:00:01.5 am"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(Shown(RenderPrompt("$T", c.moment, kFreeDos)), c.want);
    EXPECT_EQ(Shown(RenderPrompt("$t", c.moment, kFreeDos)), c.want);
  }
  EXPECT_EQ(Shown(RenderPrompt("$V", Afternoon(), kFreeDos)), "FreeCom");
  EXPECT_EQ(Shown(RenderPrompt("$v", Afternoon(), kFreeDos)), "FreeCom");
  EXPECT_EQ(Shown(RenderPrompt("$D", Morning(), kFreeDos)), "Fri 01-08-2027");
  // $X and $1 are unknown here too and show nothing, and the colour sequence leaves no characters.
  EXPECT_EQ(Shown(RenderPrompt("$Q$$$P$N$G$L$B$E[1;33m$X$1", Afternoon(), kFreeDos)), "=$C:\\C><|");
}

// $H goes back a cell without erasing it: what it went back over shows until written over.
TEST(RenderPromptFreeDos, BackspaceLeavesTheCellsItGoesBackOver) {
  const struct {
    std::string prompt;
    std::string freeDos;  // the row, its blank tail left off
    // The number of columns before the cursor. For $D, 14 less 10 gives 4, and the blank written
    // over the 1 of 12 moves it to 5. The colour sequence at the end of that prompt keeps this
    // blank from being the end of the line, where FreeDOS would drop it.
    std::size_t freeDosCursor;
    std::string msDos;
    std::size_t msDosCursor;
  } cases[] = {
      {"ab$H$Hc", "cb", 1, "c", 1},
      {"$H$Hab$H$H$Hc", "cb", 1, "c", 1},
      {"$D$H$H$H$H$H$H$H$H$H$H $e[0;37m", "Sun  2-20-2026", 5, "Sun", 5},
      {"$T$H$H$H$H$H$H $e[0;37m", " 3:04:05 12 pm", 9, "15:04", 6},
      {"abc$H$H$_d",
       "abc\x11\xD9"
       "d",
       6,
       "a\x11\xD9"
       "d",
       4},
      {"ab$_$Hc$H$Hd",
       "ab\x11\xD9"
       "d",
       5,
       "ab\x11\xD9"
       "d",
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    const std::string line = "PROMPT " + c.prompt;
    const RenderedLine freeDos = RenderPromptLineWithCursor(line, Afternoon(), kFreeDos);
    EXPECT_EQ(Shown(freeDos.row), c.freeDos);
    EXPECT_EQ(freeDos.cursor, c.freeDosCursor);
    const RenderedLine msDos = RenderPromptLineWithCursor(line, Afternoon(), kMsDos);
    EXPECT_EQ(Shown(msDos.row), c.msDos);
    EXPECT_EQ(msDos.cursor, c.msDosCursor);
  }
  // What was gone back over keeps its colours; MS-DOS blanks it in the colours of the moment.
  const PreviewRow row = RenderPrompt("$e[1;33mab$e[44m$H$H", Afternoon(), kFreeDos);
  EXPECT_EQ(row[0], (ui::Cell{'a', ui::Attr(14, 0)}));
  EXPECT_EQ(row[1], (ui::Cell{'b', ui::Attr(14, 0)}));
  EXPECT_EQ(RenderPrompt("$e[1;33mab$e[44m$H$H", Afternoon(), kMsDos)[0], (ui::Cell{' ', ui::Attr(14, 1)}));
}

// FreeDOS draws most of these bytes as characters where MS-DOS drops them; neither shows the bell.
// A tab runs to the next multiple of 8, so 10 letters get 6 blanks, and after a line break the
// count starts anew. A NUL ends the FreeDOS text, so that case gives its length of 5 to keep the
// bytes after it in the string.
TEST(RenderPromptFreeDos, ControlBytesShowTheirGlyphs) {
  const struct {
    std::string prompt;
    std::string freeDos;
    std::string msDos;
  } cases[] = {
      {"a\x01"
       "b\x02"
       "c\x7F"
       "d",
       "a\x01"
       "b\x02"
       "c\x7F"
       "d",
       "abc\x7F"
       "d"},
      {"x\x0C"
       "y",
       "x\x0C"
       "y",
       "xy"},
      {"a\x07"
       "b",
       "ab", "ab"},
      {"A\tB", "A       B", "AB"},
      {"ABCDEFGHIJ\tK", "ABCDEFGHIJ      K", "ABCDEFGHIJK"},
      {"x$_\ty", "x\x11\xD9        y", "x\x11\xD9y"},
      {std::string("ab\0cd", 5), "ab", "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    EXPECT_EQ(Shown(RenderPrompt(c.prompt, Afternoon(), kFreeDos)), c.freeDos);
    EXPECT_EQ(Shown(RenderPrompt(c.prompt, Afternoon(), kMsDos)), c.msDos);
  }
  // A tab's blanks take the colours of the moment.
  const PreviewRow row = RenderPrompt("$e[44mA\tB", Afternoon(), kFreeDos);
  // Nine cells: the A, seven blanks up to the tab stop, and the B.
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(row[i].attr, ui::Attr(7, 1)) << "column " << i + 1;
}

// Past column 80 the row is cut with its mark, and under FreeDOS what $H went back over counts.
TEST(RenderPromptFreeDos, WhatRunsPastColumn80IsCut) {
  const std::string x85(85, 'x');
  // The ten backspaces leave all 85 characters standing, so the row is still cut; MS-DOS has
  // erased them down to 75.
  EXPECT_EQ(Text(RenderPrompt(x85 + "$H$H$H$H$H$H$H$H$H$H", Afternoon(), kFreeDos)),
            std::string(79, 'x') + "\xAF");
  EXPECT_EQ(Text(RenderPrompt(x85 + "$H$H$H$H$H$H$H$H$H$H", Afternoon(), kMsDos)),
            std::string(75, 'x') + std::string(5, ' '));
  EXPECT_EQ(Text(RenderPrompt(std::string(80, 'x'), Afternoon(), kFreeDos)), std::string(80, 'x'));
}

// FreeDOS drops blanks at the end of the line before it draws. If nothing is left, the shell's own
// prompt shows, here C:\>; a lone $ is still a text, so it shows an empty row with the cursor at
// 0.
TEST(RenderPromptLineFreeDos, TheBatchLineAsFreeDosReadsIt) {
  const std::string y60(60, 'y'), z52(52, 'z');
  const struct {
    const char* what;
    std::string line;
    std::string want;
    // Not limited to the row: the long line of 128 bytes leaves it at 60 + 52 + 1 = 113, though
    // only 80 columns are drawn.
    std::size_t cursor;
  } cases[] = {
      {"the command and one blank", "PROMPT $P$G", "C:\\>", 4},
      {"separators after the command are skipped", "PROMPT \t,;= $P", "C:\\", 3},
      {"the guard shows nothing", "PROMPT $    lead", "   lead", 7},
      {"%% is read as %", "PROMPT 100%% $$", "100% $", 6},
      {"the blanks at the end are dropped", "PROMPT $P$G   ", "C:\\>", 4},
      {"and tabs, form feeds and vertical tabs", "PROMPT $P$G \t\x0B\x0C", "C:\\>", 4},
      {"but not a bell", "PROMPT $P$G\x07", "C:\\>", 4},
      {"a text of blanks only is no text: the shell's own prompt", "PROMPT    ", "C:\\>", 4},
      {"and so is none", "PROMPT", "C:\\>", 4},
      {"the guard alone is a text that shows nothing", "PROMPT $ ", "", 0},
      {"a line past 127 bytes is read whole, with no mark", "PROMPT " + y60 + "$e[1;32m" + z52 + "!",
       y60 + z52.substr(0, 19) + "\xAF", 60 + 52 + 1},
      {"a NUL byte ends the line", std::string("PROMPT ab\0cd", 12), "ab", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RenderedLine rendered = RenderPromptLineWithCursor(c.line, Afternoon(), kFreeDos);
    EXPECT_EQ(Shown(rendered.row), c.want);
    EXPECT_EQ(rendered.cursor, c.cursor);
    for (const ui::Cell& cell : rendered.row) EXPECT_NE(cell.ch, 0x13) << "a mark where none belongs";
    EXPECT_EQ(RenderPromptLine(c.line, Afternoon(), kFreeDos), rendered.row);
  }
  // The dropped blanks would have shown the background of the moment.
  const PreviewRow freeDos = RenderPromptLine("PROMPT $e[44m$P  ", Afternoon(), kFreeDos);
  EXPECT_EQ(freeDos[3], (ui::Cell{' ', kGrey}));
  const PreviewRow msDos = RenderPromptLine("PROMPT $e[44m$P  ", Afternoon(), kMsDos);
  EXPECT_EQ(msDos[3], (ui::Cell{' ', ui::Attr(7, 1)}));
}

// Without a flavour the preview is MS-DOS 6.22's, as before.
TEST(RenderPromptLineFreeDos, MsDosIsTheDefault) {
  for (const std::string& line : {std::string("PROMPT $T $V $D$H$H x  "), "PROMPT " + std::string(130, 'q'),
                                  std::string("PROMPT a\tb\x01")}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(RenderPromptLine(line, Afternoon()), RenderPromptLine(line, Afternoon(), kMsDos));
    // Here the whole line serves as the prompt text, so the word PROMPT is drawn like any other
    // characters; only the agreement of the two calls matters.
    EXPECT_EQ(RenderPrompt(line, Afternoon()), RenderPrompt(line, Afternoon(), kMsDos));
    EXPECT_EQ(RenderPromptLineWithCursor(line, Afternoon()).row, RenderPromptLine(line, Afternoon()));
  }
}

}  // namespace
