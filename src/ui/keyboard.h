// The DOS keyboard's codes: the scan codes of the keys without a character, and the codes of the keys the
// widgets act on (the reads are the toolkit's, ui/toolkit.h, each handing out one event per key).
#pragma once

#include <cstdint>

namespace ui {

// DOS scan codes of the keys without a character.
namespace scan {
constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                       kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF3 = 61, kF6 = 64, kF10 = 68, kF11 = 133,
                       kF12 = 134, kShiftTab = 15, kAltD = 32;
}  // namespace scan

namespace key {
constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEsc = 27, kSpace = 32;
}

// What a key read hands out besides keys: mouse actions (menus), and pasted characters and typed characters
// that code page 437 lacks (input fields, which refuse the latter with their beep). A read that does not take
// them passes them over.
struct EventFilter {
  bool mouse = false;
  bool paste = false;
  bool unmapped = false;
};
inline constexpr EventFilter kKeysOnly{};
inline constexpr EventFilter kKeysAndMouse{true, false, false};
inline constexpr EventFilter kFieldInput{false, true, true};

}  // namespace ui
