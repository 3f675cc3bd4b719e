// Test helpers: a fresh headless toolkit per test and checks that read like the screen tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/headless_backend.h"
#include "ui/screen.h"

namespace checks {

// Each check reads the given screen, or the live screen model when none is given.

// The characters of a row from column first to column last.
std::string RowText(const ui::Screen& screen, int row, int first, int last);
std::string RowText(int row, int first, int last);

// The text stands on the row from the column on, every cell in the colour pair.
::testing::AssertionResult TextAt(const ui::Screen& screen, int column, int row, std::string_view text,
                                  int foreground, int background);
::testing::AssertionResult TextAt(int column, int row, std::string_view text, int foreground, int background);

// Every cell of the rectangle holds the character in the colour pair.
::testing::AssertionResult AreaIs(const ui::Screen& screen, int left, int top, int right, int bottom,
                                  std::uint8_t ch, int foreground, int background);
::testing::AssertionResult AreaIs(int left, int top, int right, int bottom, std::uint8_t ch, int foreground,
                                  int background);

// A headless backend that keeps every screen it was asked to show, one per key wait.
class RecordingBackend : public ui::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void Present(const ui::Screen& screen) override {
    HeadlessBackend::Present(screen);
    shown.push_back(screen);
  }
  std::vector<ui::Screen> shown;
};

// Each test starts with a blank screen, no windows and the scripted keyboard in `keys`.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  RecordingBackend keys;
};

class MonochromeToolkitTest : public ToolkitTest {
 protected:
  MonochromeToolkitTest() { keys = RecordingBackend(true); }
};

}  // namespace checks
