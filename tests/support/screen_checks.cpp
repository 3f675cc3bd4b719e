/*
 * Compares cells of a screen with an expected text or fill, character and colours together, and
 * returns a gtest result that describes the first cell that differs. Both checks build the wanted
 * cell with the toolkit's own attribute function and stop at the first mismatch. They only read
 * the screen passed in, so a live screen and a recorded one are checked alike.
 */
#include "support/screen_checks.h"

#include <cstdio>

namespace checks {
namespace {
std::string Describe(const ui::Cell& cell) {
  char text[48];
  std::snprintf(text, sizeof text, "0x%02X fg %d bg %d", cell.ch, cell.attr & 15, cell.attr >> 4);
  return text;
}
}  // namespace

std::string RowText(const ui::Screen& screen, int row, int first, int last) {
  std::string text;
  // Both ends are included, so first 1 and last 2 give two characters; a last below first gives an
  // empty string.
  for (int column = first; column <= last; ++column) text += static_cast<char>(screen.At(column, row).ch);
  return text;
}

::testing::AssertionResult TextAt(const ui::Screen& screen, int column, int row, std::string_view text,
                                  int foreground, int background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    const ui::Cell want{static_cast<std::uint8_t>(text[i]), ui::Attr(foreground, background)};
    // Inside is asked before At here and in the message, so a text running past column 80 fails as
    // "off screen" without reading a cell there.
    if (!ui::Screen::Inside(c, row) || !(screen.At(c, row) == want))
      return ::testing::AssertionFailure()
             << "row " << row << " column " << c << ": got "
             << (ui::Screen::Inside(c, row) ? Describe(screen.At(c, row)) : "off screen") << ", want "
             << Describe(want) << " (row reads \"" << RowText(screen, row, 1, ui::kColumns) << "\")";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AreaIs(const ui::Screen& screen, int left, int top, int right, int bottom,
                                  std::uint8_t ch, int foreground, int background) {
  // Unlike TextAt, this check does not ask Inside, so the caller keeps the rectangle on the
  // screen. A rectangle with right below left has no cells and passes.
  const ui::Cell want{ch, ui::Attr(foreground, background)};
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column)
      if (!(screen.At(column, row) == want))
        return ::testing::AssertionFailure()
               << "column " << column << " row " << row << ": got " << Describe(screen.At(column, row))
               << ", want " << Describe(want);
  return ::testing::AssertionSuccess();
}

}  // namespace checks
