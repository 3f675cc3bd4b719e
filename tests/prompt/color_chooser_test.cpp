/*
 * Feeds scripted keys to ChooseColor and checks the colour sequence it leaves at the end of the
 * prompt's text. Each call gets its keys queued first, because the chooser reads them until one
 * makes a pick. The tests cover picks by letter and by highlight, the length limit and the screen
 * afterwards.
 */
#include "prompt/color_chooser.h"

#include <gtest/gtest.h>

#include <string>

#include "prompt_fixture.h"
#include "ui/toolkit.h"

namespace {

using namespace prompt_tests;

class ColorChooser : public PromptTest {};

TEST_F(ColorChooser, EachLetterInEitherCaseAppendsItsSequence) {
  // Indexed by letter, so the order matters: entry 0 belongs to A, entry 6 ("$e[1;30m") to G,
  // entry 13 to N.
  const char* sequences[] = {"$e[0;34m", "$e[0;32m", "$e[0;36m", "$e[0;31m", "$e[0;35m",
                             "$e[0;33m", "$e[1;30m", "$e[1;34m", "$e[1;32m", "$e[1;36m",
                             "$e[1;31m", "$e[1;35m", "$e[1;33m", "$e[1;37m"};
  for (int i = 0; i < 14; ++i) {
    for (char letter : {static_cast<char>('A' + i), static_cast<char>('a' + i)}) {
      SCOPED_TRACE(std::string(1, letter));
      // Text already there shows that the pick is appended and does not replace it.
      prompt.PromptText = "$P ";
      checks::Press(keys, std::string(1, letter));
      ChooseColor(tk, prompt);
      EXPECT_EQ(prompt.PromptText, std::string("$P ") + sequences[i]);
      EXPECT_EQ(tk.OpenWindowCount(), 0);
    }
  }
}

TEST_F(ColorChooser, KeysOtherThanItsLettersMoveOrDoNothing) {
  const struct {
    const char* name;
    std::string script;
    std::string want;
  } cases[] = {
      {"Esc takes the highlighted Blue", "\x1b", "$e[0;34m"},
      {"Enter takes Blue", "\r", "$e[0;34m"},
      {"O to Z do nothing", "OoPZz\r", "$e[0;34m"},
      {"Down twice then Esc", "{Down}{Down}{Esc}", "$e[0;36m"},
      {"Up wraps to White", "{Up}{Enter}", "$e[1;37m"},
      {"End is White, Home back to Blue", "{End}{Home}{Enter}", "$e[0;34m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prompt.PromptText.clear();
    checks::Press(keys, c.script);
    ChooseColor(tk, prompt);
    EXPECT_EQ(prompt.PromptText, c.want);
    // Nothing left over means no earlier key ended the chooser: had the first O picked something,
    // the rest of "OoPZz\r" would still be queued.
    EXPECT_EQ(keys.PendingEvents(), 0u);
  }
}

TEST_F(ColorChooser, ASequenceIsAppendedWholeWithin152OrNotAtAll) {
  // A sequence is 8 characters, so 144 + 8 fills the limit exactly and the A that follows must add
  // nothing, not even a part.
  prompt.PromptText = std::string(144, 'x');
  checks::Press(keys, "N");
  ChooseColor(tk, prompt);
  EXPECT_EQ(prompt.PromptText, std::string(144, 'x') + "$e[1;37m");
  checks::Press(keys, "A");
  ChooseColor(tk, prompt);
  EXPECT_EQ(prompt.PromptText, std::string(144, 'x') + "$e[1;37m");
}

TEST_F(ColorChooser, ScreenIsAsBeforeOnceItReturns) {
  const ui::Screen before = tk.TheScreen();
  checks::Press(keys, "k");
  ChooseColor(tk, prompt);
  EXPECT_EQ(tk.TheScreen(), before);
  EXPECT_EQ(prompt.PromptText, "$e[1;31m");
}

}  // namespace
