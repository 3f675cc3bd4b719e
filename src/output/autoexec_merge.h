// Puts the prompt's two lines at the logical end of AUTOEXEC.BAT (rt::MergeIntoFile, runtime/safe_write.h).
#pragma once

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

void MergeIntoAutoexec(ui::Toolkit& tk, const ComposedPrompt& prompt);
