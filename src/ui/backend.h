// The one interface with two implementations: the terminal for the program, a headless one for tests.
// Chosen once at start and handed to the toolkit; nothing above src/ui knows which one runs.
#pragma once

#include <cstdint>

#include "ui/screen.h"

namespace ui {

enum class MouseButton : std::uint8_t { None, Left, Right };

// One input event, already decoded into DOS terms.
struct InputEvent {
  enum class Type : std::uint8_t {
    Char,      // a key with a character: code
    Extended,  // a key without one: scan (DOS scan code)
    Mouse,     // pointer at column/row (1-based screen positions), button pressed or None for a move
    Break,     // Ctrl-Break (Ctrl-C on a terminal)
    Paste,     // a printable character the terminal marked as pasted: code (only input fields take it)
    Suspend,   // Ctrl-Z: the terminal's suspend key (the terminal backend acts on it itself)
    Unmapped,  // a typed character that code page 437 has no byte for (an input field refuses it)
  };
  Type type = Type::Char;
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  int column = 0;
  int row = 0;
  MouseButton button = MouseButton::None;
};

inline InputEvent CharEvent(std::uint8_t code) {
  InputEvent e;
  e.type = InputEvent::Type::Char;
  e.code = code;
  return e;
}
inline InputEvent ScanEvent(std::uint8_t scan) {
  InputEvent e;
  e.type = InputEvent::Type::Extended;
  e.scan = scan;
  return e;
}
inline InputEvent MouseEvent(int column, int row, MouseButton button) {
  InputEvent e;
  e.type = InputEvent::Type::Mouse;
  e.column = column;
  e.row = row;
  e.button = button;
  return e;
}
inline InputEvent BreakEvent() {
  InputEvent e;
  e.type = InputEvent::Type::Break;
  return e;
}
inline InputEvent PasteEvent(std::uint8_t code) {
  InputEvent e;
  e.type = InputEvent::Type::Paste;
  e.code = code;
  return e;
}
inline InputEvent SuspendEvent() {
  InputEvent e;
  e.type = InputEvent::Type::Suspend;
  return e;
}
inline InputEvent UnmappedEvent() {
  InputEvent e;
  e.type = InputEvent::Type::Unmapped;
  return e;
}

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the model; only what changed since the last presentation needs to be sent.
  virtual void Present(const Screen& screen) = 0;
  // Blocks until the next event.
  virtual InputEvent NextEvent() = 0;
  // True if a Ctrl-Break is waiting (checked at console writes without blocking).
  virtual bool BreakPending() = 0;
  // Drops every waiting key.
  virtual void DiscardInput() = 0;
  virtual void Beep(int hertz, int milliseconds) = 0;
  // A display without colours: menus and fields take their monochrome defaults.
  virtual bool IsMonochrome() const = 0;
  // Hands the terminal back in its normal state. Safe to call more than once.
  virtual void Shutdown() = 0;
};

}  // namespace ui
