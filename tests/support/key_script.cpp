/*
 * Translates a short text script into calls on the headless backend, one event for each plain byte
 * or braced name, and queues them all before the code under test runs. The other helpers serve the
 * assertions that follow: one writes an event as a short string, one fills a screen with a
 * pattern, one finds the first difference between two screens, and two print cells and cursors for
 * gtest. They share no state beyond the constant name tables, so tests can call them in any order.
 */
#include "support/key_script.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "ui/keyboard.h"

namespace checks {

void Press(ui::HeadlessBackend& keys, std::string_view script) {
  namespace scan = ui::scan;
  // The transparent comparator std::less<> lets find() take the string_view name directly, without
  // building a std::string for each lookup.
  static const std::map<std::string, int, std::less<>> chars{
      {"Enter", ui::key::kEnter}, {"Esc", ui::key::kEsc}, {"BS", ui::key::kBackspace}, {"Tab", 9}};
  static const std::map<std::string, int, std::less<>> extended{{"Up", scan::kUp},
                                                                {"Down", scan::kDown},
                                                                {"Left", scan::kLeft},
                                                                {"Right", scan::kRight},
                                                                {"Home", scan::kHome},
                                                                {"End", scan::kEnd},
                                                                {"PgUp", scan::kPgUp},
                                                                {"PgDn", scan::kPgDn},
                                                                {"Ins", scan::kIns},
                                                                {"Del", scan::kDel},
                                                                {"AltD", scan::kAltD},
                                                                {"F1", 59},
                                                                {"F2", 60},
                                                                {"F3", 61},
                                                                {"F4", 62},
                                                                {"F5", 63},
                                                                {"F6", 64},
                                                                {"F7", 65},
                                                                {"F8", 66},
                                                                {"F9", 67},
                                                                {"F10", 68}};
  while (!script.empty()) {
    // Only an opening brace is special; a closing brace outside a name is an ordinary key. A
    // literal opening brace has to be written by its code, as {#123}.
    if (script.front() != '{') {
      keys.Key(static_cast<std::uint8_t>(script.front()));
      script.remove_prefix(1);
      continue;
    }
    const std::size_t close = script.find('}');
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in key script");
    // The name is a view of the caller's characters, so it stays valid when the next line moves
    // the script past the closing brace. For "{Up}x" close is 3, the name is the 2 characters from
    // index 1, and "x" remains.
    const std::string_view name = script.substr(1, close - 1);
    script.remove_prefix(close + 1);
    // Exact names are tried before the patterns with a leading letter, so {Left} and {Right} are
    // found in the table and never taken for a mouse event. A new name must be added above those
    // patterns.
    if (name == "Break") {
      keys.Break();
    } else if (name == "Unmapped") {
      keys.Unmapped();
    } else if (auto c = chars.find(name); c != chars.end()) {
      keys.Key(static_cast<std::uint8_t>(c->second));
    } else if (auto e = extended.find(name); e != extended.end()) {
      keys.Extended(static_cast<std::uint8_t>(e->second));
    } else if (name.size() > 3 && (name[0] == 'M' || name[0] == 'L' || name[0] == 'R') &&
               name.find(',') != std::string_view::npos) {
      // For "M10,5" the comma is at index 3, so the column is read from "10" and the row from "5".
      // A number that cannot be parsed leaves its 0.
      int column = 0, row = 0;
      const std::size_t comma = name.find(',');
      std::from_chars(name.data() + 1, name.data() + comma, column);
      std::from_chars(name.data() + comma + 1, name.data() + name.size(), row);
      keys.Mouse(column, row,
                 name[0] == 'L'   ? ui::MouseButton::Left
                 : name[0] == 'R' ? ui::MouseButton::Right
                                  : ui::MouseButton::None);
    } else if (name.size() > 1 && (name[0] == '#' || name[0] == '@')) {
      // from_chars leaves the value untouched when it finds no number, so -1 makes {#x} fail the
      // range check just as {#256} does. The check also makes the casts to a byte below lossless.
      int value = -1;
      std::from_chars(name.data() + 1, name.data() + name.size(), value);
      if (value < 0 || value > 255) throw std::invalid_argument("bad code in key script");
      if (name[0] == '#')
        keys.Key(static_cast<std::uint8_t>(value));
      else
        keys.Extended(static_cast<std::uint8_t>(value));
    } else {
      throw std::invalid_argument("unknown key {" + std::string(name) + "} in key script");
    }
  }
}

std::string EventText(const ui::InputEvent& e) {
  switch (e.type) {
    case ui::InputEvent::Type::Char:
      return "c" + std::to_string(e.code);
    case ui::InputEvent::Type::Extended:
      return "x" + std::to_string(e.scan);
    case ui::InputEvent::Type::Mouse:
      return "m" + std::to_string(e.column) + "," + std::to_string(e.row) +
             (e.button == ui::MouseButton::Left    ? "L"
              : e.button == ui::MouseButton::Right ? "R"
                                                   : "-");
    case ui::InputEvent::Type::Break:
      return "break";
    case ui::InputEvent::Type::Paste:
      return "p" + std::to_string(e.code);
    case ui::InputEvent::Type::Suspend:
      return "suspend";
    case ui::InputEvent::Type::Unmapped:
      return "u";
  }
  // The switch has no default, which lets the compiler warn when an event type is added without a
  // text; this line serves a value outside the enumeration.
  return "?";
}

void FillPattern(ui::Screen& s) {
  // Columns and rows count from 1. Characters run from 33 to 122, so no cell is a space that could
  // pass for a cleared one. Column 1 of row 1 gets 33 + 81 = 114 with attribute 8, and the cell
  // below it 33 + 161 % 90 = 104 with attribute 15, so a shift by one row or column shows.
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column)
      s.At(column, row) = ui::Cell{static_cast<std::uint8_t>(33 + (row * 80 + column) % 90),
                                   static_cast<std::uint8_t>((row * 7 + column) % 256)};
  s.cursor = ui::Cursor{61, 23, ui::CursorShape::Block, true};
}

