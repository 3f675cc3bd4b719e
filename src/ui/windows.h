// Framed windows on a stack, and whole-screen copies in numbered slots.
#pragma once

#include <cstdint>

namespace ui {

constexpr int kMaxWindows = 10;
constexpr int kScreenSlots = 10;

// Draws a one-character frame of the style on the rectangle's border and clears the inside, all in the
// colour pair. Styles 5 to 9 draw the frame of style - 5; the shadow is not drawn here.
void DrawBox(int left, int top, int right, int bottom, int foreground, int background, int frameStyle);

// The shadow of styles 5 to 9: dark grey blocks left of the window and on the row below it.
void DrawShadow(int left, int top, int right, int bottom);

int OpenWindowCount();

// Forgets every window and screen slot (a fresh toolkit, as at start).
void ResetWindows();

}  // namespace ui

// Pushes a copy of the rectangle (and of the shadow's cells for styles 5 to 9) with the cursor, then draws
// the frame and clears the inside. Beyond ten windows the call does nothing.
void OpenWindow(int left, int top, int right, int bottom, int foreground, int background, int frameStyle);
// Pops the most recent window: its saved cells and the cursor go back. Does nothing with no window open.
void CloseWindow();
// Keep and put back the whole screen with the cursor, slots 1 to 10; other slot numbers are ignored.
void SaveScreen(int slot);
void RestoreScreen(int slot);
