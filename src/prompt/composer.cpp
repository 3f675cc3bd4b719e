#include "prompt/composer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "preview/preview_row.h"
#include "prompt/color_chooser.h"
#include "prompt/message.h"
#include "prompt/prompt_loader.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "ui/field.h"
#include "ui/keyboard.h"
#include "ui/menu.h"

namespace {

// The menu's items and what each pick appends; the personal message, the colour and the closing reset have
// steps of their own.
struct ComposerItem {
  std::string_view text;
  std::string_view piece;
};
constexpr std::array<ComposerItem, 14> kComposerItems{{
    {"Add full date to prompt", "$D "},
    {"Add only day of week to prompt", "$D$H$H$H$H$H$H$H$H$H$H "},  // ten backspaces erase the date
    {"Add full time to prompt", "$T "},
    {"Add only hour & minute to prompt", "$T$H$H$H$H$H$H "},  // six erase the seconds and hundredths
    {"Add current drive/directory to prompt", "$P "},
    {"Add only current drive to prompt", "$N "},
    {"Add beep to prompt", "\x07"},
    {"Add personal message to prompt", ""},
    {"Add Dos version to prompt", "$V "},
    {"Add carriage return to prompt", "$_"},
    {"Add \">\" to prompt", "$G"},
    {"Add \"<\" to prompt", "$l"},
    {"Colorize Prompt", ""},
    {"Configuration Complete", "$e[0;37m"},  // the colour reset
}};

// The picks with steps of their own.
constexpr int kPersonalMessage = 8;
constexpr int kColorize = 13;
constexpr int kComplete = 14;

// Backspace with no pick left to take back: the beep of a refused key.
constexpr int kNothingHertz = 500;
constexpr int kNothingMilliseconds = 50;

// The message, a blank and, if asked for, a line break. The question offers the previous answer of this run.
// Esc in the field cancels the pick.
void AddPersonalMessage(ui::Toolkit& tk, ComposedPrompt& prompt, bool& carriageReturn) {
  std::string message;
  if (!ui::ReadField(tk, kMessageField, message)) {
    DrawScreenFrame(tk);
    return;
  }
  ui::ReadYesNo(tk, kCarriageReturnQuestion, carriageReturn);
  AppendToPrompt(prompt, BatchSafeMessage(message) + " ");
  if (carriageReturn) AppendToPrompt(prompt, "$_");
  DrawScreenFrame(tk);
}

}  // namespace

void ComposePrompt(ui::Toolkit& tk, ComposedPrompt& prompt, DosFlavour flavour) {
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  tk.FillArea(kComposerStatusBar);
  tk.WriteCentered(kComposerStatusText,
                   "Choose Items In Order That They Will Appear, Or F3 To Load A Prompt");
  menu.Title = "Configure DOS Prompt";
  for (std::size_t i = 0; i < kComposerItems.size(); ++i) menu.Items[i] = kComposerItems[i].text;
  menu.ItemCount = static_cast<std::int16_t>(kComposerItems.size());
  menu.ExitKey = ui::key::kBackspace;  // takes back the last pick
  menu.ExitScanCode = ui::scan::kF3;   // loads a prompt from a file

  int pick = 1;                 // kept from one pick to the next: the menu shows again on the item just used
  bool carriageReturn = false;  // the first question of a run offers "N"
  for (;;) {
    // The preview, or the frame's shading again when a take-back left no prompt.
    RestoreFrameRow(tk, kPreviewRow.top);
    DrawPromptPreview(tk, prompt, flavour);
    const ui::MenuResult result = ui::ShowMenu(tk, menu, pick);
    pick = result.pick;  // Esc acts on the highlighted item as Enter does
    if (result.end == ui::MenuEnd::ExitKey) {
      if (!TakeBackPick(prompt)) tk.Beep(kNothingHertz, kNothingMilliseconds);
      continue;
    }
    if (result.end == ui::MenuEnd::ExitScanCode) {
      LoadPromptFromFile(tk, prompt);
      continue;
    }
    const std::size_t before = prompt.PromptText.size();
    switch (pick) {
      case kPersonalMessage:
        AddPersonalMessage(tk, prompt, carriageReturn);
        break;
      case kColorize:
        ChooseColor(tk, prompt);
        break;
      case kComplete: {
        // The reset goes into the room the other picks keep free for it; a prompt that ends with it already
        // (a run ended before and nothing picked since) gets no second one, and so no pick is recorded.
        const std::string_view reset = kComposerItems[kComplete - 1].piece;
        if (!prompt.PromptText.ends_with(reset)) AppendToPrompt(prompt, reset, kPromptTextMax);
        RecordPick(prompt, before);
        ClearStatusLine(tk);  // row 25 shaded again
        return;
      }
      default:
        if (pick >= 1 && pick <= static_cast<int>(kComposerItems.size()))
          AppendToPrompt(prompt, kComposerItems[static_cast<std::size_t>(pick - 1)].piece);
    }
    RecordPick(prompt, before);
  }
}
