/*
 * Installs a backend and resets the toolkit's shared state.
 */
#include "ui/toolkit.h"

#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace ui {

void StartToolkit(Backend& backend) {
  SetBackend(&backend);
  // Replaces the cells and the cursor together.
  TheScreen() = Screen{};
  ResetWindows();
  ResetKeyboard();
  ResetConsole();
}

}  // namespace ui
