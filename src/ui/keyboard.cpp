#include "ui/keyboard.h"

#include "runtime/halt.h"
#include "ui/screen.h"

namespace ui {
namespace {
int pendingScan = -1;  // the second code of a key without a character, or -1

[[noreturn]] void Break() {
  CurrentBackend().DiscardInput();
  pendingScan = -1;
  rt::CtrlBreak();
}
}  // namespace

void ResetKeyboard() {
  pendingScan = -1;
}

void CheckBreak() {
  if (HasBackend() && CurrentBackend().BreakPending()) Break();
}

ToolkitInput ReadToolkitInput(bool mouse, bool paste) {
  if (pendingScan >= 0) {
    ToolkitInput in;
    in.code = static_cast<std::uint8_t>(pendingScan);
    pendingScan = -1;
    return in;
  }
  Present();
  for (;;) {
    const InputEvent event = CurrentBackend().NextEvent();
    switch (event.type) {
      case InputEvent::Type::Break:
        Break();
      case InputEvent::Type::Char:
        return ToolkitInput{false, event.code, 0, 0, MouseButton::None};
      case InputEvent::Type::Extended:
        pendingScan = event.scan;
        return ToolkitInput{false, 0, 0, 0, MouseButton::None};
      case InputEvent::Type::Mouse:
        if (mouse) return ToolkitInput{true, 0, event.column, event.row, event.button};
        break;
      case InputEvent::Type::Paste:
        // Only what can be typed into a field (32 to 126): a pasted letter beyond ASCII is dropped here.
        if (paste && event.code < 0x80) return ToolkitInput{false, event.code, 0, 0, MouseButton::None, true};
        break;
      case InputEvent::Type::Suspend:
      case InputEvent::Type::Unmapped:
        break;
    }
  }
}

std::uint8_t ReadKeyCode() {
  return ReadToolkitInput(false).code;
}

}  // namespace ui

std::uint8_t WaitForKey() {
  return ui::ReadKeyCode();
}
