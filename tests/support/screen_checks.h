// Test helpers: a fresh headless toolkit per test and checks that read like the screen tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless_backend.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace checks {

// Each check reads the given screen; a toolkit test's own checks of the same names read its live screen.

// The characters of a row from column first to column last.
std::string RowText(const ui::Screen& screen, int row, int first, int last);

// The text stands on the row from the column on, every cell in the colour pair.
::testing::AssertionResult TextAt(const ui::Screen& screen, int column, int row, std::string_view text,
                                  int foreground, int background);

// Every cell of the rectangle holds the character in the colour pair.
::testing::AssertionResult AreaIs(const ui::Screen& screen, int left, int top, int right, int bottom,
                                  std::uint8_t ch, int foreground, int background);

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

// A place where no help file is, for the installed copy of the help viewer: a test finds only the one it
// puts into its own directory.
inline const std::string kNoInstalledHelpFile = "/nonexistent/tavrin-test/TAVRIN!.DOC";

// Each test has a toolkit of its own: a blank screen, no windows, and the scripted keyboard in `keys`. The
// checks without a screen read the toolkit's.
class ToolkitTest : public ::testing::Test {
 protected:
  explicit ToolkitTest(bool monochrome = false) : keys(monochrome) {}

  std::string RowText(int row, int first, int last) const {
    return checks::RowText(tk.TheScreen(), row, first, last);
  }
  static std::string RowText(const ui::Screen& screen, int row, int first, int last) {
    return checks::RowText(screen, row, first, last);
  }
  ::testing::AssertionResult TextAt(int column, int row, std::string_view text, int foreground,
                                    int background) const {
    return checks::TextAt(tk.TheScreen(), column, row, text, foreground, background);
  }
  static ::testing::AssertionResult TextAt(const ui::Screen& screen, int column, int row,
                                           std::string_view text, int foreground, int background) {
    return checks::TextAt(screen, column, row, text, foreground, background);
  }
  ::testing::AssertionResult AreaIs(int left, int top, int right, int bottom, std::uint8_t ch, int foreground,
                                    int background) const {
    return checks::AreaIs(tk.TheScreen(), left, top, right, bottom, ch, foreground, background);
  }
  static ::testing::AssertionResult AreaIs(const ui::Screen& screen, int left, int top, int right, int bottom,
                                           std::uint8_t ch, int foreground, int background) {
    return checks::AreaIs(screen, left, top, right, bottom, ch, foreground, background);
  }

  // A new keyboard script and a new toolkit over it, for each case of a test that runs several.
  void FreshToolkit() {
    keys = RecordingBackend(keys.IsMonochrome());
    std::destroy_at(&tk);
    std::construct_at(&tk, keys);
  }

  RecordingBackend keys;
  ui::Toolkit tk{keys};
};

class MonochromeToolkitTest : public ToolkitTest {
 protected:
  MonochromeToolkitTest() : ToolkitTest(true) {}
};

}  // namespace checks
