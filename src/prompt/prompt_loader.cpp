#include "prompt/prompt_loader.h"

#include <optional>
#include <string>
#include <string_view>

#include "runtime/boot_file.h"
#include "runtime/dos_path.h"
#include "shared/prompt_load.h"
#include "shared/prompt_text.h"
#include "shared/prompt_units.h"
#include "shared/screens.h"
#include "shared/typed_location.h"
#include "ui/field.h"

namespace {

constexpr std::string_view kNoPrompt = "No Prompt Found In That File";

void Fail(ui::Toolkit& tk, std::string_view reason, std::string_view path) {
  ShowFailure(tk, kNoPrompt, reason, path);
}

// The name after the last "/" has no extension: the batch file the save would have made of it is meant.
bool WantsExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return !name.empty() && name.find('.') == std::string_view::npos;
}

}  // namespace

void LoadPromptFromFile(ui::Toolkit& tk, ComposedPrompt& prompt) {
  std::string typed;
  if (!ui::ReadField(tk, kLoadPromptField, typed)) {
    DrawScreenFrame(tk);  // Esc: the prompt stays as it is
    return;
  }
  if (rt::NamesDosDrive(typed)) return Fail(tk, kNoDosDrive, "");
  rt::BootFile file = BootFileAt(typed, "");
  std::optional<std::string> found = rt::ExistingCaseBlind(file.path);
  if (!found && WantsExtension(file.path)) found = rt::ExistingCaseBlind(file.path += ".BAT");
  const std::string path = rt::AbsolutePath(found.value_or(file.path));

  const LoadedPrompt loaded = LoadPrompt(found.value_or(file.path));
  switch (loaded.outcome) {
    case LoadedPrompt::Outcome::Unreadable:
      return Fail(tk, loaded.reason + ": ", path);
    case LoadedPrompt::Outcome::NoPromptLine:
      return Fail(tk, "No line sets the prompt: ", path);
    case LoadedPrompt::Outcome::Empty:
      return Fail(tk, "Its last PROMPT line sets no text: ", path);
    case LoadedPrompt::Outcome::Loaded:
      break;
  }
  // Each unit a pick of its own, so that Backspace takes the loaded prompt back a unit at a time.
  ClearPrompt(prompt);
  for (const std::string_view unit : SplitPromptUnits(loaded.prompt)) {
    const std::size_t before = prompt.PromptText.size();
    AppendToPrompt(prompt, unit, kPromptTextMax);
    RecordPick(prompt, before);
  }
  DrawScreenFrame(tk);
  ShowStatusLine(tk, "Loaded from ", path, false);
}
