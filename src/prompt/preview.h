// The live preview: the prompt rendered on row 24 as DOS will show it, under the main menu and the composer.
#pragma once

#include <array>
#include <string_view>

#include "ui/screen.h"

// The moment the preview shows for $D and $T.
struct PreviewContext {
  int year = 1991;
  int month = 4;
  int day = 1;
  int weekday = 1;  // 0 Sunday to 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

using PreviewRow = std::array<ui::Cell, ui::kColumns>;

// The prompt text (as stored for the batch line) rendered as MS-DOS 6.22 with its ANSI driver shows it on a
// black screen, on one row: a line break shows as a dark grey mark and the rendering goes on; whatever runs
// past column 80 is cut, with a mark in column 80.
PreviewRow RenderPrompt(std::string_view prompt, const PreviewContext& context);

// Where the preview takes its moment from; the host's local clock unless a test sets another.
using PreviewClock = PreviewContext (*)();
void SetPreviewClock(PreviewClock clock);  // nullptr: the host's clock again
PreviewContext HostClock();

// With PromptText not empty: row 24 cleared to light grey on black and the rendered prompt drawn on it.
// With PromptText empty the row is left as it is.
void DrawPromptPreview();
