// Console output at the visible cursor, drawing on the same screen model as the toolkit.
#pragma once

#include <string_view>

namespace ui {
// Back to the console's start state: light grey on black.
void ResetConsole();
}  // namespace ui

void PlaceCursor(int column, int row);
// Foreground 0 to 15, background 0 to 7.
void SetTextColors(int foreground, int background);
// Sounds the speaker (the terminal's bell).
void Beep(int hertz, int milliseconds);
// Writes byte by byte: LF down, CR to column 1, BS left (not past column 1, no erase), BEL beeps; every other
// byte is shown as its glyph. Wraps after column 80 and scrolls the screen up from row 25.
void WriteAtCursor(std::string_view text);