::testing::AssertionResult SameScreen(const ui::Screen& got, const ui::Screen& want) {
  // Stops at the first differing cell in reading order; the cursor is compared only once all cells
  // agree.
  for (int row = 1; row <= ui::kRows; ++row)
    for (int column = 1; column <= ui::kColumns; ++column) {
      const ui::Cell& g = got.At(column, row);
      const ui::Cell& w = want.At(column, row);
      if (!(g == w)) {
        char text[96];
        std::snprintf(text, sizeof text, "column %d row %d: got 0x%02X attr 0x%02X, want 0x%02X attr 0x%02X",
                      column, row, g.ch, g.attr, w.ch, w.attr);
        return ::testing::AssertionFailure() << text;
      }
    }
  if (!(got.cursor == want.cursor))
    return ::testing::AssertionFailure()
           << "cursor: got " << got.cursor.column << "," << got.cursor.row << " shape "
           << static_cast<int>(got.cursor.shape) << " visible " << got.cursor.visible << ", want "
           << want.cursor.column << "," << want.cursor.row << " shape " << static_cast<int>(want.cursor.shape)
           << " visible " << want.cursor.visible;
  return ::testing::AssertionSuccess();
}

}  // namespace checks

namespace ui {
// gtest finds PrintTo by argument-dependent lookup, so both overloads have to live in the
// namespace of their types. The low four bits of the attribute are the foreground and the high
// four the background: 0x1F prints as fg 15 bg 1.
void PrintTo(const Cell& cell, std::ostream* out) {
  char text[40];
  std::snprintf(text, sizeof text, "0x%02X fg %d bg %d", cell.ch, cell.attr & 15, cell.attr >> 4);
  *out << text;
}
void PrintTo(const Cursor& cursor, std::ostream* out) {
  *out << "column " << cursor.column << " row " << cursor.row
       << (cursor.shape == CursorShape::Block ? " block" : " underline")
       << (cursor.visible ? " shown" : " hidden");
}
}  // namespace ui
