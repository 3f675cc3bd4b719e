// The colour menu: appends the picked colour's ANSI sequence to PromptText.
#pragma once

struct ComposedPrompt;

void ChooseColor(ComposedPrompt& prompt);
