// The toolkit's drawing on the cell model: fills and texts.
#include "ui/screen.h"

#include <algorithm>
#include <cstdint>

#include "ui/toolkit.h"

namespace ui {

void Toolkit::FillArea(int left, int top, int right, int bottom, int foreground, int background,
                       std::uint8_t character) {
  const Cell cell{character, Attr(foreground, background)};
  const int first = std::max(left, 1), last = std::min(right, kColumns);
  const int firstRow = std::max(top, 1), lastRow = std::min(bottom, kRows);
  if (first > last || firstRow > lastRow) return;
  // Rows as wide as the screen follow one another in the model: one run of cells for them all.
  const int width = last - first + 1, height = lastRow - firstRow + 1;
  const bool wholeRows = width == kColumns;
  const int runs = wholeRows ? 1 : height, length = wholeRows ? width * height : width;
  for (int run = 0; run < runs; ++run) {
    Cell* cells = &screen_.At(first, firstRow + run);
    // At most a row's worth in a loop (member by member: the compiler turns it into vector stores, but not
    // a fill with whole cells), the rest as copies of the cells filled so far, which are faster still.
    const int head = std::min(length, kColumns);
    for (int k = 0; k < head; ++k) {
      cells[k].ch = cell.ch;
      cells[k].attr = cell.attr;
    }
    for (int filled = head; filled < length;) {
      const int n = std::min(filled, length - filled);
      std::copy(cells, cells + n, cells + filled);
      filled += n;
    }
  }
}

void Toolkit::WriteAtPos(int column, int row, int foreground, int background, std::string_view text) {
  if (row < 1 || row > kRows) return;
  const std::uint8_t attr = Attr(foreground, background);
  text = text.substr(0, std::min<std::size_t>(text.size(), kColumns));
  // The part of the text that lands on the screen, as 64-bit positions so that no column overflows.
  const std::int64_t start = column;
  const std::int64_t first = std::max<std::int64_t>(start, 1);
  const std::int64_t last =
      std::min<std::int64_t>(start + static_cast<std::int64_t>(text.size()) - 1, kColumns);
  Cell* cells = &screen_.At(1, row);
  for (std::int64_t at = first; at <= last; ++at)
    cells[at - 1] = Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(at - start)]), attr};
}

void Toolkit::WriteCentered(int row, int foreground, int background, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), kColumns));
  WriteAtPos(40 - static_cast<int>(text.size()) / 2, row, foreground, background, text);
}

}  // namespace ui
