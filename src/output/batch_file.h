// Saves PromptText as a four-line batch file whose name the user types.
#pragma once

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

void SaveBatchFile(ui::Toolkit& tk, const ComposedPrompt& prompt);
