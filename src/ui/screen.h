// The 80x25 text screen: the cell model that every drawing operation changes (the toolkit owns it).
// Positions are 1-based screen columns and rows; colours are the 16 PC colours.
#pragma once

#include <array>
#include <cstdint>

namespace ui {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// Display attribute: foreground + 16 x background.
constexpr std::uint8_t Attr(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 15) + 16 * (background & 15));
}

struct Cell {
  std::uint8_t ch = ' ';  // code page 437 byte
  std::uint8_t attr = Attr(7, 0);
  bool operator==(const Cell&) const = default;
};

enum class CursorShape : std::uint8_t { Underline, Block };

struct Cursor {
  int column = 1;
  int row = 1;
  CursorShape shape = CursorShape::Underline;
  bool visible = false;
  bool operator==(const Cursor&) const = default;
};

struct Screen {
  std::array<Cell, kColumns * kRows> cells{};
  Cursor cursor{};

  static bool Inside(int column, int row) {
    return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
  }
  Cell& At(int column, int row) {
    return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
  const Cell& At(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
  // Writes one cell; positions off the screen are ignored.
  void Put(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    if (Inside(column, row)) At(column, row) = Cell{ch, attr};
  }
  bool operator==(const Screen&) const = default;
};

}  // namespace ui
