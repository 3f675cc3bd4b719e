// The fixed pictures the whole program reuses: the frame, the title screen and the error box.
#pragma once

#include <string_view>

// Header bar on row 1, shaded background on rows 2 to 25.
void DrawScreenFrame();
// The opening screen; returns after a key, leaving the red shaded background.
void ShowTitleScreen();
// The red box with the message (at most 39 characters) and "Hit Any Key"; the screen is as before afterwards.
void ShowErrorBox(std::string_view message);

// Texts shared by several screens.
inline constexpr std::string_view kProgramTitle = "Tavrin! v1.5\xE1 by Quennick";
