// Pick menus: the record a caller fills and ShowMenu, which draws it and lets the user pick.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui {

class Toolkit;

struct MenuDefinition {
  std::string Title;                  // at most 40 characters
  std::string Subtitle;               // at most 40 characters
  std::array<std::string, 30> Items;  // items 1 to 30 are Items[0] to Items[29]
  std::int16_t ItemCount = 0;
  std::uint8_t Columns = 1;
  std::uint8_t HotKeyStyle = 1;  // 0 none, 1 digits, 2 letters, 3 function keys, 4 each item's first capital
  std::uint8_t Left = 0;         // 0 centres across the screen
  std::uint8_t Top = 0;          // 0 centres down the screen
  std::uint8_t FrameStyle = 5;
  std::uint8_t HighlightFore = 15;
  std::uint8_t HighlightBack = 4;
  std::uint8_t NormalFore = 7;
  std::uint8_t NormalBack = 1;
  std::uint8_t BorderFore = 12;
  std::uint8_t Margin = 5;
  bool AllowEscape = true;
  // A character key that also ends the menu, with exit result 2 and the highlighted item as the pick; 0 for
  // none (the default).
  std::uint8_t ExitKey = 0;
};

// The window flag the program passes to every ShowMenu: each menu in a window of its own.
inline constexpr std::uint8_t kMenuInWindow = 1;

// Sets every field to its default; colours follow the kind of display (monochrome or colour).
void InitMenuDefinition(const Toolkit& tk, MenuDefinition& definition);

// Shows the menu (in a window of its own when windowFlag is not 0) until a pick; pick is the item highlighted
// first and on return the item picked (1 to ItemCount); exitResult is 0 after Enter, a hot key or the left
// button, 1 after Esc or the right button and 2 after the definition's ExitKey.
void ShowMenu(Toolkit& tk, const MenuDefinition& definition, std::uint8_t windowFlag, std::int16_t& pick,
              std::int16_t& exitResult);

}  // namespace ui
