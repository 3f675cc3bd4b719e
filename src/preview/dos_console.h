// The prompt as DOS shows it: the PROMPT meta-codes and the console's ANSI driver, emulated on one row.
// Pure: the prompt and the moment in, the cells out.
#pragma once

#include <array>
#include <string_view>

#include "runtime/host_io.h"
#include "ui/screen.h"

using PreviewRow = std::array<ui::Cell, ui::kColumns>;

// The prompt text (as stored for the batch line) rendered as MS-DOS 6.22 with its ANSI driver shows it on a
// black screen, on one row: a line break shows as a dark grey mark and the rendering goes on; whatever runs
// past column 80 is cut, with a mark in column 80. $D and $T show the moment given.
PreviewRow RenderPrompt(std::string_view prompt, const rt::LocalTime& moment);
