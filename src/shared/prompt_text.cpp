/*
 * Edits the composed prompt in whole units and keeps a stack of lengths, so that taking back a
 * pick is a cut to the length before it. A caller notes the length, appends, then calls RecordPick
 * with the noted length.
 */
#include "shared/prompt_text.h"

#include "runtime/dos_command.h"
#include "shared/prompt_units.h"

std::size_t AppendToPrompt(ComposedPrompt& prompt, std::string_view piece, std::size_t limit) {
  std::string& text = prompt.PromptText;
  // The text may already be longer than the limit; an unsigned subtraction would then wrap to a
  // huge room, so 156 characters against 152 give 0.
  const std::size_t room = limit > text.size() ? limit - text.size() : 0;
  const std::string_view fits = WholeUnits(piece, room);
  text.append(fits);
  return fits.size();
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
