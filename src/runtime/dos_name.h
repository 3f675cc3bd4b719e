// The names DOS can give a file: the batch file's name is checked before anything is written.
#pragma once

#include <string>
#include <string_view>

namespace rt {

struct BatchFileName {
  enum class Verdict {
    Usable,   // path is the file to write
    Empty,    // the name part is empty ("", "~/", "sub/"): the empty name it is
    Refused,  // reason says why DOS cannot use the name
  };
  Verdict verdict = Verdict::Empty;
  // The typed text with ".BAT" joined to it; a typed ".BAT" (any case) is the extension, kept as typed.
  std::string path;
  // Why DOS cannot use the name, for row 25 ("CON is a DOS device"): under 78 characters.
  std::string reason;
};

// Checks the name part of a typed batch file name (what follows the last "/" or "\"): 1 to 8 characters
// from the letters A to Z (either case), the digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~; no blank, no dot
// (but that of a typed ".BAT"), no other byte (code page 437 letters included), and not a DOS device (CON,
// PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CLOCK$, in any case: DOS takes the device whatever the
// extension). The directory part is left as typed.
BatchFileName CheckBatchFileName(std::string_view typed);

}  // namespace rt
