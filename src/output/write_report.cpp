/*
 * Words the row 25 report of a successful write, judging the PROMPT line by its byte count.
 */
#include "output/write_report.h"

#include "runtime/dos_command.h"
#include "shared/screens.h"

std::string MsDosLineNote(std::string_view promptLine) {
  // A line of exactly the limit gets no note.
  if (promptLine.size() <= rt::kMsDosBatchLineBytes) return "";
  return "; MS-DOS reads " + std::to_string(rt::kMsDosBatchLineBytes) + " of its PROMPT line's " +
         std::to_string(promptLine.size()) + " bytes";
}

void ShowWritten(ui::Toolkit& tk, std::string_view lead, std::string_view path, std::string_view promptLine,
                 std::string_view otherNote) {
  const std::string note = MsDosLineNote(promptLine);
  // An overlong PROMPT line displaces otherNote, even the merge's word that the earlier prompt
  // stays.
  ShowStatusLine(tk, lead, path, false, note.empty() ? otherNote : note);
}
