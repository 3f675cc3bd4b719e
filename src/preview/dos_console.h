// The prompt as DOS shows it: the PROMPT meta-codes and the console's ANSI driver, emulated on one row.
// Pure: the prompt and the moment in, the cells out.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "runtime/host_io.h"
#include "ui/screen.h"

using PreviewRow = std::array<ui::Cell, ui::kColumns>;

// The DOS whose shell shows the prompt. MS-DOS 6.22 is the one the program was written for. FreeDOS's shell
// (FreeCOM) differs in these: $T is 12-hour time with am or pm (" 9:05:04.50 am"; hundredths of 0 left out),
// $V is "FreeCom", $H moves back without erasing, a batch line is read whole, the blanks at the end of a
// PROMPT text are dropped (no text at all is its own prompt, $P$G), and control bytes other than the bell
// and the backspace show their glyphs (a tab writes blanks up to the next column of eight).
enum class DosFlavour { MsDos622, FreeDos };

// PROMPT's text rendered as that DOS with its ANSI driver shows it on a black screen, on one row: a line
// break shows as a dark grey mark and the rendering goes on; whatever runs past column 80 is cut, with a
// dark grey mark (0xAF) in column 80. $D and $T show the moment given.
PreviewRow RenderPrompt(std::string_view prompt, const rt::LocalTime& moment,
                        DosFlavour flavour = DosFlavour::MsDos622);

// A batch file's PROMPT line rendered as that DOS runs it, %% read as %, the command word and the
// separators after it skipped, and the rest rendered as RenderPrompt does. MS-DOS 6.22 reads only the
// line's first 127 bytes: a longer line gets a light red mark (0x13, the double exclamation mark) where it
// stops reading.
PreviewRow RenderPromptLine(std::string_view line, const rt::LocalTime& moment,
                            DosFlavour flavour = DosFlavour::MsDos622);

// The same, with where the cursor stands after the prompt (the index into the row's cells, at or past the
// row's end when the prompt runs over): where the shell echoes what is typed.
struct RenderedLine {
  PreviewRow row;
  std::size_t cursor;
};
RenderedLine RenderPromptLineWithCursor(std::string_view line, const rt::LocalTime& moment,
                                        DosFlavour flavour = DosFlavour::MsDos622);
