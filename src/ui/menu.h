// Pick menus: the record a caller fills and ShowMenu, which draws it and lets the user pick.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui {

class Toolkit;

// A menu: its title and items, and its colours. Every menu is centred on the screen in a window of frame
// style 5 with its shadow, one item a line behind a margin of five blanks; its hot keys follow the number of
// items (digits 1 to 9 up to nine items, F1 to F10 for ten, letters A to Z up to 26, none beyond).
struct MenuDefinition {
  std::string Title;                  // at most 40 characters
  std::array<std::string, 30> Items;  // items 1 to 30 are Items[0] to Items[29]
  std::int16_t ItemCount = 0;
  std::uint8_t HighlightFore = 15;  // the highlighted item and the title
  std::uint8_t HighlightBack = 4;   // the highlighted item (0 on a monochrome display)
  std::uint8_t NormalFore = 7;      // the other items
  std::uint8_t NormalBack = 1;      // the whole window (0 on a monochrome display)
  std::uint8_t BorderFore = 12;     // the frame lines and the marker (15 on a monochrome display)
  // A character key that also ends the menu (MenuEnd::ExitKey), the highlighted item as the pick; 0 for none.
  std::uint8_t ExitKey = 0;
  // A key without a character (its scan code) that also ends the menu (MenuEnd::ExitScanCode), the
  // highlighted item as the pick; 0 for none.
  std::uint8_t ExitScanCode = 0;
};

// Sets every field to its default; the colours follow the kind of display (monochrome or colour).
void InitMenuDefinition(const Toolkit& tk, MenuDefinition& definition);

// How a menu was left.
enum class MenuEnd : std::uint8_t {
  Picked,        // Enter, a hot key or the left button
  Escaped,       // Esc or the right button: the highlighted item is the pick all the same
  ExitKey,       // the definition's ExitKey
  ExitScanCode,  // the definition's ExitScanCode
};

struct MenuResult {
  int pick;  // 1 to ItemCount
  MenuEnd end;
};

// Shows the menu in a window of its own, highlighting item pick first (item 1 when pick is out of range),
// until the user picks; the window is gone again on return. A menu without items returns at once with the
// pick as given.
MenuResult ShowMenu(Toolkit& tk, const MenuDefinition& definition, int pick);

}  // namespace ui
