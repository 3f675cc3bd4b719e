// Terminal input bytes to DOS key events. Pure: no terminal, no clock of its own (time comes in as
// milliseconds from any fixed start), so every case can be tested from byte strings.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ui/backend.h"

namespace ui::terminal {

// The PC scan code of a letter key (Alt+letter sends it), or 0 for a byte that is not a letter.
std::uint8_t LetterScanCode(char letter);

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of an escape sequence before it counts as the Esc key.
  static constexpr std::int64_t kEscapeDelayMs = 25;

  // Bytes that arrived together at the time now.
  void Feed(std::string_view bytes, std::int64_t now);

  // The next event complete at the time now, if any. Mouse positions are the terminal's own (1-based).
  std::optional<InputEvent> Next(std::int64_t now);

  // How long a reader may block waiting for more bytes before asking Next again: -1 for as long as it
  // likes, otherwise the milliseconds left until an unfinished sequence is decided.
  int WaitLimit(std::int64_t now) const;

  // True if a Ctrl-C is among the events and bytes waiting (one inside a paste is pasted text, and dropped).
  // A count kept as events come and go: the waiting keys are not looked at.
  bool BreakWaiting(std::int64_t now);

  // Forgets every waiting byte and event.
  void Clear();

 private:
  void Decode(std::int64_t now);

  // The bytes of a bracketed paste (between ESC [ 200 ~ and ESC [ 201 ~): its printable characters up to
  // its first line break as Paste events, the rest dropped. Printable are ASCII 32 to 126 and the UTF-8
  // characters that code page 437 has (as that byte); a character it lacks is dropped. Returns the bytes
  // used: a character whose bytes have not all come is left for the next read.
  std::size_t TakePasted(std::string_view in);

  std::string bytes_;  // not yet decoded: the start of a sequence still arriving
  std::int64_t lastArrival_ = 0;
  std::deque<InputEvent> events_;
  std::size_t breaks_ = 0;       // Break events among them
  bool pasting_ = false;         // inside a bracketed paste
  bool pasteLineEnded_ = false;  // its first line break has come
};

}  // namespace ui::terminal
