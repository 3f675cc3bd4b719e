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

constexpr int kQuitPick = 5;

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
  tk.OpenWindow(kNoPromptBox);
  tk.WriteAtPos(kNoPromptMessage, "No Prompt Defined!");
  tk.WriteAtPos(kNoPromptHitAnyKey, kHitAnyKey);
  tk.WaitForKey();
  tk.CloseWindow();
}

void MainMenu(ui::Toolkit& tk, ComposedPrompt& prompt, const std::string& installedHelpFile,
              DosFlavour flavour) {
  const ui::MenuDefinition menu = MainMenuDefinition(tk);  // filled once, for the whole run
  int pick = 1;  // the item picked last is highlighted when the menu shows again
  do {
    DrawPromptPreview(tk, prompt, flavour);
    pick = ui::ShowMenu(tk, menu, pick).pick;  // Esc acts on the highlighted item as Enter does
    ClearStatusLine(tk);                       // what the last routine said stands until the next pick
    switch (pick) {
      case 1:
        ComposePrompt(tk, prompt, flavour);
        break;
      case 2:  // the two writers, only while there is a prompt to write
      case 3:
        if (prompt.PromptText.empty())
          ShowNoPromptBox(tk);
        else if (pick == 2)
          SaveBatchFile(tk, prompt);
        else
          MergeIntoAutoexec(tk, prompt);
        break;
      case 4:
        ShowHelpFile(tk, installedHelpFile);
        break;
      default:
        break;
    }
  } while (pick != kQuitPick);
}

int RunTavrin(ui::Toolkit& tk, ComposedPrompt& prompt, const std::string& installedHelpFile,
              DosFlavour flavour) {
  tk.SaveScreen(1);
  ShowTitleScreen(tk);
  ClearPrompt(prompt);
  DrawScreenFrame(tk);
  MainMenu(tk, prompt, installedHelpFile, flavour);
  tk.RestoreScreen(1);
  return 0;
}
