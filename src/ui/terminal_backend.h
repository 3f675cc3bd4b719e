// The real terminal, through ncursesw: the only code that talks to the terminal.
#pragma once

#include <memory>
#include <string>

#include "ui/backend.h"

namespace ui {

// Opens the terminal (alternate screen, raw keys, mouse). When standard input or output is not a terminal or
// the terminal type cannot be used, returns nullptr with a one-line reason in error.
std::unique_ptr<Backend> OpenTerminalBackend(std::string& error);

}  // namespace ui
