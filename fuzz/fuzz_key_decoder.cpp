// The key decoder on any byte string, arriving in chunks at times the input chooses: no crash, every event
// well formed (a pasted character printable), a Ctrl-Break only from a Ctrl-C byte, everything decided once
// the escape delay has passed, and the same events whether a chunk comes at once or byte by byte.
//
// Input: records of a header byte (chunk length in the low 4 bits, plus 0..15 x 4 ms delay since the last
// chunk in the high 4 bits) and the chunk's bytes; a chunk of no bytes is only the time passing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ui/terminal/key_decoder.h"

namespace {

using ui::InputEvent;

bool KnownScan(std::uint8_t scan) {
  // Alt+letter (the letter keys' scan codes), Shift+Tab, F1..F10, the cursor block, F11 and F12.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (scan == ui::terminal::LetterScanCode(letter)) return true;
  return scan == 15 || (scan >= 59 && scan <= 68) || scan == 71 || scan == 72 || scan == 73 || scan == 75 ||
         scan == 77 || (scan >= 79 && scan <= 83) || scan == 133 || scan == 134;
}

void CheckWellFormed(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::Char:
      // NUL is dropped, Ctrl-C is a break, LF is Enter, Ctrl-Z suspends and DEL is Backspace.
      if (e.code == 0 || e.code == 3 || e.code == 10 || e.code == 26 || e.code == 0x7F) std::abort();
      break;
    case InputEvent::Type::Paste:
      // Only the printable characters of a paste: ASCII, or a code page 437 byte that has a glyph of its own.
      if (e.code < 0x20 || e.code == 0x7F || e.code == 0xFF) std::abort();
      break;
    case InputEvent::Type::Suspend:
    case InputEvent::Type::Unmapped:
      break;
    case InputEvent::Type::Extended:
      if (!KnownScan(e.scan)) std::abort();
      break;
    case InputEvent::Type::Mouse:
      if (e.column < 1 || e.row < 1 || e.column > 100000 || e.row > 100000) std::abort();
      if (e.button != ui::MouseButton::None && e.button != ui::MouseButton::Left &&
          e.button != ui::MouseButton::Right)
        std::abort();
      break;
    case InputEvent::Type::Break:
      break;
    default:
      std::abort();
  }
}

bool Same(const InputEvent& a, const InputEvent& b) {
  return a.type == b.type && a.code == b.code && a.scan == b.scan && a.column == b.column && a.row == b.row &&
         a.button == b.button;
}

// Takes every event complete at the time.
void Drain(ui::terminal::KeyDecoder& decoder, std::int64_t now, std::vector<InputEvent>& out) {
  while (auto e = decoder.Next(now)) out.push_back(*e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::terminal::KeyDecoder whole;   // each chunk fed at once
  ui::terminal::KeyDecoder single;  // each chunk fed a byte at a time
  std::vector<InputEvent> wholeEvents;
  std::vector<InputEvent> singleEvents;
  std::size_t ctrlC = 0;
  std::size_t bytes = 0;
  std::int64_t now = 0;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t header = data[at++];
    now += 4 * (header >> 4);
    const std::size_t length = std::min<std::size_t>(header & 15, size - at);
    const std::string_view chunk(reinterpret_cast<const char*>(data + at), length);
    at += length;
    bytes += length;
    for (char c : chunk) ctrlC += c == 3;

    // What a reader sees: a break is reported waiting exactly when one is among the events ready now.
    // A record without bytes is a reader that woke up without input and asks again.
    if (!chunk.empty()) whole.Feed(chunk, now);
    const bool breakWaiting = whole.BreakWaiting(now);
    const std::size_t before = wholeEvents.size();
    Drain(whole, now, wholeEvents);
    bool breakSeen = false;
    for (std::size_t i = before; i < wholeEvents.size(); ++i)
      breakSeen = breakSeen || wholeEvents[i].type == InputEvent::Type::Break;
    if (breakWaiting != breakSeen) std::abort();
    if (whole.WaitLimit(now) < -1 || whole.WaitLimit(now) > ui::terminal::KeyDecoder::kEscapeDelayMs)
      std::abort();

    for (char c : chunk) single.Feed(std::string_view(&c, 1), now);
    Drain(single, now, singleEvents);
  }
  // Once the delay has passed, nothing is left undecided.
  now += ui::terminal::KeyDecoder::kEscapeDelayMs;
  Drain(whole, now, wholeEvents);
  Drain(single, now, singleEvents);
  if (whole.WaitLimit(now) != -1 || single.WaitLimit(now) != -1) std::abort();

  if (wholeEvents.size() > bytes) std::abort();
  std::size_t breaks = 0;
  for (const InputEvent& e : wholeEvents) {
    CheckWellFormed(e);
    breaks += e.type == InputEvent::Type::Break;
  }
  // (a Ctrl-C byte inside a mouse report is one of its coordinates, not a key)
  if (breaks > ctrlC) std::abort();
  if (wholeEvents.size() != singleEvents.size()) std::abort();
  for (std::size_t i = 0; i < wholeEvents.size(); ++i)
    if (!Same(wholeEvents[i], singleEvents[i])) std::abort();
  return 0;
}
