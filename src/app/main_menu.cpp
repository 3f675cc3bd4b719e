#include "app/main_menu.h"

#include <cstdint>

#include "help/help_viewer.h"
#include "output/autoexec_merge.h"
#include "output/batch_file.h"
#include "preview/preview_row.h"
#include "prompt/composer.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

MenuDefinition MainMenuDefinition;
std::int16_t MainPick = 1;
constexpr std::int16_t kQuitPick = 5;

void FillMainMenu() {
  InitMenuDefinition(MainMenuDefinition);
  MainMenuDefinition.Title = "Tavrin! v1.5\xE1 Main Menu";
  MainMenuDefinition.Items[0] = "Create / Colorize new prompt";
  MainMenuDefinition.Items[1] = "Save Tavrin! file to disk";
  MainMenuDefinition.Items[2] = "Merge prompt with Autoexec.bat";
  MainMenuDefinition.Items[3] = "Help with Tavrin!";
  MainMenuDefinition.Items[4] = "Quit - Return to DOS";
  MainMenuDefinition.ItemCount = 5;
}

}  // namespace

void ShowNoPromptBox() {
  OpenWindow(5, 10, 35, 15, 15, 4, 4);
  WriteAtPos(11, 12, 15, 4, "No Prompt Defined!");
  WriteAtPos(15, 14, 0, 4, "Hit Any Key");
  WaitForKey();
  CloseWindow();
}

void MainMenu(ComposedPrompt& prompt) {
  std::int16_t exitResult = 0;
  do {
    if (!prompt.PromptText.empty()) DrawPromptPreview(PromptLine(prompt.PromptText));
    ShowMenu(MainMenuDefinition, kMenuInWindow, MainPick, exitResult);
    ClearStatusLine();  // what the last routine said stands until the next pick
    switch (MainPick) {
      case 1:
        ComposePrompt(prompt);
        break;
      case 2:
        if (!prompt.PromptText.empty())
          SaveBatchFile(prompt);
        else
          ShowNoPromptBox();
        break;
      case 3:
        if (!prompt.PromptText.empty())
          MergeIntoAutoexec(prompt);
        else
          ShowNoPromptBox();
        break;
      case 4:
        ShowHelpFile();
        break;
      default:
        break;
    }
  } while (MainPick != kQuitPick);
}

int RunTavrin(ComposedPrompt& prompt) {
  SaveScreen(1);
  ShowTitleScreen();
  ClearPrompt(prompt);
  DrawScreenFrame();
  FillMainMenu();
  MainPick = 1;
  MainMenu(prompt);
  RestoreScreen(1);
  return 0;
}
