// Test helpers: keys written as short scripts, a screen full of distinct cells, whole-screen comparison.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/headless_backend.h"
#include "ui/screen.h"

namespace checks {

// Scripts keys: plain characters are character keys; {Name} is a named key: Enter, Esc, BS, Tab, Up, Down,
// Left, Right, Home, End, PgUp, PgDn, Ins, Del, AltD, F1..F10, Break, and Unmapped (a typed character that
// code page 437 lacks); {#n} is the character code n and {@n} the key without a character whose scan code is
// n; {Mc,r}, {Lc,r} and {Rc,r} are the mouse moved to column c, row r without a button, with the left button
// and with the right button.
void Press(ui::HeadlessBackend& keys, std::string_view script);

// An event written short: "c13" a character code, "x72" a scan code, "m10,5L" a mouse event (L, R or - for a
// move), "break", "p72" a pasted character, "suspend", "u" a character code page 437 lacks.
std::string EventText(const ui::InputEvent& event);

// Gives every cell of the screen model its own character and colours, and puts the cursor at an unusual
// place and shape, so a misplaced or missing cell shows in a comparison.
void FillPattern(ui::Screen& screen);

// The two screens are equal cell for cell, cursor included.
::testing::AssertionResult SameScreen(const ui::Screen& got, const ui::Screen& want);

}  // namespace checks

namespace ui {
// Readable cells and cursors in gtest messages.
void PrintTo(const Cell& cell, std::ostream* out);
void PrintTo(const Cursor& cursor, std::ostream* out);
}  // namespace ui
