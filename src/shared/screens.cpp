#include "shared/screens.h"

#include <algorithm>
#include <string>

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"

void DrawScreenFrame() {
  FillArea(1, 2, 80, 25, 15, 1, 0xB1);
  FillArea(1, 1, 80, 1, 15, 1, ' ');
  WriteCentered(1, 11, 1, kProgramTitle);
}

void ShowStatusLine(std::string_view lead, std::string_view path, bool failure) {
  constexpr std::size_t kRoom = 78;  // columns 2 to 79
  std::string text(lead);
  if (text.size() + path.size() > kRoom) {
    const std::size_t keep = kRoom > text.size() + 3 ? kRoom - text.size() - 3 : 0;
    text += "...";
    path = path.substr(path.size() - std::min(keep, path.size()));
  }
  for (char ch : path) text += ch >= 0x20 && ch < 0x7F ? ch : '?';
  const int foreground = failure ? 14 : 11, background = failure ? 4 : 1;
  FillArea(1, 25, 80, 25, foreground, background, ' ');
  WriteAtPos(2, 25, foreground, background, text.substr(0, kRoom));
}

void RestoreFrameRow(int row) {
  FillArea(1, row, 80, row, 15, 1, 0xB1);
}

void ClearStatusLine() {
  RestoreFrameRow(25);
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
