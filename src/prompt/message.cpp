/*
 * Escapes in a single pass over the typed text, so an inserted $ is not doubled: a>$ becomes
 * a$G$$.
 */
#include "prompt/message.h"

std::string BatchSafeMessage(std::string_view message) {
  std::string safe;
  // No character becomes more than two.
  safe.reserve(2 * message.size());
  for (char ch : message) {
    switch (ch) {
      case '>':
        safe += "$G";
        break;
      case '<':
        safe += "$L";
        break;
      case '|':
        safe += "$B";
        break;
      case '%':
        safe += "%%";
        break;
      case '$':
        safe += "$$";
        break;
      default:
        safe += ch;
    }
  }
  return safe;
}
