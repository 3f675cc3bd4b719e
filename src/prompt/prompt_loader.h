// F3 in the composer: a prompt loaded back from a batch file, or from the file DOS boots at a location.
#pragma once

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

// Asks "Load Prompt From: ": a batch file's name or path (".BAT" joined to a name without an extension
// where the name as typed is no file), or a location, whose boot file is read (shared/typed_location.h).
// The prompt the file's last prompt-setting line sets replaces the prompt, each of its units recorded as a
// pick of its own, so that Backspace takes it back a unit at a time; row 25 says where it came from. Esc
// changes nothing; a file that sets no prompt, or cannot be read, gets the error box with the reason on row
// 25 and leaves the prompt as it was. The frame is drawn again in every case.
void LoadPromptFromFile(ui::Toolkit& tk, ComposedPrompt& prompt);
