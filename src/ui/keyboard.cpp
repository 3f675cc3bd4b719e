// The toolkit's keyboard: key reads and Ctrl-Break.
#include "ui/keyboard.h"

#include "runtime/halt.h"
#include "ui/toolkit.h"

namespace ui {

void Toolkit::Break() {
  // Waiting input goes first, so that keys typed before the break are not read by whatever runs
  // after it.
  backend_.DiscardInput();
  rt::CtrlBreak();
}

void Toolkit::CheckBreak() {
  if (backend_.BreakPending()) Break();
}

InputEvent Toolkit::ReadEvent(EventFilter wanted) {
  // Shows what has been drawn so far before the read blocks.
  Present();
  for (;;) {
    const InputEvent event = backend_.NextEvent();
    switch (event.type) {
      case InputEvent::Type::Break:
        Break();
      case InputEvent::Type::Char:
      case InputEvent::Type::Extended:
        return event;
      case InputEvent::Type::Mouse:
        if (wanted.mouse) return event;
        // Leaves only the switch, so an unwanted event is dropped and the loop reads the next one.
        break;
      case InputEvent::Type::Paste:
        if (wanted.paste) return event;
        break;
      case InputEvent::Type::Unmapped:
        if (wanted.unmapped) return event;
        break;
      case InputEvent::Type::Suspend:
        break;
    }
  }
}

}  // namespace ui
