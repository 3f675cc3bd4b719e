#include "ui/terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "ui/cp437.h"
#include "ui/keyboard.h"

namespace ui::terminal {
namespace {

constexpr unsigned char kEsc = 0x1B;
// What a terminal in bracketed paste mode sends around a paste.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

using namespace scan;

// What the bytes at the front of the buffer are.
struct Step {
  enum Kind : std::uint8_t { Event, Skip, NeedMore } kind;
  std::size_t length = 0;
  InputEvent event{};
};

Step Emit(std::size_t length, InputEvent event) {
  return Step{Step::Event, length, event};
}
Step Skip(std::size_t length) {
  return Step{Step::Skip, length, {}};
}
Step NeedMore() {
  return Step{Step::NeedMore, 0, {}};
}

unsigned char ByteAt(std::string_view in, std::size_t i) {
  return static_cast<unsigned char>(in[i]);
}

// The key of a cursor-key or SS3 final byte (xterm, vt100, rxvt, the Linux console), or nothing.
std::optional<InputEvent> FinalByteKey(unsigned char final) {
  switch (final) {
    case 'A':
      return ScanEvent(kUp);
    case 'B':
      return ScanEvent(kDown);
    case 'C':
      return ScanEvent(kRight);
    case 'D':
      return ScanEvent(kLeft);
    case 'H':
      return ScanEvent(kHome);
    case 'F':
      return ScanEvent(kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return ScanEvent(static_cast<std::uint8_t>(kF1 + (final - 'P')));
    case 'Z':
      return ScanEvent(kShiftTab);
    default:
      return std::nullopt;
  }
}

// The key of a "CSI n ~" sequence (rxvt also ends them with $, ^ or @ for Shift, Ctrl and both).
std::optional<InputEvent> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return ScanEvent(kHome);
    case 2:
      return ScanEvent(kIns);
    case 3:
      return ScanEvent(kDel);
    case 4:
    case 8:
      return ScanEvent(kEnd);
    case 5:
      return ScanEvent(kPgUp);
    case 6:
      return ScanEvent(kPgDn);
    case 23:
      return ScanEvent(kF11);
    case 24:
      return ScanEvent(kF12);
    default:
      break;
  }
  if (n >= 11 && n <= 15) return ScanEvent(static_cast<std::uint8_t>(kF1 + (n - 11)));
  if (n >= 17 && n <= 21) return ScanEvent(static_cast<std::uint8_t>(kF6 + (n - 17)));
  return std::nullopt;
}

// Numbers separated by ';'; an empty one counts as 0. False when anything else is in the text.
bool ParseNumbers(std::string_view text, std::array<int, 4>& numbers, std::size_t& count) {
  count = 0;
  numbers.fill(0);
  if (text.empty()) return true;
  count = 1;
  for (char c : text) {
    if (c == ';') {
      if (count == numbers.size()) return false;
      ++count;
    } else if (c >= '0' && c <= '9') {
      int& n = numbers[count - 1];
      n = std::min(n * 10 + (c - '0'), 100000);
    } else {
      return false;
    }
  }
  return true;
}

// The button bits of an xterm mouse report: a move, a left or right press; wheel, middle button and
// releases give nothing.
std::optional<InputEvent> MouseReport(int bits, bool release, int column, int row) {
  if (column < 1 || row < 1) return std::nullopt;
  if (bits & 64) return std::nullopt;  // wheel
  if (bits & 32) return MouseEvent(column, row, MouseButton::None);
  if (release) return std::nullopt;
  switch (bits & 3) {
    case 0:
      return MouseEvent(column, row, MouseButton::Left);
    case 2:
      return MouseEvent(column, row, MouseButton::Right);
    default:
      return std::nullopt;
  }
}

Step FromOptional(std::size_t length, const std::optional<InputEvent>& event) {
  return event ? Emit(length, *event) : Skip(length);
}

// ESC [ ...: a control sequence.
Step ParseCsi(std::string_view in) {
  if (in.size() < 3) return NeedMore();
  const unsigned char first = ByteAt(in, 2);
  if (first == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (in.size() < 4) return NeedMore();
    const unsigned char c = ByteAt(in, 3);
    if (c >= 'A' && c <= 'E') return Emit(4, ScanEvent(static_cast<std::uint8_t>(kF1 + (c - 'A'))));
    return Skip(c < 0x20 ? 3 : 4);
  }
  if (first == 'M') {  // an X10 mouse report: ESC [ M b x y, each plus 32
    if (in.size() < 6) return NeedMore();
    const int bits = ByteAt(in, 3) - 32;
    return FromOptional(6, MouseReport(bits, (bits & 3) == 3, ByteAt(in, 4) - 32, ByteAt(in, 5) - 32));
  }
  // Parameter bytes, then intermediates, then one final byte.
  std::size_t i = 2;
  while (i < in.size()) {
    const unsigned char c = ByteAt(in, i);
    if (c == '$' && i > 2) break;  // rxvt's Shift form of "CSI n ~"
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x7E) return Skip(i);  // cut off by a control byte: drop what came so far
    ++i;
  }
  if (i == in.size()) return NeedMore();
  const unsigned char final = ByteAt(in, i);
  const std::size_t length = i + 1;
  std::string_view params = in.substr(2, i - 2);
  const bool sgrMouse = !params.empty() && params.front() == '<';
  if (sgrMouse) params.remove_prefix(1);
  std::array<int, 4> numbers{};
  std::size_t count = 0;
  if (!ParseNumbers(params, numbers, count)) return Skip(length);
  if (sgrMouse) {
    if ((final != 'M' && final != 'm') || count != 3) return Skip(length);
    return FromOptional(length, MouseReport(numbers[0], final == 'm', numbers[1], numbers[2]));
  }
  if (final == '~' || final == '$' || final == '^' || final == '@')
    return FromOptional(length, TildeKey(numbers[0]));
  return FromOptional(length, FinalByteKey(final));  // modifiers (CSI 1;5A and the like) are ignored
}

bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

Step ParseEscape(std::string_view in) {
  if (in.size() < 2) return NeedMore();
  const unsigned char c = ByteAt(in, 1);
  if (c == '[') return ParseCsi(in);
  if (c == 'O') {  // SS3: ESC O and one final byte; anything else after ESC O makes it Alt+O
    if (in.size() < 3) return NeedMore();
    const unsigned char final = ByteAt(in, 2);
    if (final >= 0x40 && final <= 0x7E) {
      if (final == 'M') return Emit(3, CharEvent(13));  // keypad Enter
      return FromOptional(3, FinalByteKey(final));
    }
    return Emit(2, ScanEvent(LetterScanCode('O')));
  }
  if (IsLetter(c)) return Emit(2, ScanEvent(LetterScanCode(static_cast<char>(c))));
  return Emit(1, CharEvent(27));  // Esc, then the next byte on its own
}

// A UTF-8 character at the front of the bytes: its length and code point, or that it is broken (a byte not
// to be read as a character: skip it), or that its bytes have not all come yet.
struct Utf8Char {
  enum Kind : std::uint8_t { Valid, Broken, Unfinished } kind;
  std::size_t length = 1;
  char32_t codePoint = 0;
};

Utf8Char ReadUtf8(std::string_view in) {
  const unsigned char lead = ByteAt(in, 0);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return {Utf8Char::Broken};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= in.size()) return {Utf8Char::Unfinished};
    const unsigned char c = ByteAt(in, i);
    if ((c & 0xC0) != 0x80) return {Utf8Char::Broken};
    cp = (cp << 6) | (c & 0x3Fu);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
    return {Utf8Char::Broken, length};
  return {Utf8Char::Valid, length, cp};
}

// The code page 437 byte of a character that is no ASCII, or -1. Bytes below 0x80 come from their own keys:
// the glyph of a control byte (say U+263A) stands for no byte that can be typed.
int NonAsciiByte(char32_t codePoint) {
  const int byte = cp437::FromUnicode(codePoint);
  return byte >= 0x80 ? byte : -1;
}

// A typed UTF-8 character: its code page 437 byte, or Unmapped where the code page has none.
Step ParseUtf8(std::string_view in) {
  const Utf8Char c = ReadUtf8(in);
  if (c.kind == Utf8Char::Unfinished) return NeedMore();
  if (c.kind == Utf8Char::Broken) return Skip(c.length);
  const int byte = NonAsciiByte(c.codePoint);
  if (byte < 0) return Emit(c.length, UnmappedEvent());
  return Emit(c.length, CharEvent(static_cast<std::uint8_t>(byte)));
}

Step ParseOne(std::string_view in) {
  const unsigned char b = ByteAt(in, 0);
  if (b == kEsc) return ParseEscape(in);
  if (b == 3) return Emit(1, BreakEvent());     // Ctrl-C is the terminal's Ctrl-Break
  if (b == 26) return Emit(1, SuspendEvent());  // Ctrl-Z suspends, as in other full-screen programs
  if (b == '\r' || b == '\n') return Emit(1, CharEvent(13));
  if (b == 0x7F || b == 8) return Emit(1, CharEvent(8));
  if (b == 0) return Skip(1);
  if (b < 0x80) return Emit(1, CharEvent(b));  // printable, Tab and the other Ctrl+letter codes
  return ParseUtf8(in);
}

