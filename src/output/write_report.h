// What the two writers show on row 25 when the file went where it should: the path, and what MS-DOS makes
// of a long PROMPT line. (A failure shows ShowFailure's box, shared/screens.h.)
#pragma once

#include <string>
#include <string_view>

#include "ui/toolkit.h"

// What follows the path on row 25 when the PROMPT line is longer than MS-DOS reads of a batch file line
// ("; MS-DOS reads 127 of its PROMPT line's 150 bytes"), else "".
std::string MsDosLineNote(std::string_view promptLine);

// Row 25 after a write: the lead and the path (its start giving way to "..." where the line would be too
// long), then the note of MsDosLineNote where it has one, else the other note.
void ShowWritten(ui::Toolkit& tk, std::string_view lead, std::string_view path, std::string_view promptLine,
                 std::string_view otherNote = {});
