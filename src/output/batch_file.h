// Saves PromptText as a four-line batch file whose name the user types.
#pragma once

struct ComposedPrompt;

void SaveBatchFile(const ComposedPrompt& prompt);
