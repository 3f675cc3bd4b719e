#include "output/batch_file.h"

#include <optional>
#include <string>

#include "output/write_report.h"
#include "runtime/dos_name.h"
#include "runtime/dos_path.h"
#include "runtime/safe_write.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "shared/typed_location.h"
#include "ui/field.h"

namespace {

constexpr const char* kRefused = "Illegal File Name. I/O Error.";

// The box, with the reason on row 25.
void Fail(ui::Toolkit& tk, std::string_view reason, std::string_view path) {
  ShowFailure(tk, kRefused, reason, path);
}

}  // namespace

void SaveBatchFile(ui::Toolkit& tk, const ComposedPrompt& prompt) {
  std::string name;
  if (!ui::ReadField(tk, kBatchNameField, name)) {
    DrawScreenFrame(tk);  // Esc: nothing is saved
    return;
  }
  if (rt::NamesDosDrive(name)) return Fail(tk, kNoDosDrive, "");
  // The name part must be one DOS can use; an empty one would be ".BAT", a hidden file nobody asked for.
  const rt::BatchFileName checked = rt::CheckBatchFileName(name);
  if (checked.verdict == rt::BatchFileName::Verdict::Empty)
    return Fail(tk, "Type a name of up to eight characters, such as MYPROMPT", "");
  if (checked.verdict == rt::BatchFileName::Verdict::Refused) return Fail(tk, checked.reason, "");
  std::string path = TypedHostPath(checked.path);
  // A file of that name, in any case, is replaced only when the user says so.
  if (const std::optional<std::string> existing = rt::ExistingCaseBlind(path)) {
    bool replace = false;
    ui::ReadYesNo(tk, kReplaceQuestion, replace);
    if (!replace) {
      DrawScreenFrame(tk);
      return;
    }
    path = *existing;
  }
  // All or nothing: a failure at any step leaves the old file (or none) as it was.
  const std::string promptLine = PromptLine(prompt.PromptText);
  const std::string lines = "@ECHO OFF\r\nREM Tavrin! v1.5\xE1 Prompt File\r\nCLS\r\n" + promptLine + "\r\n";
  if (const int error = rt::ReplaceFile(path, lines))
    return Fail(tk, rt::HostReason(error) + ": ", rt::AbsolutePath(path));
  DrawScreenFrame(tk);
  ShowWritten(tk, "Saved ", rt::AbsolutePath(path), promptLine);
}
