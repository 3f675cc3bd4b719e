#include "ui/console.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ui/backend.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace ui {
namespace {
std::uint8_t textAttr = Attr(7, 0);

void ScrollUp() {
  Screen& s = TheScreen();
  std::copy(s.cells.begin() + kColumns, s.cells.end(), s.cells.begin());
  std::fill(s.cells.end() - kColumns, s.cells.end(), Cell{' ', textAttr});
}

void LineFeed() {
  Cursor& c = TheScreen().cursor;
  if (c.row >= kRows) {
    ScrollUp();
    c.row = kRows;
  } else {
    ++c.row;
  }
}

// BEL, BS, LF and CR; the other bytes are shown as glyphs.
bool IsControl(std::uint8_t ch) {
  return ch == 7 || ch == 8 || ch == 10 || ch == 13;
}

// Text goes to the screen in blocks of 16 bytes, each handled with a few vector instructions (GCC's vector
// types); a span of at least one block ends with a block that overlaps the one before it.
constexpr std::size_t kBlock = 16;
using Bytes = std::uint8_t __attribute__((vector_size(kBlock)));

Bytes LoadBlock(const char* bytes) {
  Bytes block;
  std::memcpy(&block, bytes, kBlock);
  return block;
}

// The lowest byte in each lane of the blocks of a span of at least one block.
Bytes LowestBytes(std::string_view span) {
  Bytes lowest = LoadBlock(span.data() + span.size() - kBlock);
  for (std::size_t at = 0; at + kBlock <= span.size(); at += kBlock) {
    const Bytes block = LoadBlock(span.data() + at);
    lowest = block < lowest ? block : lowest;
  }
  return lowest;
}

// True when one of the lanes holds a byte below 14, the range of the control bytes.
bool MayHoldControl(Bytes lowest) {
  const Bytes low = lowest < 14;  // all ones where a byte is below 14
  std::uint64_t halves[2];
  std::memcpy(halves, &low, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The block's bytes as glyphs in 16 cells: each byte followed by the colours.
void ShowBlock(Cell* cells, const char* bytes, std::uint8_t attr) {
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);
  const Bytes chars = LoadBlock(bytes);
  const Bytes attrs = Bytes{} + attr;
  // Interleaved: the low eight bytes with the low eight colours, then the high ones.
  const Bytes first =
      __builtin_shufflevector(chars, attrs, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const Bytes second =
      __builtin_shufflevector(chars, attrs, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  std::memcpy(static_cast<void*>(cells), &first, kBlock);
  std::memcpy(static_cast<void*>(cells + kBlock / 2), &second, kBlock);
}

// The number of leading bytes of the text that are shown as glyphs.
std::size_t ShownRun(std::string_view text) {
  // Nearly all text has no byte below 14 at all: whole blocks settle that, and only text with such a byte (or
  // shorter than a block) is looked at byte by byte.
  if (text.size() >= kBlock && !MayHoldControl(LowestBytes(text))) return text.size();
  std::size_t n = 0;
  while (n < text.size() && !IsControl(static_cast<std::uint8_t>(text[n]))) ++n;
  return n;
}

// Shows the bytes as glyphs from the cell on.
void ShowRun(Cell* cells, std::string_view bytes, std::uint8_t attr) {
  if (bytes.size() < kBlock) {
    for (std::size_t k = 0; k < bytes.size(); ++k) cells[k] = Cell{static_cast<std::uint8_t>(bytes[k]), attr};
    return;
  }
  for (std::size_t at = 0; at + kBlock <= bytes.size(); at += kBlock)
    ShowBlock(cells + at, bytes.data() + at, attr);
  const std::size_t last = bytes.size() - kBlock;
  ShowBlock(cells + last, bytes.data() + last, attr);
}

// LF down, CR to column 1, BS left, BEL beeps; any other byte is shown at the cursor, which moves right and
// past column 80 to the start of the next row.
void WriteOneByte(Screen& s, std::uint8_t ch) {
  Cursor& c = s.cursor;
  switch (ch) {
    case 10:
      LineFeed();
      break;
    case 13:
      c.column = 1;
      break;
    case 8:
      if (c.column > 1) --c.column;
      break;
    case 7:
      if (HasBackend()) CurrentBackend().Beep(800, 100);
      break;
    default:
      s.At(c.column, c.row) = Cell{ch, textAttr};
      if (c.column < kColumns) {
        ++c.column;
      } else {
        c.column = 1;
        LineFeed();
      }
  }
}

}  // namespace

void ResetConsole() {
  textAttr = Attr(7, 0);
}

}  // namespace ui

void PlaceCursor(int column, int row) {
  ui::Cursor& c = ui::TheScreen().cursor;
  c.column = std::clamp(column, 1, ui::kColumns);
  c.row = std::clamp(row, 1, ui::kRows);
}

void SetTextColors(int foreground, int background) {
  ui::textAttr = ui::Attr(foreground & 15, background & 7);
}

void WriteAtCursor(std::string_view text) {
  using namespace ui;
  CheckBreak();
  Screen& s = TheScreen();
  Cursor& c = s.cursor;
  for (std::size_t i = 0; i < text.size();) {
    // A run of shown bytes that stays left of column 80 goes in one loop; the byte after it (a control
    // byte, or one shown at column 80 that wraps) the byte-by-byte way.
    const std::size_t room = static_cast<std::size_t>(std::max(kColumns - c.column, 0));
    const std::size_t run = ShownRun(text.substr(i, room));
    ShowRun(&s.At(c.column, c.row), text.substr(i, run), textAttr);
    c.column += static_cast<int>(run);
    i += run;
    if (i < text.size()) WriteOneByte(s, static_cast<std::uint8_t>(text[i++]));
  }
}
