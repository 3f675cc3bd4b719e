// The toolkit's limits for framed windows on a stack and whole-screen copies in numbered slots (the
// routines are the toolkit's, ui/toolkit.h).
#pragma once

namespace ui {

constexpr int kMaxWindows = 10;
constexpr int kScreenSlots = 10;

}  // namespace ui