// The front of the buffer when no more bytes came within the delay: ESC alone is the Esc key, ESC and a
// letter Alt+letter; a sequence cut short is dropped, and so is an unfinished UTF-8 lead byte.
Step ParseUnfinished(std::string_view in) {
  if (ByteAt(in, 0) != kEsc) return Skip(1);
  if (in.size() == 1) return Emit(1, CharEvent(27));
  if (in.size() == 2 && IsLetter(ByteAt(in, 1)))
    return Emit(2, ScanEvent(LetterScanCode(static_cast<char>(ByteAt(in, 1)))));
  if (in.size() == 2) return Emit(1, CharEvent(27));
  return Skip(in.size());
}

}  // namespace

std::uint8_t LetterScanCode(char letter) {
  // The PC keyboard's letter keys in the order A..Z.
  static constexpr std::uint8_t kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return kScan[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScan[letter - 'A'];
  return 0;
}

std::size_t KeyDecoder::TakePasted(std::string_view in) {
  const std::size_t end = in.find(kPasteEnd);
  // Up to the end mark, or all but a tail that may be the start of it.
  std::size_t take = end;
  if (end == std::string_view::npos) {
    std::size_t partial = std::min(in.size(), kPasteEnd.size() - 1);
    while (partial > 0 && in.substr(in.size() - partial) != kPasteEnd.substr(0, partial)) --partial;
    take = in.size() - partial;
  }
  const std::string_view body = in.substr(0, take);
  for (std::size_t i = 0; i < body.size();) {
    const auto b = ByteAt(body, i);
    if (b < 0x80) {
      if (b == '\r' || b == '\n')
        pasteLineEnded_ = true;
      else if (b >= 0x20 && b <= 0x7E && !pasteLineEnded_)
        events_.push_back(PasteEvent(b));
      ++i;
      continue;
    }
    const Utf8Char c = ReadUtf8(body.substr(i));
    if (c.kind == Utf8Char::Unfinished) {
      if (end == std::string_view::npos) return i;  // the rest of the character is still to come
      break;                                        // cut short by the end of the paste: dropped
    }
    const int byte = c.kind == Utf8Char::Valid ? NonAsciiByte(c.codePoint) : -1;
    if (byte >= 0 && !pasteLineEnded_) events_.push_back(PasteEvent(static_cast<std::uint8_t>(byte)));
    i += c.length;
  }
  if (end == std::string_view::npos) return take;
  pasting_ = false;
  return take + kPasteEnd.size();
}

void KeyDecoder::Decode(std::int64_t now) {
  std::size_t start = 0;
  const std::string_view all = bytes_;
  while (start < all.size()) {
    const std::string_view in = all.substr(start);
    if (pasting_) {
      const std::size_t taken = TakePasted(in);
      start += taken;
      if (pasting_) break;  // the rest of the paste is still to come
      continue;
    }
    if (in.starts_with(kPasteStart)) {
      pasting_ = true;
      pasteLineEnded_ = false;
      start += kPasteStart.size();
      continue;
    }
    Step step = ParseOne(in);
    if (step.kind == Step::NeedMore) {
      if (now - lastArrival_ < kEscapeDelayMs) break;
      step = ParseUnfinished(in);
    }
    if (step.kind == Step::Event) {
      events_.push_back(step.event);
      if (step.event.type == InputEvent::Type::Break) ++breaks_;
    }
    start += step.length;
  }
  bytes_.erase(0, start);
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t now) {
  Decode(now);  // what waited before these bytes came is decided first
  bytes_.append(bytes);
  lastArrival_ = now;
  Decode(now);
}

std::optional<InputEvent> KeyDecoder::Next(std::int64_t now) {
  Decode(now);
  if (events_.empty()) return std::nullopt;
  InputEvent e = events_.front();
  events_.pop_front();
  if (e.type == InputEvent::Type::Break) --breaks_;
  return e;
}

int KeyDecoder::WaitLimit(std::int64_t now) const {
  if (!events_.empty()) return 0;
  if (bytes_.empty() || pasting_) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(kEscapeDelayMs - (now - lastArrival_), 0, kEscapeDelayMs));
}

bool KeyDecoder::BreakWaiting(std::int64_t now) {
  if (!bytes_.empty()) Decode(now);
  return breaks_ > 0;
}

void KeyDecoder::Clear() {
  bytes_.clear();
  events_.clear();
  breaks_ = 0;
  pasting_ = false;
}

}  // namespace ui::terminal
