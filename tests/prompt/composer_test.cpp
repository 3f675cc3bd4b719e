#include "prompt/composer.h"

#include <gtest/gtest.h>

#include <string>

#include "prompt_fixture.h"
#include "ui/toolkit.h"

namespace {

using checks::AreaIs;
using checks::TextAt;
using namespace prompt_tests;

const std::string kReset = "$e[0;37m";

struct PickCase {
  const char* name;
  std::string before;  // the prompt's text when the run starts
  std::string script;  // every key of the run, up to and including the one that ends it
  std::string want;    // the prompt's text after the run
};

class ComposerPicks : public PromptTest {
 protected:
  // Runs the composer on the script; a run that waits for more keys than the script has fails.
  void Run(const std::string& script) {
    checks::Press(keys, script);
    try {
      ComposePrompt(tk, prompt);
    } catch (const ui::OutOfInput&) {
      ADD_FAILURE() << "the run did not end with its script";
    }
    EXPECT_EQ(keys.PendingEvents(), 0u) << "the run ended before its last key";
    keys.DiscardInput();
    EXPECT_EQ(tk.OpenWindowCount(), 0);
  }
};

TEST_F(ComposerPicks, EachSequenceAppendsItsPiecesInPickOrder) {
  const PickCase cases[] = {
      {"complete at once", "", "N", kReset},
      {"lower-case n completes too", "", "n", kReset},
      {"Esc at the start picks the highlighted first item", "", "\x1bN", "$D " + kReset},
      {"full date", "", "AN", "$D " + kReset},
      {"day of week", "", "bN", "$D$H$H$H$H$H$H$H$H$H$H " + kReset},
      {"full time", "", "CN", "$T " + kReset},
      {"hour and minute", "", "dN", "$T$H$H$H$H$H$H " + kReset},
      {"drive and directory", "", "EN", "$P " + kReset},
      {"drive", "", "fN", "$N " + kReset},
      {"beep is the bell byte alone", "", "GN", "\x07" + kReset},
      {"DOS version", "", "iN", "$V " + kReset},
      {"carriage return", "", "JN", "$_" + kReset},
      {"greater than", "", "kN", "$G" + kReset},
      {"less than is written lower-case", "", "LN", "$l" + kReset},
      {"the same item twice", "", "GGN", "\x07\x07" + kReset},
      {"several in pick order", "", "EkJaN", "$P $G$_$D " + kReset},
      {"O to Z do nothing, then Enter picks the first item", "", "OPQRSTUVWXYZopqrstuvwxyz\rN",
       "$D " + kReset},
      {"digits do nothing", "", "1234567890\rN", "$D " + kReset},
      {"Down Down Enter picks the third item", "", "{Down}{Down}{Enter}N", "$T " + kReset},
      {"Up from the first wraps to the last", "", "{Up}{Enter}", kReset},
      {"End then Enter completes", "", "{End}{Enter}", kReset},
      {"Right and Space move on, Left moves back", "", "{Right}  {Left}{Enter}N", "$T " + kReset},
      {"the pick is kept: Esc repeats the last item", "", "E\x1b\x1bN", "$P $P $P " + kReset},
      {"Home after a pick goes back to the first item", "", "E{Home}{Enter}N", "$P $D " + kReset},
      {"a second run continues the first", "$D " + kReset, "CN", "$D " + kReset + "$T " + kReset},
      // One closing reset: a run ended at once after one that ended adds none.
      {"a run ended at once after a run that ended adds no second reset", "$P " + kReset, "N",
       "$P " + kReset},
      {"nor when ended with Esc on its item", "$P " + kReset, "{End}\x1b", "$P " + kReset},
      {"a colour picked since gets a reset after it", "$P " + kReset, "MnN",
       "$P " + kReset + "$e[1;37m" + kReset},
      // The limits: every pick fills the prompt to at most 152, with whole codes, and the reset always fits.
      {"a code that does not fit whole is left out", std::string(150, 'x'), "AN",
       std::string(150, 'x') + "$D" + kReset},
      {"the reset fits a prompt filled to 152", std::string(152, 'x'), "AGN", std::string(152, 'x') + kReset},
      {"the bell is one unit", std::string(151, 'x'), "GGN", std::string(151, 'x') + "\x07" + kReset},
      {"a prompt that ends with the reset gets no second one", std::string(152, 'x') + kReset, "N",
       std::string(152, 'x') + kReset},
      {"nothing more once full", std::string(160, 'x'), "ABCDEFGHIJKLGhi\rYMaN", std::string(160, 'x')},
      {"a full prompt is not grown by the bell", std::string(160, 'x'), "GN", std::string(160, 'x')},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.PromptText = c.before;
    Run(c.script);
    EXPECT_EQ(prompt.PromptText, c.want);
  }
}

TEST_F(ComposerPicks, PersonalMessageWithItsQuestion) {
  const PickCase cases[] = {
      {"two letters with yes append five characters", "", "HHi\rYN", "Hi $_" + kReset},
      {"two letters with no", "", "HHi\rnN", "Hi " + kReset},
      {"the first question offers N, so Enter means no", "", "HHi\r\rN", "Hi " + kReset},
      {"Esc in the question keeps the offered N", "", "HHi\r\x1bN", "Hi " + kReset},
      {"a later question offers the previous yes", "", "HHi\ryHYo\r\rN", "Hi $_Yo $_" + kReset},
      {"a later question offers the previous no", "", "HHi\rNHYo\r\rN", "Hi Yo " + kReset},
      {"Esc in the field cancels the pick: no blank, no question", "", "Habc\x1bN", kReset},
      {"and the next message asks as before", "", "Habc\x1bHx\ryN", "x $_" + kReset},
      {"Enter on an empty field", "", "H\rNN", " " + kReset},
      {"redirection, pipe and percent are stored safe for a batch line", "", "Ha>b<c|d%e\rNN",
       "a$Gb$Lc$Bd%%e " + kReset},
      {"a dollar is stored as $$, so DOS shows it as typed", "", "H$t$g100%\rNN", "$$t$$g100%% " + kReset},
      {"the message is edited before it is stored", "", "Habx\b\bc\rNN", "ac " + kReset},
      {"letters of code page 437 are stored as their bytes", "", "HGr{#129}{#225}e\rNN",
       "Gr\x81\xE1"
       "e " +
           kReset},
      {"a character the code page lacks is not", "", "Ha{Unmapped}b\rNN", "ab " + kReset},
      {"the message field holds fifty characters", "", "H" + std::string(55, 'm') + "\rNN",
       std::string(50, 'm') + " " + kReset},
      {"the message keeps what fits of it within 152", std::string(150, 'x'), "Habcdefghijklm\rYN",
       std::string(150, 'x') + "ab" + kReset},
      {"a stored $G is kept whole or not at all", std::string(148, 'x'), "Habc>d\rNN",
       std::string(148, 'x') + "abc" + kReset},
      {"a stored $$ is one unit", std::string(150, 'x'), "Ha$b\rNN", std::string(150, 'x') + "a" + kReset},
      {"a stored %% is one unit", std::string(150, 'x'), "Ha%b\rNN", std::string(150, 'x') + "a" + kReset},
      {"the blank fills the prompt to 152, the line break is lost", std::string(149, 'x'), "Hab\rYN",
       std::string(149, 'x') + "ab " + kReset},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.PromptText = c.before;
    Run(c.script);
    EXPECT_EQ(prompt.PromptText, c.want);
  }
}

TEST_F(ComposerPicks, EachRunsFirstQuestionOffersNAgain) {
  Run("HHi\rYN");
  Run("HYo\r\rN");
  EXPECT_EQ(prompt.PromptText, "Hi $_" + kReset + "Yo " + kReset);
}

TEST_F(ComposerPicks, EachLetterInEitherCasePicksItsItem) {
  const char* pieces[] = {
      "$D ", "$D$H$H$H$H$H$H$H$H$H$H ", "$T ", "$T$H$H$H$H$H$H ", "$P ", "$N ", "\x07", "", "$V ", "$_", "$G",
      "$l"};
  for (int i = 0; i < 12; ++i) {
    if (i == 7) continue;  // the personal message asks for more keys; its own test has them
    for (char letter : {static_cast<char>('A' + i), static_cast<char>('a' + i)}) {
      SCOPED_TRACE(std::string(1, letter));
      prompt.PromptText.clear();
      Run(std::string(1, letter) + "n");
      EXPECT_EQ(prompt.PromptText, pieces[i] + kReset);
    }
  }
}

TEST_F(ComposerPicks, ColorizeAppendsTheChoosersSequenceAndShowsTheComposerAgain) {
  const PickCase cases[] = {
      {"Esc on the chooser appends Blue", "", "M\x1bN", "$e[0;34m" + kReset},
      {"DarkGray is bold black", "", "MgN", "$e[1;30m" + kReset},
      {"the chooser opens on Blue every time", "", "M{Down}{Enter}M{Enter}N", "$e[0;32m$e[0;34m" + kReset},
      {"the same colour twice", "", "McmCN", "$e[0;36m$e[0;36m" + kReset},
      {"after the chooser the composer highlights Colorize", "", "Me\r\rN", "$e[0;35m$e[0;34m" + kReset},
      {"a sequence that fits within 152", std::string(144, 'x'), "MnN",
       std::string(144, 'x') + "$e[1;37m" + kReset},
      {"a sequence that does not fit whole is left out", std::string(145, 'x'), "MnN",
       std::string(145, 'x') + kReset},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.PromptText = c.before;
    Run(c.script);
    EXPECT_EQ(prompt.PromptText, c.want);
  }
}

// Backspace in the menu takes back the last pick, whole, again and again and across runs; with nothing left
// it beeps. Between the picks of a case the prompt is recorded as the picks made it.
TEST_F(ComposerPicks, BackspaceTakesBackTheLastPick) {
  const struct {
    const char* name;
    std::string script;
    std::string want;
    int beeps;
  } cases[] = {
      {"a code", "EK{BS}N", "$P " + kReset, 0},
      {"twice", "EKG{BS}{BS}N", "$P " + kReset, 0},
      {"a message with its blank and line break is one pick", "EHHi>\rY{BS}N", "$P " + kReset, 0},
      {"a colour is one pick", "EMk{BS}N", "$P " + kReset, 0},
      {"back to an empty prompt, then a beep", "E{BS}{BS}N", kReset, 1},
      {"a beep at once with nothing to take back", "{BS}N", kReset, 1},
      {"a message cancelled with Esc is no pick", "EH\x1B{BS}N", kReset, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPrompt(prompt);
    keys.beeps = 0;
    Run(c.script);
    EXPECT_EQ(prompt.PromptText, c.want);
    EXPECT_EQ(keys.beeps, c.beeps);
  }
  // Across runs: the reset that ended the first run, then its pick.
  ClearPrompt(prompt);
  Run("EN");
  Run("{BS}{BS}GN");
  EXPECT_EQ(prompt.PromptText, "\x07" + kReset);
  // A run ended at once stored nothing, so it is no pick: the first Backspace after it takes back the reset
  // of the run before, the second that run's pick.
  ClearPrompt(prompt);
  keys.beeps = 0;
  Run("EN");
  Run("N");
  EXPECT_EQ(prompt.PromptText, "$P " + kReset);
  Run("{BS}{BS}N");
  EXPECT_EQ(prompt.PromptText, kReset);
  EXPECT_EQ(keys.beeps, 0);
}

// A pick that was cut takes back what it stored, and the prompt before it stays as it was.
TEST_F(ComposerPicks, BackspaceAfterACutPickTakesBackWhatItStored) {
  ClearPrompt(prompt);
  Run("H" + std::string(50, 'a') + "\rNH" + std::string(50, 'b') + "\rNH" + std::string(50, 'c') +
      "\rN{BS}N");
  EXPECT_EQ(prompt.PromptText, std::string(50, 'a') + " " + std::string(50, 'b') + " " + kReset);
}

class ComposerScreen : public PromptTest {};

// Backspace keeps the highlight on its item and the preview follows at once; an empty prompt leaves row
// 24 to the frame's shading.
TEST_F(ComposerScreen, TakingBackRedrawsThePreviewAndKeepsTheHighlight) {
  ClearPrompt(prompt);
  checks::Press(keys, "EK{BS}{BS}N");
  ComposePrompt(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 5u);
  EXPECT_TRUE(TextAt(keys.shown[2], 1, 24, "C:\\ >", 7, 0));
  EXPECT_TRUE(TextAt(keys.shown[3], 1, 24, "C:\\ ", 7, 0));
  EXPECT_TRUE(TextAt(keys.shown[3], 21, 17, "K Add \">\" to prompt", 15, 4)) << "the highlight stays on K";
  EXPECT_TRUE(AreaIs(keys.shown[4], 1, 24, 80, 24, 0xB1, 15, 1));
  EXPECT_TRUE(TextAt(keys.shown[4], 21, 17, "K Add \">\" to prompt", 15, 4));
}

TEST_F(ComposerScreen, MenuWindowAndStatusLine) {
  checks::Press(keys, "N");
  ComposePrompt(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 1u);
  const ui::Screen& s = keys.shown[0];
  EXPECT_TRUE(AreaIs(s, 14, 3, 65, 3, 0xDF, 12, 1));
  EXPECT_TRUE(TextAt(s, 30, 4, "Configure DOS Prompt", 15, 1));
  EXPECT_TRUE(AreaIs(s, 14, 5, 65, 5, 0xC4, 12, 1));
  EXPECT_TRUE(TextAt(s, 20, 7, "\x10", 12, 1));
  EXPECT_TRUE(TextAt(s, 21, 7, "A Add full date to prompt              ", 15, 4));
  const char* items[] = {
      "B Add only day of week to prompt       ",   "C Add full time to prompt              ",
      "D Add only hour & minute to prompt     ",   "E Add current drive/directory to prompt",
      "F Add only current drive to prompt     ",   "G Add beep to prompt                   ",
      "H Add personal message to prompt       ",   "I Add Dos version to prompt            ",
      "J Add carriage return to prompt        ",   "K Add \">\" to prompt                    ",
      "L Add \"<\" to prompt                    ", "M Colorize Prompt                      ",
      "N Configuration Complete               "};
  for (int i = 0; i < 13; ++i) {
    EXPECT_TRUE(TextAt(s, 20, 8 + i, " ", 12, 1));
    EXPECT_TRUE(TextAt(s, 21, 8 + i, items[i], 7, 1));
  }
  // The shadow, then everything else is the frame with the status line.
  EXPECT_TRUE(AreaIs(s, 13, 4, 13, 23, 0xDB, 8, 0));
  EXPECT_TRUE(AreaIs(s, 14, 23, 63, 23, 0xDB, 8, 0));
  ui::Screen want = FrameWithStatusLine(tk.TheScreen());
  EXPECT_TRUE(
      TextAt(want, 7, 25, "Choose Items In Order That They Will Appear, Or F3 To Load A Prompt", 15, 4));
  for (int row = 3; row <= 23; ++row)
    for (int column = 13; column <= 65; ++column) want.At(column, row) = s.At(column, row);
  EXPECT_TRUE(SameOutside(s, want, 1, 1, 0, 0));
  EXPECT_TRUE(AreaIs(s, 1, 25, 6, 25, ' ', 15, 4));
  EXPECT_TRUE(AreaIs(s, 74, 25, 80, 25, ' ', 15, 4));
}

TEST_F(ComposerScreen, TheEndOfARunLeavesExactlyTheFrame) {
  checks::Press(keys, "AGN");
  ComposePrompt(tk, prompt);
  // Row 24 still shows the preview drawn for the last pick; the main menu draws it again.
  EXPECT_TRUE(TextAt(1, 24, "Sun 12-20-2026", 7, 0));
  EXPECT_TRUE(AreaIs(15, 24, 80, 24, ' ', 7, 0));
  EXPECT_TRUE(
      SameOutside(tk.TheScreen(), WithRow24Of(PlainFrame(tk.TheScreen()), tk.TheScreen()), 1, 1, 0, 0));
  EXPECT_EQ(tk.OpenWindowCount(), 0);
}

TEST_F(ComposerScreen, ThePickIsHighlightedAgainAndTheStatusLineStays) {
  checks::Press(keys, "EN");
  ComposePrompt(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 2u);
  const ui::Screen& s = keys.shown[1];
  EXPECT_TRUE(TextAt(s, 21, 11, "E Add current drive/directory to prompt", 15, 4));
  EXPECT_TRUE(TextAt(s, 21, 7, "A Add full date to prompt              ", 7, 1));
  EXPECT_TRUE(TextAt(s, 1, 25, std::string(6, ' ') + std::string(prompt_tests::kComposerStatus), 15, 4));
}

TEST_F(ComposerScreen, MessageFieldAndQuestion) {
  checks::Press(keys, "HHi\rYN");
  ComposePrompt(tk, prompt);
  // Waits: the menu, the field empty, after "H", after "i", the question, the menu again.
  ASSERT_EQ(keys.shown.size(), 6u);
  const ui::Screen& field = keys.shown[1];
  EXPECT_TRUE(TextAt(field, 5, 9, "\xD6", 15, 0));
  EXPECT_TRUE(AreaIs(field, 6, 9, 75, 9, 0xC4, 15, 0));
  EXPECT_TRUE(TextAt(field, 76, 9, "\xB7", 15, 0));
  EXPECT_TRUE(TextAt(field, 5, 10, "\xBA", 15, 0));
  EXPECT_TRUE(TextAt(field, 76, 10, "\xBA", 15, 0));
  EXPECT_TRUE(TextAt(field, 5, 11, "\xD3", 15, 0));
  EXPECT_TRUE(AreaIs(field, 6, 11, 75, 11, 0xC4, 15, 0));
  EXPECT_TRUE(TextAt(field, 76, 11, "\xBD", 15, 0));
  EXPECT_TRUE(TextAt(field, 6, 10, "Personal Message \xFE> ", 15, 0));
  EXPECT_TRUE(AreaIs(field, 26, 10, 75, 10, 0xFA, 0, 7));
  // The menu's window is gone; the status line is still there while the field waits.
  EXPECT_TRUE(SameOutside(field, FrameWithStatusLine(tk.TheScreen()), 5, 9, 76, 11));

  const ui::Screen& typed = keys.shown[3];
  EXPECT_TRUE(TextAt(typed, 26, 10, "Hi", 0, 7));
  EXPECT_TRUE(AreaIs(typed, 28, 10, 75, 10, 0xFA, 0, 7));

  const ui::Screen& question = keys.shown[4];
  EXPECT_TRUE(TextAt(question, 6, 13, "\xC9", 15, 0));
  EXPECT_TRUE(AreaIs(question, 7, 13, 42, 13, 0xCD, 15, 0));
  EXPECT_TRUE(TextAt(question, 43, 13, "\xBB", 15, 0));
  EXPECT_TRUE(TextAt(question, 6, 14, "\xBA", 15, 0));
  EXPECT_TRUE(TextAt(question, 43, 14, "\xBA", 15, 0));
  EXPECT_TRUE(TextAt(question, 6, 15, "\xC8", 15, 0));
  EXPECT_TRUE(AreaIs(question, 7, 15, 42, 15, 0xCD, 15, 0));
  EXPECT_TRUE(TextAt(question, 43, 15, "\xBC", 15, 0));
  EXPECT_TRUE(TextAt(question, 7, 14, "Add Carriage Return After Message? ", 15, 0));
  EXPECT_TRUE(TextAt(question, 42, 14, "N", 0, 7));
  // The message box stays above the question.
  EXPECT_TRUE(TextAt(question, 26, 10, "Hi", 0, 7));
  EXPECT_TRUE(TextAt(question, 6, 10, "Personal Message \xFE> ", 15, 0));

  // After the message the frame is back, row 25 shaded instead of the status line.
  ui::Screen menuAgain = keys.shown[5];
  EXPECT_TRUE(AreaIs(menuAgain, 1, 25, 80, 25, 0xB1, 15, 1));
  EXPECT_TRUE(TextAt(menuAgain, 21, 14, "H Add personal message to prompt       ", 15, 4));
  // The preview is drawn again over the new frame.
  EXPECT_TRUE(TextAt(menuAgain, 1, 24, "Hi ", 7, 0));
  EXPECT_TRUE(TextAt(menuAgain, 4, 24, "\x11\xD9", 8, 0));
  EXPECT_TRUE(AreaIs(menuAgain, 6, 24, 80, 24, ' ', 7, 0));
  EXPECT_TRUE(SameOutside(menuAgain, WithRow24Of(PlainFrame(tk.TheScreen()), menuAgain), 13, 3, 65, 23));
}

// Letters of code page 437, typed or pasted, stand in the message field as their bytes (the terminal shows
// their glyphs), and the preview shows them as DOS would.
TEST_F(ComposerScreen, TheMessageFieldShowsLettersOfCodePage437) {
  const std::string message =
      "Gr\x81\xE1"
      "e";
  for (const bool pasted : {false, true}) {
    SCOPED_TRACE(pasted ? "pasted" : "typed");
    FreshToolkit();
    DrawScreenFrame(tk);
    ClearPrompt(prompt);
    checks::Press(keys, "H");
    if (pasted)
      keys.Paste(message);
    else
      keys.Type(message);
    checks::Press(keys, "\rnN");
    ComposePrompt(tk, prompt);
    EXPECT_EQ(prompt.PromptText, message + " $e[0;37m");
    // Waits: the menu, the field empty, one for each character, the question, the menu again.
    ASSERT_EQ(keys.shown.size(), 9u);
    const ui::Screen& question = keys.shown[7];
    EXPECT_TRUE(TextAt(question, 26, 10, message, 0, 7));
    EXPECT_TRUE(AreaIs(question, 31, 10, 75, 10, 0xFA, 0, 7));
    EXPECT_TRUE(TextAt(keys.shown[8], 1, 24, message + " ", 7, 0));
  }
}

TEST_F(ComposerScreen, PreviewOnRow24WhenThePromptIsNotEmpty) {
  checks::Press(keys, "EN");
  ComposePrompt(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 2u);
  // Empty prompt: row 24 is the frame's shading and the screen is the menu over the frame.
  EXPECT_TRUE(AreaIs(keys.shown[0], 1, 24, 80, 24, 0xB1, 15, 1));
  // After "$P ": the row cleared to light grey on black, the prompt from column 1.
  const ui::Screen& s = keys.shown[1];
  EXPECT_TRUE(TextAt(s, 1, 24, "C:\\", 7, 0));
  EXPECT_TRUE(AreaIs(s, 4, 24, 80, 24, ' ', 7, 0));
  // Every other cell is as it was, apart from the highlight that moved from A to E.
  ui::Screen want = WithRow24Of(keys.shown[0], s);
  for (int row : {7, 11})
    for (int column = 20; column <= 59; ++column) want.At(column, row) = s.At(column, row);
  EXPECT_TRUE(SameOutside(s, want, 1, 1, 0, 0));
}

TEST_F(ComposerScreen, PreviewOfAPromptFromAnEarlierRunAndOfTheTime) {
  prompt.PromptText = "$e[1;33m$T$H$H$H$H$H$H $G";
  checks::Press(keys, "N");
  ComposePrompt(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 1u);
  EXPECT_TRUE(TextAt(keys.shown[0], 1, 24, "15:04 >", 14, 0));
  // Columns 8 to 11 held the seconds and hundredths that $H blanked in the yellow of that moment.
  EXPECT_TRUE(AreaIs(keys.shown[0], 8, 24, 11, 24, ' ', 14, 0));
  EXPECT_TRUE(AreaIs(keys.shown[0], 12, 24, 80, 24, ' ', 7, 0));
  EXPECT_TRUE(SameOutside(keys.shown[0], WithRow24Of(FrameWithStatusLine(tk.TheScreen()), keys.shown[0]), 13,
                          3, 65, 23));
}

TEST_F(ComposerScreen, ASecondQuestionOffersThePreviousAnswer) {
  checks::Press(keys, "HA\rYHB\r\rN");
  ComposePrompt(tk, prompt);
  // Waits: menu, field, after "A", question, menu, field, after "B", question, menu.
  ASSERT_EQ(keys.shown.size(), 9u);
  EXPECT_TRUE(TextAt(keys.shown[7], 42, 14, "Y", 0, 7));
  EXPECT_EQ(prompt.PromptText, "A $_B $_" + kReset);
}

TEST_F(ComposerScreen, TheChooserOpensOnBlueOverTheStatusLine) {
  checks::Press(keys, "McM\x1bN");
  ComposePrompt(tk, prompt);
  ASSERT_EQ(keys.shown.size(), 5u);
  for (std::size_t at : {1u, 3u}) {
    SCOPED_TRACE(at);
    const ui::Screen& s = keys.shown[at];
    EXPECT_TRUE(AreaIs(s, 27, 3, 53, 3, 0xDF, 12, 1));
    EXPECT_TRUE(TextAt(s, 31, 4, "Color Configuration", 15, 1));
    EXPECT_TRUE(AreaIs(s, 27, 5, 53, 5, 0xC4, 12, 1));
    EXPECT_TRUE(TextAt(s, 33, 7, "\x10", 12, 1));
    EXPECT_TRUE(TextAt(s, 34, 7, "A Blue        ", 15, 4));
    const char* colours[] = {"B Green       ", "C Cyan        ", "D Red         ", "E Magenta     ",
                             "F Brown       ", "G DarkGray    ", "H LightBlue   ", "I LightGreen  ",
                             "J LightCyan   ", "K LightRed    ", "L LightMagenta", "M Yellow      ",
                             "N White       "};
    for (int i = 0; i < 13; ++i) {
      EXPECT_TRUE(TextAt(s, 33, 8 + i, " ", 12, 1));
      EXPECT_TRUE(TextAt(s, 34, 8 + i, colours[i], 7, 1));
    }
    EXPECT_TRUE(AreaIs(s, 26, 4, 26, 23, 0xDB, 8, 0));
    EXPECT_TRUE(AreaIs(s, 27, 23, 51, 23, 0xDB, 8, 0));
    // The composer's window is gone while the chooser shows; row 24 keeps the composer's preview: the frame
    // while the prompt is empty, then a blank row, as a colour alone shows nothing.
    if (at == 1) {
      EXPECT_TRUE(AreaIs(s, 1, 24, 80, 24, 0xB1, 15, 1));
    } else {
      EXPECT_TRUE(AreaIs(s, 1, 24, 80, 24, ' ', 7, 0));
    }
    EXPECT_TRUE(SameOutside(s, WithRow24Of(FrameWithStatusLine(tk.TheScreen()), s), 26, 3, 53, 23));
  }
  // Between the two, the composer shows again with "Colorize Prompt" highlighted.
  EXPECT_TRUE(TextAt(keys.shown[2], 21, 19, "M Colorize Prompt                      ", 15, 4));
  EXPECT_EQ(prompt.PromptText, "$e[0;36m$e[0;34m" + kReset);
}

}  // namespace
