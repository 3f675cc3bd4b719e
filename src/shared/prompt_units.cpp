/*
 * Measures one unit at the front of the text; the cutting and splitting functions step along by
 * that length, which is at least 1 for text that isn't empty, so their loops end.
 */
#include "shared/prompt_units.h"

std::size_t PromptUnitLength(std::string_view text) {
  if (text.size() < 2) return text.size();
  if (text[0] == '%' && text[1] == '%') return 2;
  if (text[0] != '$') return 1;
  // The search starts after "[", which itself lies in the final byte range: "$e[1;33m" ends at
  // index 7, length 8.
  if ((text[1] == 'e' || text[1] == 'E') && text.size() > 2 && text[2] == '[') {
    // A colour sequence: up to its final byte, or the rest of the text when it has none.
    for (std::size_t i = 3; i < text.size(); ++i)
      if (text[i] >= 0x40 && text[i] <= 0x7E) return i + 1;
    return text.size();
  }
  return 2;
}

std::string_view WholeUnits(std::string_view text, std::size_t limit) {
  std::size_t fits = 0;
  while (fits < text.size()) {
    const std::size_t unit = PromptUnitLength(text.substr(fits));
    if (fits + unit > limit) break;
    fits += unit;
  }
  return text.substr(0, fits);
}

std::vector<std::string_view> SplitPromptUnits(std::string_view text) {
  std::vector<std::string_view> units;
  while (!text.empty()) {
    const std::size_t unit = PromptUnitLength(text);
    units.push_back(text.substr(0, unit));
    text.remove_prefix(unit);
  }
  return units;
}
