// The live preview: the prompt rendered on row 24 as DOS will show it, under the main menu and the composer.
#pragma once

#include "preview/dos_console.h"
#include "shared/prompt_text.h"
#include "ui/toolkit.h"

// With a prompt that is not empty: row 24 cleared to light grey on black and the prompt's PROMPT line drawn
// on it as that DOS runs it (--dos), at the moment of the host clock (runtime/host_io.h). With an empty
// prompt the row is left as it is.
void DrawPromptPreview(ui::Toolkit& tk, const ComposedPrompt& prompt,
                       DosFlavour flavour = DosFlavour::MsDos622);
