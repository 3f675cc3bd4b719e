// The colour menu: appends the picked colour's ANSI sequence to PromptText.
#pragma once

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

void ChooseColor(ui::Toolkit& tk, ComposedPrompt& prompt);
