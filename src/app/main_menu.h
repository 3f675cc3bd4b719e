// The program's run: start-up, the main menu loop and the normal exit.
#pragma once

#include <string>

#include "preview/dos_console.h"

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

// Keeps the user's screen, shows the title, empties the prompt, draws the frame, runs the main menu until
// "Quit - Return to DOS" and puts the user's screen back. Returns the exit code (0). installedHelpFile is
// the help viewer's second place to look (the program passes InstalledHelpFile(), help/help_viewer.h); the
// previews show the prompt as the flavour's shell does (--dos).
int RunTavrin(ui::Toolkit& tk, ComposedPrompt& prompt, const std::string& installedHelpFile,
              DosFlavour flavour = DosFlavour::MsDos622);

// The main menu loop, until the pick "Quit - Return to DOS". The prompt goes to the composer to change and
// to the two writers to read.
void MainMenu(ui::Toolkit& tk, ComposedPrompt& prompt, const std::string& installedHelpFile,
              DosFlavour flavour = DosFlavour::MsDos622);

// The small box shown when a writer is picked before any prompt exists.
void ShowNoPromptBox(ui::Toolkit& tk);
