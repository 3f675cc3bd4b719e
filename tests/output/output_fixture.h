// Shared set-up of the writer tests: the headless toolkit, a fresh current directory, a prompt.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/file_faults.h"
#include "runtime/host_io.h"
#include "shared/prompt_text.h"
#include "support/screen_checks.h"

namespace output_tests {

class OutputTest : public checks::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    prompt.PromptText = "$P$G";
  }
  void TearDown() override {
    rt::ResetIo();
    ToolkitTest::TearDown();
  }
  // The checks of the same names below, on the live screen.
  ::testing::AssertionResult FrameIsBack() const;
  ::testing::AssertionResult StatusLineIs(const std::string& text, bool failure) const;
  static ::testing::AssertionResult StatusLineIs(const ui::Screen& screen, const std::string& text,
                                                 bool failure);

  files::ScopedTempDir dir;
  ComposedPrompt prompt;
};

// A prompt of the length: "$P$G" repeated, cut.
inline std::string PromptOfLength(std::size_t length) {
  std::string text;
  while (text.size() < length) text += "$P$G";
  return text.substr(0, length);
}

// The input box of frame style 3, white on black, with the prompt and the field's text on row 10.
inline ::testing::AssertionResult FieldBoxIs(const ui::Screen& screen, int right, std::string_view prompt,
                                             std::string_view text, int fieldLength) {
  const int fieldColumn = 6 + static_cast<int>(prompt.size());
  std::string field(text);
  field.resize(static_cast<std::size_t>(fieldLength), '\xFA');
  const std::string across(static_cast<std::size_t>(right - 6), '\xC4');
  for (const auto& result : {
           checks::TextAt(screen, 5, 9, "\xD6" + across + "\xB7", 15, 0),
           checks::TextAt(screen, 5, 10, "\xBA", 15, 0),
           checks::TextAt(screen, 6, 10, prompt, 15, 0),
           checks::TextAt(screen, fieldColumn, 10, field, 0, 7),
           checks::TextAt(screen, fieldColumn + fieldLength, 10, "\xBA", 15, 0),
           checks::TextAt(screen, 5, 11, "\xD3" + across + "\xBD", 15, 0),
       })
    if (!result) return result;
  return ::testing::AssertionSuccess();
}

// The frame is back: the header bar and the shaded background with nothing over it (row 25 aside, which
// may hold the status line).
inline ::testing::AssertionResult FrameIsBack(const ui::Screen& screen) {
  return checks::AreaIs(screen, 1, 2, 80, 24, 0xB1, 15, 1);
}

// Row 25 holds the status line: the text from column 2, light cyan on blue, or yellow on red for a failure.
inline ::testing::AssertionResult StatusLineIs(const ui::Screen& screen, const std::string& text,
                                               bool failure) {
  std::string row = " " + text;
  row.resize(80, ' ');
  return checks::TextAt(screen, 1, 25, row, failure ? 14 : 11, failure ? 4 : 1);
}

// Row 25 holds the status line that starts with the lead and ends with the tail (a path between them
// shortened as it must be), light cyan on blue, or yellow on red for a failure.
inline ::testing::AssertionResult StatusLineHas(const ui::Screen& screen, const std::string& lead,
                                                const std::string& tail, bool failure) {
  std::string row = checks::RowText(screen, 25, 2, 79);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  if (!row.starts_with(lead) || !row.ends_with(tail) || row.size() < lead.size() + tail.size())
    return ::testing::AssertionFailure() << "row 25 is \"" << row << "\"";
  return checks::TextAt(screen, 2, 25, row, failure ? 14 : 11, failure ? 4 : 1);
}

inline ::testing::AssertionResult OutputTest::FrameIsBack() const {
  return output_tests::FrameIsBack(tk.TheScreen());
}
inline ::testing::AssertionResult OutputTest::StatusLineIs(const std::string& text, bool failure) const {
  return output_tests::StatusLineIs(tk.TheScreen(), text, failure);
}
inline ::testing::AssertionResult OutputTest::StatusLineIs(const ui::Screen& screen, const std::string& text,
                                                           bool failure) {
  return output_tests::StatusLineIs(screen, text, failure);
}

// The directory the test runs in, as the status line names it.
inline std::string Here() {
  return std::filesystem::current_path().string();
}

}  // namespace output_tests
