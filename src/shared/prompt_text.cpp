#include "shared/prompt_text.h"

#include <algorithm>

std::string PromptText;

void AppendToPrompt(std::string_view piece) {
  PromptText.append(piece.substr(0, kPromptTextMax - std::min(PromptText.size(), kPromptTextMax)));
}
