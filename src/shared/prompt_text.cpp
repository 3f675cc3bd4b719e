#include "shared/prompt_text.h"

#include <vector>

#include "runtime/dos_command.h"
#include "shared/prompt_units.h"

std::string PromptText;

namespace {

// The prompt's length before each recorded pick, oldest first.
std::vector<std::size_t> pickStarts;

}  // namespace

std::size_t AppendToPrompt(std::string_view piece, std::size_t limit) {
  const std::size_t room = limit > PromptText.size() ? limit - PromptText.size() : 0;
  const std::string_view fits = WholeUnits(piece, room);
  PromptText.append(fits);
  return fits.size();
}

void ClearPrompt() {
  PromptText.clear();
  pickStarts.clear();
}

void RecordPick(std::size_t lengthBefore) {
  if (PromptText.size() > lengthBefore) pickStarts.push_back(lengthBefore);
}

bool TakeBackPick() {
  if (pickStarts.empty()) return false;
  const std::size_t start = pickStarts.back();
  pickStarts.pop_back();
  if (start < PromptText.size()) PromptText.resize(start);
  return true;
}

std::string PromptLine(std::string_view prompt) {
  const bool guard = (!prompt.empty() && rt::IsCommandSeparator(static_cast<unsigned char>(prompt[0]))) ||
                     prompt.starts_with("/?");
  std::string line = guard ? "PROMPT $ " : "PROMPT ";
  line += prompt;
  return line;
}
