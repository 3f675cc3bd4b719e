// Row 24 of the main menu: the live preview of the prompt.
#include <gtest/gtest.h>

#include "app/main_menu.h"
#include "preview/dos_console.h"
#include "shared/prompt_text.h"
#include "support/screen_checks.h"

namespace {

using checks::AreaIs;
using checks::TextAt;

rt::LocalTime MorningClock() {
  return rt::LocalTime{2026, 12, 20, 0, 9, 5, 3, 27};
}

class MainMenuPreview : public checks::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    rt::Clock().now = MorningClock;
  }
  void TearDown() override {
    rt::ResetClock();
    ToolkitTest::TearDown();
  }
  ComposedPrompt prompt;
};

// Every cell but those of row 24 is the same on both screens.
::testing::AssertionResult SameBesidesRow24(const ui::Screen& got, const ui::Screen& want) {
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column)
      if (row != 24 && !(got.At(column, row) == want.At(column, row)))
        return ::testing::AssertionFailure() << "column " << column << " row " << row << " differs";
  return ::testing::AssertionSuccess();
}

TEST_F(MainMenuPreview, EmptyPromptLeavesRow24TheFramesShading) {
  keys.Type(" 5");
  RunTavrin(tk, prompt, checks::kNoInstalledHelpFile);
  ASSERT_EQ(keys.shown.size(), 2u);
  EXPECT_TRUE(AreaIs(keys.shown[1], 1, 23, 80, 25, 0xB1, 15, 1));
}

TEST_F(MainMenuPreview, AComposedPromptShowsOnRow24AndNothingElseChanges) {
  // Title, the main menu, the composer: full time and ">", then complete; the main menu again; quit.
  keys.Type(" 1CKN5");
  RunTavrin(tk, prompt, checks::kNoInstalledHelpFile);
  ASSERT_EQ(keys.shown.size(), 6u);
  const ui::Screen& before = keys.shown[1];
  const ui::Screen& after = keys.shown[5];
  EXPECT_TRUE(TextAt(after, 1, 24, " 9:05:03.27 >", 7, 0));
  EXPECT_TRUE(AreaIs(after, 14, 24, 80, 24, ' ', 7, 0));
  EXPECT_TRUE(AreaIs(before, 1, 24, 80, 24, 0xB1, 15, 1));
  EXPECT_TRUE(SameBesidesRow24(after, before));
  // The composer's own screens show the prompt as it grows.
  EXPECT_TRUE(AreaIs(keys.shown[2], 1, 24, 80, 24, 0xB1, 15, 1));
  EXPECT_TRUE(TextAt(keys.shown[3], 1, 24, " 9:05:03.27", 7, 0));
  EXPECT_TRUE(AreaIs(keys.shown[3], 12, 24, 80, 24, ' ', 7, 0));
  EXPECT_TRUE(TextAt(keys.shown[4], 1, 24, " 9:05:03.27 >", 7, 0));
}

TEST_F(MainMenuPreview, APersonalMessageRepaintsTheFrameAndThePreviewComesBack) {
  // Title, the main menu, the composer: a message with a line break, a colour, then complete; quit.
  keys.Type(" 1H50%>\rYMkN5");
  RunTavrin(tk, prompt, checks::kNoInstalledHelpFile);
  EXPECT_EQ(prompt.PromptText, "50%%$G $_$e[1;31m$e[0;37m");
  const ui::Screen& menu = keys.shown.back();
  EXPECT_TRUE(TextAt(menu, 1, 24, "50%> ", 7, 0));
  EXPECT_TRUE(TextAt(menu, 6, 24, "\x11\xD9", 8, 0));
  EXPECT_TRUE(AreaIs(menu, 8, 24, 80, 24, ' ', 7, 0));
  EXPECT_TRUE(SameBesidesRow24(menu, keys.shown[1]));
}

// The flavour the run is given (--dos) reaches every preview: the composer's and the main menu's.
TEST_F(MainMenuPreview, TheRunsFlavourReachesTheComposerAndTheMainMenu) {
  keys.Type(" 1CIKN5");
  RunTavrin(tk, prompt, checks::kNoInstalledHelpFile, DosFlavour::FreeDos);
  ASSERT_EQ(keys.shown.size(), 7u);
  EXPECT_TRUE(TextAt(keys.shown[3], 1, 24, " 9:05:03.27 am", 7, 0)) << "the composer's";
  EXPECT_TRUE(TextAt(keys.shown[6], 1, 24, " 9:05:03.27 am FreeCom >", 7, 0)) << "the main menu's";
  EXPECT_TRUE(AreaIs(keys.shown[6], 25, 24, 80, 24, ' ', 7, 0));
}

}  // namespace
