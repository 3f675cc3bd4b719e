// The prompt as DOS shows it: the PROMPT meta-codes and the console's ANSI driver, emulated on one row.
// Pure: the prompt and the moment in, the cells out.
#pragma once

#include <array>
#include <string_view>

#include "runtime/host_io.h"
#include "ui/screen.h"

using PreviewRow = std::array<ui::Cell, ui::kColumns>;

// PROMPT's text rendered as MS-DOS 6.22 with its ANSI driver shows it on a black screen, on one row: a line
// break shows as a dark grey mark and the rendering goes on; whatever runs past column 80 is cut, with a
// dark grey mark (0xAF) in column 80. $D and $T show the moment given.
PreviewRow RenderPrompt(std::string_view prompt, const rt::LocalTime& moment);

// A batch file's PROMPT line rendered as MS-DOS 6.22 runs it: only its first 127 bytes are read, %% is read
// as %, the command word and the separators after it are skipped, and the rest is rendered as RenderPrompt
// does. A longer line gets a light red mark (0x13, the double exclamation mark) where MS-DOS stops reading.
PreviewRow RenderPromptLine(std::string_view line, const rt::LocalTime& moment);
