// Appends the prompt's two lines at the logical end of AUTOEXEC.BAT (the file is opened with
// rt::OpenForAppend, runtime/text_file.h).
#pragma once

#include "runtime/text_file.h"

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

void MergeIntoAutoexec(ui::Toolkit& tk, const ComposedPrompt& prompt);
