// A screen of the cell model as an SVG picture: 80x25 cells of 8x16 pixels (the VGA's 640x400 text mode
// with 8-dot characters), each cell its glyph in a monospace font on its background, in the sixteen colours
// of the PC.
#pragma once

#include <string>

#include "ui/screen.h"

namespace screenshots {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The PC's colour n (0-15) as "#RRGGBB".
const char* PcColor(int n);

// The picture. The same screen gives the same bytes: one <rect> per run of equal background on a row, one
// <text> per run of equal foreground (a single blank goes with any, two end a run), every glyph at its own
// x, and the cursor where it is visible. The background's high bit is blink and is not shown: background & 7.
std::string ScreenToSvg(const ui::Screen& screen);

}  // namespace screenshots
