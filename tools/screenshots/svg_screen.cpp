#include "screenshots/svg_screen.h"

#include <array>
#include <cstdint>

#include "ui/cp437.h"

namespace screenshots {
namespace {

constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// DejaVu Sans Mono's full block reaches 0.94 em above the baseline and 0.25 em below it, and its advance is
// 0.6 em: at 13.45 pixels a block fills the 16 pixel row exactly and the 8 pixel cell to a tenth of a pixel,
// so frames, shades and shadows meet without seams.
constexpr const char* kFont =
    "font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Menlo, Consolas, monospace\" font-size=\"13.45\"";

// The baseline of a row's glyphs below the cell's top, in hundredths of a pixel (0.94 em).
constexpr int kBaselineHundredths = 1264;

// The baseline of glyphs in the row (1-based), as an SVG number.
std::string BaselineOf(int row) {
  const int hundredths = (row - 1) * kCellHeight * 100 + kBaselineHundredths;
  std::string digits = std::to_string(hundredths % 100);
  if (digits.size() < 2) digits.insert(0, "0");
  return std::to_string(hundredths / 100) + "." + digits;
}

int Foreground(std::uint8_t attr) {
  return attr & 15;
}
int Background(std::uint8_t attr) {
  return (attr >> 4) & 7;
}

char32_t GlyphOf(std::uint8_t ch) {
  return ui::cp437::ToUnicode(ch);
}
bool IsBlank(std::uint8_t ch) {
  return GlyphOf(ch) == U' ';
}

// The glyph as XML character data.
void AppendGlyph(std::string& out, char32_t c) {
  switch (c) {
    case U'&':
      out += "&amp;";
      break;
    case U'<':
      out += "&lt;";
      break;
    case U'>':
      out += "&gt;";
      break;
    default:
      ui::cp437::AppendUtf8(out, c);
  }
}

void AppendRect(std::string& out, int x, int y, int width, int height, int color) {
  out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" + PcColor(color) +
         "\"/>\n";
}

// One <text> for the cells first..last (0-based columns) of the row, in the colour.
void AppendText(std::string& out, const ui::Screen& screen, int row, int first, int last, int color) {
  out += "<text y=\"" + BaselineOf(row) + "\" fill=\"" + PcColor(color) + "\" x=\"";
  for (int column = first; column <= last; ++column) {
    if (column > first) out += ' ';
    out += std::to_string(column * kCellWidth);
  }
  out += "\">";
  for (int column = first; column <= last; ++column) AppendGlyph(out, GlyphOf(screen.At(column + 1, row).ch));
  out += "</text>\n";
}

}  // namespace

const char* PcColor(int n) {
  return kPalette[static_cast<std::size_t>(n & 15)];
}

std::string ScreenToSvg(const ui::Screen& screen) {
  const int width = ui::kColumns * kCellWidth;
  const int height = ui::kRows * kCellHeight;
  std::string out;
  out.reserve(32 * 1024);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
         "\">\n";

  out += "<g shape-rendering=\"crispEdges\">\n";
  for (int row = 1; row <= ui::kRows; ++row) {
    int start = 0;
    for (int column = 1; column <= ui::kColumns; ++column) {
      const int color = Background(screen.At(start + 1, row).attr);
      if (column == ui::kColumns || Background(screen.At(column + 1, row).attr) != color) {
        AppendRect(out, start * kCellWidth, (row - 1) * kCellHeight, (column - start) * kCellWidth,
                   kCellHeight, color);
        start = column;
      }
    }
  }
  out += "</g>\n";

  out += std::string("<g ") + kFont + ">\n";
  for (int row = 1; row <= ui::kRows; ++row) {
    int column = 0;
    while (column < ui::kColumns) {
      if (IsBlank(screen.At(column + 1, row).ch)) {
        ++column;
        continue;
      }
      // A run: cells of one foreground, with single blanks between them (of any colour). Two blanks end it,
      // so that no text holds a run of spaces a renderer could collapse: each glyph stands at its own x.
      const int color = Foreground(screen.At(column + 1, row).attr);
      int last = column;
      for (int next = column + 1; next < ui::kColumns; ++next) {
        const ui::Cell& cell = screen.At(next + 1, row);
        if (IsBlank(cell.ch)) {
          if (next > last + 1) break;
          continue;
        }
        if (Foreground(cell.attr) != color) break;
        last = next;
      }
      AppendText(out, screen, row, column, last, color);
      column = last + 1;
    }
  }
  out += "</g>\n";

  const ui::Cursor& cursor = screen.cursor;
  if (cursor.visible && ui::Screen::Inside(cursor.column, cursor.row)) {
    const ui::Cell& cell = screen.At(cursor.column, cursor.row);
    const int x = (cursor.column - 1) * kCellWidth;
    const int y = (cursor.row - 1) * kCellHeight;
    if (cursor.shape == ui::CursorShape::Block) {
      // A block in the cell's foreground, the glyph in its background over it.
      AppendRect(out, x, y, kCellWidth, kCellHeight, Foreground(cell.attr));
      if (!IsBlank(cell.ch)) {
        out += std::string("<text ") + kFont + " x=\"" + std::to_string(x) + "\" y=\"" +
               BaselineOf(cursor.row) + "\" fill=\"" + PcColor(Background(cell.attr)) + "\">";
        AppendGlyph(out, GlyphOf(cell.ch));
        out += "</text>\n";
      }
    } else {
      // The underline: the cell's last two pixel rows, as on a VGA.
      AppendRect(out, x, y + kCellHeight - 2, kCellWidth, 2, Foreground(cell.attr));
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace screenshots
