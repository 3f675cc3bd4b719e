#include "output/autoexec_merge.h"

#include <cerrno>
#include <optional>
#include <string>

#include "output/write_report.h"
#include "runtime/dos_path.h"
#include "runtime/safe_write.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "ui/field.h"

namespace {

constexpr const char* kNotFound = "Your AUTOEXEC File Could Not Be Found";

// The box, with the reason on row 25.
void Fail(ui::Toolkit& tk, std::string_view reason, std::string_view path) {
  ShowWriteFailure(tk, kNotFound, reason, path);
}

}  // namespace

void MergeIntoAutoexec(ui::Toolkit& tk, const ComposedPrompt& prompt) {
  std::string location;
  if (!ui::ReadField(tk, kAutoexecLocationField, location)) {
    DrawScreenFrame(tk);  // Esc: nothing is merged
    return;
  }
  if (rt::NamesDosDrive(location)) return Fail(tk, kNoDosDrive, "");
  const std::string path = rt::HostPath(location + "AUTOEXEC.BAT");
  // The file found case-blind; the lines go at its logical end, all or nothing: any failure leaves it as it
  // was and shows the box.
  const std::optional<std::string> found = rt::ExistingCaseBlind(path);
  const std::string merged = found.value_or(path);
  const std::string lines = "REM Placed here by Tavrin!\r\n" + PromptLine(prompt.PromptText) + "\r\n";
  if (const int error = found ? rt::MergeIntoFile(merged, lines) : ENOENT)
    return Fail(tk, rt::HostReason(error) + ": ", rt::AbsolutePath(merged));
  DrawScreenFrame(tk);
  ShowStatusLine(tk, "Merged into ", rt::AbsolutePath(merged), false);
}
