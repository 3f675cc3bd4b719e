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

enum Pick : std::int16_t {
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

constexpr int kMessageLength = 50;
constexpr std::int16_t kTakeBack = 2;  // the menu's exit result for its exit key
// Backspace with no pick left to take back: the beep of a refused key.
constexpr int kNothingHertz = 500;
constexpr int kNothingMilliseconds = 50;

// The message, a blank and, if asked for, a line break. The question offers the previous answer of this run.
// Esc in the field cancels the pick.
void AddPersonalMessage(ui::Toolkit& tk, ComposedPrompt& prompt, bool& carriageReturn) {
  std::string message;
  if (!ui::ReadField(tk, 5, 10, kMessageLength, "Personal Message \xFE> ", 3, message)) {
    DrawScreenFrame(tk);
    return;
  }
  ui::ReadYesNo(tk, 6, 14, "Add Carriage Return After Message? ", 2, carriageReturn);
  AppendToPrompt(prompt, BatchSafeMessage(message) + " ");
  if (carriageReturn) AppendToPrompt(prompt, "$_");
  DrawScreenFrame(tk);
}

}  // namespace

void ComposePrompt(ui::Toolkit& tk, ComposedPrompt& prompt) {
  ui::MenuDefinition menu;
  ui::InitMenuDefinition(tk, menu);
  tk.FillArea(1, 25, 80, 25, 15, 4, ' ');
  tk.WriteCentered(25, 15, 4, "Choose Items In Order That They Will Appear");
  menu.Title = "Configure DOS Prompt";
  for (std::size_t i = 0; i < kComposerItems.size(); ++i) menu.Items[i] = kComposerItems[i];
  menu.ItemCount = static_cast<std::int16_t>(kComposerItems.size());
  menu.ExitKey = ui::key::kBackspace;  // takes back the last pick

  std::int16_t pick = 1;
  std::int16_t exitResult = 0;
  bool carriageReturn = false;  // the first question of a run offers "N"
  for (;;) {
    if (!prompt.PromptText.empty())
      DrawPromptPreview(tk, PromptLine(prompt.PromptText));
    else
      RestoreFrameRow(tk, 24);  // the frame's shading, as before the first pick
    ui::ShowMenu(tk, menu, ui::kMenuInWindow, pick, exitResult);
    if (exitResult == kTakeBack) {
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
        tk.FillArea(1, 25, 80, 25, 15, 1, 0xB1);
        return;
      default:
        break;
    }
    RecordPick(prompt, before);
  }
}
