// The pictures of the program's screens for the documentation: the real program run on a headless backend
// with scripted keys and a stopped clock, each picture the screen shown while the program waits for a key.
#pragma once

#include <string>
#include <vector>

#include "ui/screen.h"

namespace screenshots {

struct Shot {
  std::string name;  // the file name without ".svg"
  ui::Screen screen;
};

// Runs the program in a temporary directory that holds a copy of the help file (a TAVRIN!.DOC) and returns
// the shots, always the same ones in the same order: title, color-chooser, composer, main-menu, help.
// Throws std::runtime_error when the help file cannot be copied or a screen was not reached.
std::vector<Shot> TakeShots(const std::string& helpFile);

}  // namespace screenshots
