// The PC's colour numbers against ANSI's.
#pragma once

#include <array>

namespace ui {

// The ANSI colour of each PC colour 0-7. The order only swaps blue with red and cyan with brown, so the same
// table also takes an ANSI colour back to its PC colour.
inline constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int AnsiColour(int pcColour) {
  return kPcToAnsi[static_cast<std::size_t>(pcColour & 7)];
}
constexpr int PcColour(int ansiColour) {
  return kPcToAnsi[static_cast<std::size_t>(ansiColour & 7)];
}

}  // namespace ui
