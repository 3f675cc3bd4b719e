#include "prompt/color_chooser.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/prompt_text.h"
#include "ui/menu.h"

namespace {

struct ColorItem {
  std::string_view name;
  std::string_view sequence;  // "$e" is the PROMPT meta-code for the escape character
};

// DarkGray is bold black, which the ANSI driver shows as dark grey.
constexpr std::array<ColorItem, 14> kColors{{
    {"Blue", "$e[0;34m"},
    {"Green", "$e[0;32m"},
    {"Cyan", "$e[0;36m"},
    {"Red", "$e[0;31m"},
    {"Magenta", "$e[0;35m"},
    {"Brown", "$e[0;33m"},
    {"DarkGray", "$e[1;30m"},
    {"LightBlue", "$e[1;34m"},
    {"LightGreen", "$e[1;32m"},
    {"LightCyan", "$e[1;36m"},
    {"LightRed", "$e[1;31m"},
    {"LightMagenta", "$e[1;35m"},
    {"Yellow", "$e[1;33m"},
    {"White", "$e[1;37m"},
}};

}  // namespace

void ChooseColor(ui::Toolkit& tk, ComposedPrompt& prompt) {
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  menu.Title = "Color Configuration";
  for (std::size_t i = 0; i < kColors.size(); ++i) menu.Items[i] = kColors[i].name;
  menu.ItemCount = static_cast<std::int16_t>(kColors.size());

  // Every call opens on "Blue"; Esc acts on the highlighted colour as Enter does.
  const int pick = ui::ShowMenu(tk, menu, 1).pick;
  if (pick >= 1 && pick <= static_cast<int>(kColors.size()))
    AppendToPrompt(prompt, kColors[static_cast<std::size_t>(pick - 1)].sequence);
}
