// The DOS keyboard: a key with a character gives its code; a key without one gives 0 and leaves its scan code
// pending, so the next key read of any kind returns that code as a key of its own.
#pragma once

#include <cstdint>

#include "ui/backend.h"

namespace ui {

// DOS scan codes of the keys without a character.
namespace scan {
constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                       kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF6 = 64, kF10 = 68, kF11 = 133,
                       kF12 = 134, kShiftTab = 15, kAltD = 32;
}  // namespace scan

namespace key {
constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEsc = 27, kSpace = 32;
}

// A toolkit read: a key code under the pending rule, a mouse event when mouse is true and one arrives, or a
// pasted character when paste is true (else pasted characters are dropped).
struct ToolkitInput {
  bool isMouse = false;
  std::uint8_t code = 0;
  int column = 0;
  int row = 0;
  MouseButton button = MouseButton::None;
  bool pasted = false;
};
ToolkitInput ReadToolkitInput(bool mouse, bool paste = false);

// A key code under the pending rule; mouse events are skipped.
std::uint8_t ReadKeyCode();

// Forgets a pending scan code (a fresh keyboard, as at start).
void ResetKeyboard();

// Ctrl-Break: noticed at key reads and console writes; ends the program.
void CheckBreak();

}  // namespace ui

// Waits for one key without echo, unless a code is pending; the program never examines the result.
std::uint8_t WaitForKey();
