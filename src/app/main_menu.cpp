#include "app/main_menu.h"

#include <cstdint>

#include "help/help_viewer.h"
#include "output/autoexec_merge.h"
#include "output/batch_file.h"
#include "preview/preview_row.h"
#include "prompt/composer.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "ui/menu.h"
#include "ui/toolkit.h"

namespace {

constexpr std::int16_t kQuitPick = 5;

ui::MenuDefinition MainMenuDefinition(const ui::Toolkit& tk) {
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  menu.Title = "Tavrin! v1.5\xE1 Main Menu";
  menu.Items[0] = "Create / Colorize new prompt";
  menu.Items[1] = "Save Tavrin! file to disk";
  menu.Items[2] = "Merge prompt with Autoexec.bat";
  menu.Items[3] = "Help with Tavrin!";
  menu.Items[4] = "Quit - Return to DOS";
  menu.ItemCount = 5;
  return menu;
}

}  // namespace

void ShowNoPromptBox(ui::Toolkit& tk) {
  tk.OpenWindow(5, 10, 35, 15, 15, 4, 4);
  tk.WriteAtPos(11, 12, 15, 4, "No Prompt Defined!");
  tk.WriteAtPos(15, 14, 0, 4, "Hit Any Key");
  tk.WaitForKey();
  tk.CloseWindow();
}

void MainMenu(ui::Toolkit& tk, ComposedPrompt& prompt) {
  const ui::MenuDefinition menu = MainMenuDefinition(tk);  // filled once, for the whole run
  std::int16_t pick = 1;
  std::int16_t exitResult = 0;
  do {
    if (!prompt.PromptText.empty()) DrawPromptPreview(tk, PromptLine(prompt.PromptText));
    ui::ShowMenu(tk, menu, ui::kMenuInWindow, pick, exitResult);
    ClearStatusLine(tk);  // what the last routine said stands until the next pick
    switch (pick) {
      case 1:
        ComposePrompt(tk, prompt);
        break;
      case 2:
        if (!prompt.PromptText.empty())
          SaveBatchFile(tk, prompt);
        else
          ShowNoPromptBox(tk);
        break;
      case 3:
        if (!prompt.PromptText.empty())
          MergeIntoAutoexec(tk, prompt);
        else
          ShowNoPromptBox(tk);
        break;
      case 4:
        ShowHelpFile(tk);
        break;
      default:
        break;
    }
  } while (pick != kQuitPick);
}

int RunTavrin(ui::Toolkit& tk, ComposedPrompt& prompt) {
  tk.SaveScreen(1);
  ShowTitleScreen(tk);
  ClearPrompt(prompt);
  DrawScreenFrame(tk);
  MainMenu(tk, prompt);
  tk.RestoreScreen(1);
  return 0;
}
