#include "output/autoexec_merge.h"

#include <cerrno>
#include <optional>
#include <string>

#include "output/earlier_prompt.h"
#include "output/write_report.h"
#include "runtime/dos_path.h"
#include "runtime/safe_write.h"
#include "shared/prompt_text.h"
#include "shared/screens.h"
#include "shared/typed_location.h"
#include "ui/field.h"

namespace {

constexpr const char* kNotFound = "Your AUTOEXEC File Could Not Be Found";
// Row 25 when the file holds an earlier pair but can only be appended to: the question is not asked.
constexpr std::string_view kEarlierPromptStays = "; the earlier prompt stays: written in place";

// The box, with the reason on row 25.
void Fail(ui::Toolkit& tk, std::string_view reason, std::string_view path) {
  ShowFailure(tk, kNotFound, reason, path);
}

// Why the merge wrote nothing.
std::string Reason(int error, bool replacing) {
  if (error == kEarlierPromptChanged) return "The earlier prompt changed meanwhile";
  // The merge found in writing that it must write in place, where only an append can be made whole.
  if (error == EMLINK && replacing) return "It can only be appended to (answer N)";
  return rt::HostReason(error);
}

}  // namespace

void MergeIntoAutoexec(ui::Toolkit& tk, const ComposedPrompt& prompt) {
  std::string location;
  if (!ui::ReadField(tk, kAutoexecLocationField, location)) {
    DrawScreenFrame(tk);  // Esc: nothing is merged
    return;
  }
  if (rt::NamesDosDrive(location)) return Fail(tk, kNoDosDrive, "");
  // The file DOS boots from that location (FDCONFIG.SYS or CONFIG.SYS, else AUTOEXEC.BAT), or the file
  // typed, found case-blind; the lines go at its logical end, or in the place of the earlier pair, all or
  // nothing: any failure leaves it as it was and shows the box.
  const rt::BootFile boot = BootFileAt(location, "AUTOEXEC.BAT");
  const std::optional<std::string> found = rt::ExistingCaseBlind(boot.path);
  const std::string merged = found.value_or(boot.path);
  if (!found) return Fail(tk, rt::HostReason(ENOENT) + ": ", rt::AbsolutePath(merged));
  std::optional<EarlierPrompt> earlier;
  if (const int error = FindEarlierPrompt(merged, earlier))
    return Fail(tk, rt::HostReason(error) + ": ", rt::AbsolutePath(merged));

  // What the question is asked about, or that there was nothing to ask, is checked again under the lock.
  rt::MergePlace place = earlier ? rt::MergePlace(rt::AtLogicalEnd) : AtLogicalEndWithoutEarlierPrompt;
  bool replacing = false;
  std::string_view note;
  if (earlier && rt::MergeWritesInPlace(merged)) {
    // Written in place, only an insertion at the logical end leaves DOS a whole file at every moment.
    note = kEarlierPromptStays;
  } else if (earlier) {
    bool replace = false;  // N offered
    if (!ui::ReadYesNo(tk, kEarlierPromptQuestion, replace)) {
      DrawScreenFrame(tk);  // Esc: nothing is merged
      return;
    }
    if (replace) place = InPlaceOfEarlierPrompt(*earlier);
    replacing = replace;
  }
  const std::string promptLine = PromptLine(prompt.PromptText);
  const std::string lines = "REM Placed here by Tavrin!\r\n" + promptLine + "\r\n";
  if (const int error = rt::MergeIntoFile(merged, lines, place))
    return Fail(tk, Reason(error, replacing) + ": ", rt::AbsolutePath(merged));
  DrawScreenFrame(tk);
  // Where the configuration names no file the program can reach, row 25 says why the file is the one it is.
  if (!boot.note.empty()) return ShowStatusLine(tk, boot.note, "", false);
  ShowWritten(tk, "Merged into ", rt::AbsolutePath(merged), promptLine, note);
}
