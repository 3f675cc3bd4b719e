// Start-up and reset of the whole toolkit state: screen, windows, slots, keyboard, console.
#pragma once

#include "ui/backend.h"

namespace ui {
// Chooses the backend and starts with a blank screen, no windows, empty slots and no pending key.
void StartToolkit(Backend& backend);
}  // namespace ui
