#include "shared/screens.h"

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"

void DrawScreenFrame() {
  FillArea(1, 2, 80, 25, 15, 1, 0xB1);
  FillArea(1, 1, 80, 1, 15, 1, ' ');
  WriteCentered(1, 11, 1, kProgramTitle);
}

void ShowTitleScreen() {
  FillArea(1, 1, 80, 25, 15, 4, 0xB0);
  OpenWindow(10, 7, 70, 17, 14, 1, 4);
  WriteCentered(8, 15, 1, kProgramTitle);
  WriteCentered(10, 14, 1, "PC/DOS Utility to Change That Drab");
  WriteCentered(11, 14, 1, "Prompt To Something Exciting!");
  WriteCentered(14, 14, 1, "April 1, 1991");
  WriteCentered(16, 0, 1, "Hit Any Key To Enter Tavrin!");
  WaitForKey();
  CloseWindow();
}

void ShowErrorBox(std::string_view message) {
  OpenWindow(20, 5, 60, 10, 15, 4, 3);
  WriteCentered(7, 11, 4, message);
  WriteCentered(9, 0, 4, "Hit Any Key");
  WaitForKey();
  CloseWindow();
}
