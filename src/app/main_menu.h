// The program's run: start-up, the main menu loop and the normal exit.
#pragma once

struct ComposedPrompt;
namespace ui {
class Toolkit;
}

// Keeps the user's screen, shows the title, empties the prompt, draws the frame, runs the main menu until
// "Quit - Return to DOS" and puts the user's screen back. Returns the exit code (0).
int RunTavrin(ui::Toolkit& tk, ComposedPrompt& prompt);

// The main menu loop, until the pick "Quit - Return to DOS". The prompt goes to the composer to change and
// to the two writers to read.
void MainMenu(ui::Toolkit& tk, ComposedPrompt& prompt);

// The small box shown when a writer is picked before any prompt exists.
void ShowNoPromptBox(ui::Toolkit& tk);
