// The fixed pictures the whole program reuses: the frame, the title screen and the error box.
#pragma once

#include <string_view>

#include "ui/toolkit.h"

// Header bar on row 1, shaded background on rows 2 to 25.
void DrawScreenFrame(ui::Toolkit& tk);
// The opening screen; returns after a key, leaving the red shaded background.
void ShowTitleScreen(ui::Toolkit& tk);
// The red box with the message (at most 39 characters) and "Hit Any Key"; the screen is as before afterwards.
void ShowErrorBox(ui::Toolkit& tk, std::string_view message);

// One line on row 25 (the frame's shaded bottom row) that says what a routine did: where a file went, or
// why it failed. The lead ("Saved ", "Permission denied: ") is followed by the host path, whose start gives
// way to "..." when the line would pass column 79; a byte of the path that is no ASCII character shows as
// "?". A failure shows yellow on red, anything else light cyan on blue.
void ShowStatusLine(ui::Toolkit& tk, std::string_view lead, std::string_view path, bool failure);
// A row of the frame's shaded background drawn again (rows 2 to 25).
void RestoreFrameRow(ui::Toolkit& tk, int row);
// Row 25 shaded again, as the frame has it.
void ClearStatusLine(ui::Toolkit& tk);

// Texts shared by several screens.
inline constexpr std::string_view kProgramTitle = "Tavrin! v1.5\xE1 by Quennick";
// Why a path typed with a DOS drive cannot be used.
inline constexpr std::string_view kNoDosDrive =
    "A DOS drive has no place here: type a directory such as ~/dos/";
