#include "output/autoexec_merge.h"

#include <string>

#include "output/write_report.h"
#include "runtime/dos_path.h"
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
  // Any failure to open the file, or to find its logical end, leaves it untouched and shows the box.
  rt::TextFile file;
  if (rt::OpenForAppend(file, path) != 0)
    return Fail(tk, rt::HostReason(file.hostError) + ": ", rt::AbsolutePath(path));
  // A last line without its line end keeps its text: the two lines start on a line of their own.
  if (file.endsMidLine) rt::WriteLine(file, "");
  rt::WriteLine(file, "REM Placed here by Tavrin!");
  rt::WriteLine(file, PromptLine(prompt.PromptText));
  rt::CloseTextFile(file);
  DrawScreenFrame(tk);
  ShowStatusLine(tk, "Merged into ", rt::AbsolutePath(file.path), false);
}
