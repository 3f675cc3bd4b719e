#include "shared/screens.h"

#include <algorithm>
#include <string>

#include "ui/toolkit.h"

void DrawScreenFrame(ui::Toolkit& tk) {
  tk.FillArea(1, 2, 80, 25, 15, 1, 0xB1);
  tk.FillArea(1, 1, 80, 1, 15, 1, ' ');
  tk.WriteCentered(1, 11, 1, kProgramTitle);
}

void ShowStatusLine(ui::Toolkit& tk, std::string_view lead, std::string_view path, bool failure) {
  constexpr std::size_t kRoom = 78;  // columns 2 to 79
  std::string text(lead);
  if (text.size() + path.size() > kRoom) {
    const std::size_t keep = kRoom > text.size() + 3 ? kRoom - text.size() - 3 : 0;
    text += "...";
    path = path.substr(path.size() - std::min(keep, path.size()));
  }
  for (char ch : path) text += ch >= 0x20 && ch < 0x7F ? ch : '?';
  const int foreground = failure ? 14 : 11, background = failure ? 4 : 1;
  tk.FillArea(1, 25, 80, 25, foreground, background, ' ');
  tk.WriteAtPos(2, 25, foreground, background, text.substr(0, kRoom));
}

void RestoreFrameRow(ui::Toolkit& tk, int row) {
  tk.FillArea(1, row, 80, row, 15, 1, 0xB1);
}

void ClearStatusLine(ui::Toolkit& tk) {
  RestoreFrameRow(tk, 25);
}

void ShowTitleScreen(ui::Toolkit& tk) {
  tk.FillArea(1, 1, 80, 25, 15, 4, 0xB0);
  tk.OpenWindow(10, 7, 70, 17, 14, 1, 4);
  tk.WriteCentered(8, 15, 1, kProgramTitle);
  tk.WriteCentered(10, 14, 1, "PC/DOS Utility to Change That Drab");
  tk.WriteCentered(11, 14, 1, "Prompt To Something Exciting!");
  tk.WriteCentered(14, 14, 1, "April 1, 1991");
  tk.WriteCentered(16, 0, 1, "Hit Any Key To Enter Tavrin!");
  tk.WaitForKey();
  tk.CloseWindow();
}

void ShowErrorBox(ui::Toolkit& tk, std::string_view message) {
  tk.OpenWindow(20, 5, 60, 10, 15, 4, 3);
  tk.WriteCentered(7, 11, 4, message);
  tk.WriteCentered(9, 0, 4, "Hit Any Key");
  tk.WaitForKey();
  tk.CloseWindow();
}
