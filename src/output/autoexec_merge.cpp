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
void Fail(std::string_view reason, std::string_view path) {
  ShowWriteFailure(kNotFound, reason, path);
}

}  // namespace

void MergeIntoAutoexec() {
  std::string location;
  if (!ReadField(5, 10, 40, "Location of AUTOEXEC.BAT \xFE> ", 3, location)) {
    DrawScreenFrame();  // Esc: nothing is merged
    return;
  }
  if (rt::NamesDosDrive(location)) return Fail(kNoDosDrive, "");
  const std::string path = rt::HostPath(location + "AUTOEXEC.BAT");
  // The file found case-blind; the lines go at its logical end, all or nothing: any failure leaves it as it
  // was and shows the box.
  const std::optional<std::string> found = rt::ExistingCaseBlind(path);
  const std::string merged = found.value_or(path);
  const std::string lines = "REM Placed here by Tavrin!\r\n" + PromptLine(PromptText) + "\r\n";
  if (const int error = found ? rt::MergeIntoFile(merged, lines) : ENOENT)
    return Fail(rt::HostReason(error) + ": ", rt::AbsolutePath(merged));
  DrawScreenFrame();
  ShowStatusLine("Merged into ", rt::AbsolutePath(merged), false);
}
