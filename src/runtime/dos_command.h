// How DOS reads a command line.
#pragma once

namespace rt {

// What separates a command from its text: DOS skips these after the command name (a blank, a tab, a comma,
// a semicolon, an equals sign, a control byte).
inline bool IsCommandSeparator(unsigned char ch) {
  return ch == ' ' || ch == '\t' || ch == ',' || ch == ';' || ch == '=' || ch < 0x20 || ch == 0x7F;
}

}  // namespace rt
