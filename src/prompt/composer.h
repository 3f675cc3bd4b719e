// The menu of prompt elements: each pick appends its meta-codes to PromptText.
#pragma once

#include "preview/dos_console.h"

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

// The preview on row 24 shows the prompt as the flavour's shell does.
void ComposePrompt(ui::Toolkit& tk, ComposedPrompt& prompt, DosFlavour flavour = DosFlavour::MsDos622);
