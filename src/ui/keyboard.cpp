// The toolkit's keyboard: key reads and Ctrl-Break.
#include "ui/keyboard.h"

#include "runtime/halt.h"
#include "ui/toolkit.h"

namespace ui {

void Toolkit::Break() {
  backend_.DiscardInput();
  pendingScan_ = -1;
  rt::CtrlBreak();
}

void Toolkit::CheckBreak() {
  if (backend_.BreakPending()) Break();
}

Toolkit::Input Toolkit::ReadInput(bool mouse, bool paste) {
  if (pendingScan_ >= 0) {
    Input in;
    in.code = static_cast<std::uint8_t>(pendingScan_);
    pendingScan_ = -1;
    return in;
  }
  Present();
  for (;;) {
    const InputEvent event = backend_.NextEvent();
    switch (event.type) {
      case InputEvent::Type::Break:
        Break();
      case InputEvent::Type::Char:
        return Input{false, event.code, 0, 0, MouseButton::None};
      case InputEvent::Type::Extended:
        pendingScan_ = event.scan;
        return Input{false, 0, 0, 0, MouseButton::None};
      case InputEvent::Type::Mouse:
        if (mouse) return Input{true, 0, event.column, event.row, event.button};
        break;
      case InputEvent::Type::Paste:
        if (paste) return Input{false, event.code, 0, 0, MouseButton::None, true};
        break;
      case InputEvent::Type::Suspend:
        break;
    }
  }
}

}  // namespace ui
