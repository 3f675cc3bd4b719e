#include "ui/terminal_backend.h"

namespace ui {
// Not built yet.
std::unique_ptr<Backend> OpenTerminalBackend(std::string& error) {
  error = "no terminal backend yet";
  return nullptr;
}
}  // namespace ui
