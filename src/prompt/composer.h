// The menu of prompt elements: each pick appends its meta-codes to PromptText.
#pragma once

struct ComposedPrompt;

void ComposePrompt(ComposedPrompt& prompt);
