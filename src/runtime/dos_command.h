// How DOS reads a command line.
#pragma once

#include <cstddef>

namespace rt {

// MS-DOS (3.1 to 6.22) reads this many bytes of a batch file line and drops the rest; FreeDOS's shell reads
// the line whole.
constexpr std::size_t kMsDosBatchLineBytes = 127;

// What separates a command from its text: DOS skips these after the command name (a blank, a tab, a comma,
// a semicolon, an equals sign, a control byte).
inline bool IsCommandSeparator(unsigned char ch) {
  return ch == ' ' || ch == '\t' || ch == ',' || ch == ';' || ch == '=' || ch < 0x20 || ch == 0x7F;
}

}  // namespace rt
