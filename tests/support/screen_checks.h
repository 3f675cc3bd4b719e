// Test helpers: a fresh headless toolkit per test and checks that read like the screen tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ui/headless_backend.h"
#include "ui/screen.h"

namespace checks {

// The characters of a row from column first to column last.
std::string RowText(int row, int first, int last);

// The text stands on the row from the column on, every cell in the colour pair.
::testing::AssertionResult TextAt(int column, int row, std::string_view text, int foreground, int background);

// Every cell of the rectangle holds the character in the colour pair.
::testing::AssertionResult AreaIs(int left, int top, int right, int bottom, std::uint8_t ch, int foreground,
                                  int background);

// Each test starts with a blank screen, no windows and the scripted keyboard in `keys`.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ui::HeadlessBackend keys;
};

class MonochromeToolkitTest : public ToolkitTest {
 protected:
  MonochromeToolkitTest() { keys = ui::HeadlessBackend(true); }
};

}  // namespace checks
