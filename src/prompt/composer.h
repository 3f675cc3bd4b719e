// The menu of prompt elements: each pick appends its meta-codes to PromptText.
#pragma once

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

void ComposePrompt(ui::Toolkit& tk, ComposedPrompt& prompt);
