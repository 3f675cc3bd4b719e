// The screen writer against a terminal emulator: for random screens on random terminal types, the bytes
// for each change, fed to libvterm after the first screen drawn in full, show exactly the next screen: every
// cell's glyph and colours as the looks give them, and the cursor. The literal tables in
// screen_writer_test.cpp show what the bytes are; this shows that they are right for any change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "e2e/pty_session.h"
#include "terminal_types.h"
#include "ui/terminal/looks.h"
#include "ui/terminal/screen_writer.h"

namespace {

using e2e::TermCell;
using ui::Cell;
using ui::Screen;
using ui::terminal::Looks;
using ui::terminal::ScreenWriter;

constexpr std::uint32_t kSeed = 20;  // case n is drawn from seed kSeed + n
constexpr int kCases = 1000;
constexpr int kChanges = 3;  // screens after the first in each case

// The VT100 line-drawing set from '`' to '~' as libvterm shows it, but for y and z, which libvterm 0.3
// shows as U+2A7D and U+2A7E where xterm (and the program's table) has U+2264 and U+2265.
constexpr char32_t kLineDrawingSet[] =
    U"\u25C6\u2592\u2409\u240C\u240D\u240A\u00B0\u00B1\u2424\u240B\u2518\u2510"
    U"\u250C\u2514\u253C\u23BA\u23BB\u2500\u23BC\u23BD\u251C\u2524\u2534\u252C"
    U"\u2502\u2264\u2265\u03C0\u2260\u00A3\u00B7";

char32_t FromLibvterm(char32_t glyph) {
  return glyph == 0x2A7D ? 0x2264 : glyph == 0x2A7E ? 0x2265 : glyph;
}

// The bytes with each DEC private mode sequence of several modes ("\033[?12;25h", xterm's cvvis) split into
// one a mode: libvterm 0.3 sets only the first of them, where xterm sets them all.
std::string OneModeASequence(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i + 3;
    if (bytes.substr(i, 3) == "\033[?") {
      while (end < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
        ++end;
    }
    if (end == i + 3 || end == bytes.size() || (bytes[end] != 'h' && bytes[end] != 'l')) {
      out += bytes[i++];
      continue;
    }
    const std::string_view modes = bytes.substr(i + 3, end - i - 3);
    for (std::size_t from = 0; from <= modes.size();) {
      const std::size_t semicolon = std::min(modes.find(';', from), modes.size());
      out += "\033[?";
      out += modes.substr(from, semicolon - from);
      out += bytes[end];
      from = semicolon + 1;
    }
    i = end + 1;
  }
  return out;
}

// What a terminal shows for a shape's bytes: a character of the line-drawing set, or one UTF-8 character.
char32_t Shown(const ui::terminal::Shape& shape) {
  const auto b = [&](int i) { return static_cast<unsigned char>(shape.bytes[i]); };
  if (shape.acs) return b(0) >= '`' && b(0) <= '~' ? kLineDrawingSet[b(0) - '`'] : b(0);
  switch (shape.length) {
    case 1:
      return b(0);
    case 2:
      return (char32_t{b(0)} & 0x1F) << 6 | (b(1) & 0x3F);
    default:
      return (char32_t{b(0)} & 0x0F) << 12 | (char32_t{b(1)} & 0x3F) << 6 | (b(2) & 0x3F);
  }
}

// One model cell as the terminal type must show it.
TermCell Expected(const Cell& cell, const Looks& looks, const ui::terminal::Capabilities& caps) {
  const ui::terminal::Look& look = looks.Of(cell.attr);
  TermCell t;
  t.glyph = Shown(looks.ShapeOf(cell.ch));
  t.fg = look.fg;
  t.bg = look.bg;
  t.bold = look.bold;
  t.blink = look.blink && !caps.blink.empty();
  t.reverse = look.reverse;
  return t;
}

// Screens with runs of equal cells (so that repeats and erases have work), the glyphs of the program's
// screens more often than the others, a few colours more often than the rest (so that cells skipped between
// changes are often in the colours of the cell before them), and a cursor anywhere, of either shape, shown or
// not.
class ScreenMaker {
 public:
  explicit ScreenMaker(std::uint32_t seed) : rng_(seed) {
    for (std::uint8_t& a : palette_) a = static_cast<std::uint8_t>(Below(256));
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool OneIn(int n) { return Below(n) == 0; }

  std::uint8_t AnyAttr() {
    static constexpr std::uint8_t kAttrs[] = {0x07, 0x17, 0x1F, 0x4F, 0x70, 0x08, 0x0F, 0x9F, 0x1E, 0x47};
    switch (Below(5)) {
      case 0:
        return kAttrs[Below(std::size(kAttrs))];
      case 1:
        return static_cast<std::uint8_t>(Below(256));
      default:
        return palette_[Below(kPaletteSize)];
    }
  }

  Cell AnyCell() {
    static constexpr std::uint8_t kGlyphs[] = {' ',  ' ',  ' ',  0xB0, 0xB1, 0xB1, 0xB2, 0xDB, 0xC4, 0xCD,
                                               0xB3, 0xBA, 0xDA, 0xC9, 0xBF, 0xFA, 0x10, 0x11, 0xF3, 0x00};
    const int kind = Below(4);
    const std::uint8_t ch = kind == 0   ? kGlyphs[Below(std::size(kGlyphs))]
                            : kind == 1 ? static_cast<std::uint8_t>('a' + Below(26))
                                        : static_cast<std::uint8_t>(Below(256));
    return Cell{ch, AnyAttr()};
  }

  // From column on row: length cells of one kind, or a run of text in one colour; sparse: only every
  // cell or two of it, the others left as they are.
  void Run(Screen& s, int column, int row, int length, bool sparse = false) {
    const bool text = OneIn(3);
    Cell cell = AnyCell();
    for (int i = 0; i < length && column + i <= ui::kColumns; ++i) {
      if (text) cell.ch = static_cast<std::uint8_t>(' ' + Below(95));
      if (!sparse || OneIn(2)) s.At(column + i, row) = cell;
    }
  }

  // Anywhere, or on the row of the last change.
  void Cursor(Screen& s) {
    s.cursor.column = 1 + Below(ui::kColumns);
    s.cursor.row = OneIn(2) ? lastRow_ : 1 + Below(ui::kRows);
    s.cursor.shape = OneIn(3) ? ui::CursorShape::Block : ui::CursorShape::Underline;
    s.cursor.visible = !OneIn(3);
  }

  Screen Fresh() {
    Screen s;
    for (int row = 1; row <= ui::kRows; ++row)
      for (int column = 1; column <= ui::kColumns;) {
        const int length = OneIn(4) ? 1 + Below(80) : 1 + Below(6);
        Run(s, column, row, length);
        column += length;
      }
    Cursor(s);
    return s;
  }

  // The last screen with a few things changed: runs, sparse runs, single cells, whole boxes, the cursor; now
  // and then a new screen altogether or none changed at all.
  Screen Changed(const Screen& last) {
    if (OneIn(8)) return Fresh();
    Screen s = last;
    for (int n = OneIn(10) ? 0 : 1 + Below(8); n > 0; --n) {
      const int column = 1 + Below(ui::kColumns);
      const int row = lastRow_ = 1 + Below(ui::kRows);
      switch (Below(4)) {
        case 0:
          s.At(column, row) = AnyCell();
          break;
        case 1:
          Run(s, column, row, 1 + Below(ui::kColumns));
          break;
        case 2:
          Run(s, column, row, 2 + Below(ui::kColumns), true);
          break;
        default:
          for (int r = row; r <= std::min(ui::kRows, row + Below(10)); ++r) Run(s, column, r, 2 + Below(40));
      }
    }
    if (!OneIn(3)) Cursor(s);
    return s;
  }

 private:
  std::mt19937 rng_;
  static constexpr int kPaletteSize = 4;
  std::uint8_t palette_[kPaletteSize];
  int lastRow_ = 1;
};

// The differences between what libvterm shows and what it must (the model centred in the terminal, blanks
// around it, the cursor where the model has it when it is shown); empty when there are none.
std::string Differences(const e2e::Emulated& shown, const Screen& model, const ScreenWriter& writer) {
  const ui::terminal::Capabilities& caps = writer.Caps();
  std::string out;
  int count = 0;
  for (int y = 0; y < writer.Lines(); ++y)
    for (int x = 0; x < writer.Columns(); ++x) {
      const int column = x - writer.OriginColumn() + 1;
      const int row = y - writer.OriginRow() + 1;
      const TermCell want = Screen::Inside(column, row)
                                ? Expected(model.At(column, row), writer.Appearance(), caps)
                                : TermCell{};
      TermCell got = shown.cells[static_cast<std::size_t>(y * writer.Columns() + x)];
      got.glyph = FromLibvterm(got.glyph);
      if (got == want) continue;
      if (++count <= 6)
        out += "terminal column " + std::to_string(x + 1) + " row " + std::to_string(y + 1) + ": want " +
               e2e::Describe(want) + ", shown " + e2e::Describe(got) + "\n";
    }
  if (count > 6) out += std::to_string(count) + " cells differ in all\n";
  const ui::Cursor& c = model.cursor;
  const bool cursorShown = c.visible && Screen::Inside(c.column, c.row);
  // A terminal that cannot hide its cursor (no civis) shows it all the same.
  if (shown.cursorVisible != (cursorShown || caps.civis.empty()))
    out += std::string("the cursor is ") + (shown.cursorVisible ? "shown" : "hidden") + "\n";
  const int wantColumn = c.column + writer.OriginColumn();
  const int wantRow = c.row + writer.OriginRow();
  if (cursorShown && (shown.cursorColumn != wantColumn || shown.cursorRow != wantRow))
    out += "the cursor is at column " + std::to_string(shown.cursorColumn) + " row " +
           std::to_string(shown.cursorRow) + ", not " + std::to_string(wantColumn) + " row " +
           std::to_string(wantRow) + "\n";
  return out;
}

TEST(ScreenWriterProperty, EveryChangeFedToAnEmulatorShowsTheNewScreen) {
  constexpr struct { int columns, lines; } kSizes[] = {{80, 25}, {80, 25}, {81, 26}, {100, 30}};
  for (int n = 0; n < kCases; ++n) {
    ScreenMaker make(kSeed + static_cast<std::uint32_t>(n));
    const terminal_types::Type& type = terminal_types::kTypes[make.Below(std::size(terminal_types::kTypes))];
    const bool utf8 = !make.OneIn(3);
    const auto size = kSizes[make.Below(std::size(kSizes))];
    ScreenWriter writer(terminal_types::Capabilities(type.entries), utf8);
    writer.Resize(size.columns, size.lines);
    std::string bytes;
    Screen screen = make.Fresh();
    for (int step = 0; step <= kChanges; ++step) {
      if (step > 0) screen = make.Changed(screen);
      const std::string change(writer.Present(screen));
      bytes += change;
      const std::string wrong = Differences(
          e2e::EmulateWithCursor(OneModeASequence(bytes), size.columns, size.lines), screen, writer);
      if (!wrong.empty()) {
        ADD_FAILURE() << "seed " << kSeed << ", case " << n << " (seed " << kSeed + n << "), screen " << step
                      << ", " << type.name << (utf8 ? ", UTF-8, " : ", without UTF-8, ") << size.columns
                      << "x" << size.lines << ":\n"
                      << wrong << "the bytes of this screen: \"" << terminal_types::Escaped(change) << "\"";
        return;  // one case in full says more than many in part
      }
    }
  }
}

}  // namespace
