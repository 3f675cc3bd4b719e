// Shared set-up of the prompt tests: a fresh toolkit over the frame, an empty prompt, and scripted keys.
#pragma once

#include <string>
#include <string_view>

#include "preview/dos_console.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "support/key_script.h"
#include "support/screen_checks.h"

namespace prompt_tests {

// Sunday, 20 December 2026, 15:04:05.12 for every preview of a test.
inline rt::LocalTime FixedClock() {
  return rt::LocalTime{2026, 12, 20, 0, 15, 4, 5, 12};
}

// The frame as the main menu leaves it, no prompt yet, and a fixed clock for the preview.
class PromptTest : public checks::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    rt::Clock().now = FixedClock;
    DrawScreenFrame(tk);
  }
  void TearDown() override {
    rt::ResetClock();
    ToolkitTest::TearDown();
  }
  ComposedPrompt prompt;
};

// The frame drawn over the screen (which keeps its cursor), on a toolkit of its own.
inline ui::Screen PlainFrame(const ui::Screen& over) {
  ui::HeadlessBackend none;
  ui::Toolkit scratch(none);
  scratch.TheScreen() = over;
  DrawScreenFrame(scratch);
  return scratch.TheScreen();
}

// The composer's status line, centred on row 25 from column 7.
inline constexpr std::string_view kComposerStatus =
    "Choose Items In Order That They Will Appear, Or F3 To Load A Prompt";
inline constexpr int kComposerStatusColumn = 7;

// The frame with the composer's status line: row 25 white on red, the text from column 7.
inline ui::Screen FrameWithStatusLine(const ui::Screen& over) {
  ui::Screen frame = PlainFrame(over);
  const std::string_view text = kComposerStatus;
  for (int column = 1; column <= ui::kColumns; ++column) {
    const int i = column - kComposerStatusColumn;
    const char ch = i >= 0 && i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
    frame.At(column, 25) = ui::Cell{static_cast<std::uint8_t>(ch), ui::Attr(15, 4)};
  }
  return frame;
}

// The screen with row 24 taken from another one (once a test has checked that row by itself).
inline ui::Screen WithRow24Of(ui::Screen screen, const ui::Screen& from) {
  for (int column = 1; column <= ui::kColumns; ++column) screen.At(column, 24) = from.At(column, 24);
  return screen;
}

// Every cell outside the rectangle is the same on both screens.
inline ::testing::AssertionResult SameOutside(const ui::Screen& got, const ui::Screen& want, int left,
                                              int top, int right, int bottom) {
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column) {
      if (column >= left && column <= right && row >= top && row <= bottom) continue;
      if (!(got.At(column, row) == want.At(column, row)))
        return ::testing::AssertionFailure()
               << "column " << column << " row " << row << " differs: got 0x" << std::hex
               << int{got.At(column, row).ch} << "/" << int{got.At(column, row).attr} << ", want 0x"
               << int{want.At(column, row).ch} << "/" << int{want.At(column, row).attr};
    }
  return ::testing::AssertionSuccess();
}

}  // namespace prompt_tests
