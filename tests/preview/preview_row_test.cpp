// The preview row: what DrawPromptPreview changes on the screen, and what it leaves.
#include "preview/preview_row.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/host_io.h"
#include "support/key_script.h"
#include "support/screen_checks.h"

namespace {

rt::LocalTime Noon() {
  return rt::LocalTime{2026, 12, 20, 0, 12, 0, 0, 0};
}

class PreviewRowTest : public checks::ToolkitTest {
 protected:
  void SetUp() override {
    rt::Clock().now = Noon;
    checks::FillPattern(tk.TheScreen());
  }
  void TearDown() override { rt::ResetClock(); }
};

TEST_F(PreviewRowTest, AnEmptyPromptLeavesTheRowAsItIs) {
  const ui::Screen before = tk.TheScreen();
  DrawPromptPreview(tk, ComposedPrompt{});
  EXPECT_TRUE(checks::SameScreen(tk.TheScreen(), before));
}

// Row 24 becomes the prompt as DOS shows it, light grey on black up to where a colour sequence changes it,
// and the rest of the row blank in light grey on black; nothing else of the screen changes, the cursor
// included.
TEST_F(PreviewRowTest, APromptTakesRow24AndNothingElse) {
  ui::Screen want = tk.TheScreen();
  DrawPromptPreview(tk, ComposedPrompt{"$T$H$H$H$H$H$H $e[1;33m$G", {}});
  for (int column = 1; column <= ui::kColumns; ++column) want.At(column, 24) = tk.TheScreen().At(column, 24);
  EXPECT_TRUE(checks::SameScreen(tk.TheScreen(), want)) << "a cell off row 24 changed";
  EXPECT_TRUE(TextAt(1, 24, "12:00 ", 7, 0));
  EXPECT_TRUE(TextAt(7, 24, ">", 14, 0));
  EXPECT_TRUE(AreaIs(8, 24, 80, 24, ' ', 7, 0));
}

// The flavour the row is drawn in: MS-DOS 6.22's texts by default, FreeDOS's shell's when asked.
TEST_F(PreviewRowTest, TheRowShowsThePromptAsTheFlavoursShellDoes) {
  const ComposedPrompt prompt{"$T $V$G", {}};
  DrawPromptPreview(tk, prompt);
  EXPECT_TRUE(TextAt(1, 24, "12:00:00.00 MS-DOS Version 6.22>", 7, 0));
  DrawPromptPreview(tk, prompt, DosFlavour::MsDos622);
  EXPECT_TRUE(TextAt(1, 24, "12:00:00.00 MS-DOS Version 6.22>", 7, 0));
  DrawPromptPreview(tk, prompt, DosFlavour::FreeDos);
  EXPECT_TRUE(TextAt(1, 24, "12:00:00 pm FreeCom>", 7, 0));
  EXPECT_TRUE(AreaIs(21, 24, 80, 24, ' ', 7, 0));
}

}  // namespace
