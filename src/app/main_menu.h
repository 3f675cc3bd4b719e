// The program's run: start-up, the main menu loop and the normal exit.
#pragma once

// Keeps the user's screen, shows the title and frame, runs the main menu until "Quit - Return to DOS" and
// puts the user's screen back. Returns the exit code (0).
int RunTavrin();

// The main menu loop, until the pick "Quit - Return to DOS".
void MainMenu();

// The small box shown when a writer is picked before any prompt exists.
void ShowNoPromptBox();
