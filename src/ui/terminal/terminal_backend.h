// The real terminal, described by its terminfo entry (ncursesw): the only code that talks to the terminal.
#pragma once

#include <memory>
#include <string>

#include "ui/backend.h"

namespace ui {

// Opens the terminal (alternate screen, raw keys, mouse). When standard input or output is not a terminal or
// the terminal type cannot be used, returns nullptr with a one-line reason in error.
//
// What the terminal shows:
// - the 80x25 model centred in a larger terminal, the rest blank; a smaller one gets a notice of its size
//   until it is made large enough (Ctrl-C still ends the program);
// - PC colour n as ANSI colour [0,4,2,6,1,5,3,7][n % 8], bright for 8-15: the terminal's bright colours where
//   it has 16 or more, bold where it has 8; a terminal without colours is a monochrome display (bright is
//   bold, a coloured background is reverse video);
// - each byte as its code page 437 glyph: Unicode where the locale is UTF-8, otherwise the terminal's
//   line-drawing set and plain ASCII look-alikes.
// Every way out (Shutdown, SIGTERM and SIGHUP, which exit with 128 + the signal) hands the terminal back: its
// modes, the cursor, the user's screen; a terminal without an alternate screen is left blank with the cursor
// at the top. SIGTSTP hands it back while the program is stopped and SIGCONT shows the screen again.
std::unique_ptr<Backend> OpenTerminalBackend(std::string& error);

}  // namespace ui
