#include "shared/prompt_text.h"

#include "runtime/dos_command.h"

namespace {

// The length of the unit that starts the text.
std::size_t UnitLength(std::string_view text) {
  if (text.size() < 2) return text.size();
  if (text[0] == '%' && text[1] == '%') return 2;
  if (text[0] != '$') return 1;
  if ((text[1] == 'e' || text[1] == 'E') && text.size() > 2 && text[2] == '[') {
    // A colour sequence: up to its final byte, or the rest of the text when it has none.
    for (std::size_t i = 3; i < text.size(); ++i)
      if (text[i] >= 0x40 && text[i] <= 0x7E) return i + 1;
    return text.size();
  }
  return 2;
}

}  // namespace

std::size_t AppendToPrompt(ComposedPrompt& prompt, std::string_view piece, std::size_t limit) {
  std::string& text = prompt.PromptText;
  const std::size_t room = limit > text.size() ? limit - text.size() : 0;
  std::size_t fits = 0;
  while (fits < piece.size()) {
    const std::size_t unit = UnitLength(piece.substr(fits));
    if (fits + unit > room) break;
    fits += unit;
  }
  text.append(piece.substr(0, fits));
  return fits;
}

void ClearPrompt(ComposedPrompt& prompt) {
  prompt.PromptText.clear();
  prompt.pickStarts.clear();
}

void RecordPick(ComposedPrompt& prompt, std::size_t lengthBefore) {
  if (prompt.PromptText.size() > lengthBefore) prompt.pickStarts.push_back(lengthBefore);
}

bool TakeBackPick(ComposedPrompt& prompt) {
  if (prompt.pickStarts.empty()) return false;
  const std::size_t start = prompt.pickStarts.back();
  prompt.pickStarts.pop_back();
  if (start < prompt.PromptText.size()) prompt.PromptText.resize(start);
  return true;
}

std::string PromptLine(std::string_view prompt) {
  const bool guard = (!prompt.empty() && rt::IsCommandSeparator(static_cast<unsigned char>(prompt[0]))) ||
                     prompt.starts_with("/?");
  std::string line = guard ? "PROMPT $ " : "PROMPT ";
  line += prompt;
  return line;
}
