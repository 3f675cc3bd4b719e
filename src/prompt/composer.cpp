#include "prompt/composer.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "preview/preview_row.h"
#include "prompt/color_chooser.h"
#include "prompt/message.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "ui/field.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

constexpr std::array<std::string_view, 14> kComposerItems{
    "Add full date to prompt",
    "Add only day of week to prompt",
    "Add full time to prompt",
    "Add only hour & minute to prompt",
    "Add current drive/directory to prompt",
    "Add only current drive to prompt",
    "Add beep to prompt",
    "Add personal message to prompt",
    "Add Dos version to prompt",
    "Add carriage return to prompt",
    "Add \">\" to prompt",
    "Add \"<\" to prompt",
    "Colorize Prompt",
    "Configuration Complete",
};

enum Pick : int {
  kFullDate = 1,
  kDayOfWeek,
  kFullTime,
  kHourMinute,
  kDriveDirectory,
  kDrive,
  kBeep,
  kPersonalMessage,
  kDosVersion,
  kCarriageReturn,
  kGreaterThan,
  kLessThan,
  kColorize,
  kComplete,
};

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

void ComposePrompt(ui::Toolkit& tk, ComposedPrompt& prompt) {
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  tk.FillArea(kComposerStatusBar);
  tk.WriteCentered(kComposerStatusText, "Choose Items In Order That They Will Appear");
  menu.Title = "Configure DOS Prompt";
  for (std::size_t i = 0; i < kComposerItems.size(); ++i) menu.Items[i] = kComposerItems[i];
  menu.ItemCount = static_cast<std::int16_t>(kComposerItems.size());
  menu.ExitKey = ui::key::kBackspace;  // takes back the last pick

  int pick = 1;                 // kept from one pick to the next: the menu shows again on the item just used
  bool carriageReturn = false;  // the first question of a run offers "N"
  for (;;) {
    // The preview, or the frame's shading again when a take-back left no prompt.
    RestoreFrameRow(tk, kPreviewRow.top);
    DrawPromptPreview(tk, prompt);
    const ui::MenuResult result = ui::ShowMenu(tk, menu, pick);
    pick = result.pick;  // Esc acts on the highlighted item as Enter does
    if (result.end == ui::MenuEnd::ExitKey) {
      if (!TakeBackPick(prompt)) tk.Beep(kNothingHertz, kNothingMilliseconds);
      continue;
    }
    const std::size_t before = prompt.PromptText.size();
    switch (pick) {
      case kFullDate:
        AppendToPrompt(prompt, "$D ");
        break;
      case kDayOfWeek:
        AppendToPrompt(prompt, "$D$H$H$H$H$H$H$H$H$H$H ");
        break;
      case kFullTime:
        AppendToPrompt(prompt, "$T ");
        break;
      case kHourMinute:
        AppendToPrompt(prompt, "$T$H$H$H$H$H$H ");
        break;
      case kDriveDirectory:
        AppendToPrompt(prompt, "$P ");
        break;
      case kDrive:
        AppendToPrompt(prompt, "$N ");
        break;
      case kBeep:
        AppendToPrompt(prompt, "\x07");
        break;
      case kPersonalMessage:
        AddPersonalMessage(tk, prompt, carriageReturn);
        break;
      case kDosVersion:
        AppendToPrompt(prompt, "$V ");
        break;
      case kCarriageReturn:
        AppendToPrompt(prompt, "$_");
        break;
      case kGreaterThan:
        AppendToPrompt(prompt, "$G");
        break;
      case kLessThan:
        AppendToPrompt(prompt, "$l");
        break;
      case kColorize:
        ChooseColor(tk, prompt);
        break;
      case kComplete:
        AppendToPrompt(prompt, "$e[0;37m", kPromptTextMax);  // the reset: the room kept free for it
        RecordPick(prompt, before);
        ClearStatusLine(tk);  // row 25 shaded again
        return;
      default:
        break;
    }
    RecordPick(prompt, before);
  }
}
