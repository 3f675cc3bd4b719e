/*
 * Draws the shared screens from the fixed geometry in the header. The title and error box each
 * open a window, write their lines, wait for a key and close it. The status line and its clearing
 * both work on row 25, which the frame's background also covers, so redrawing the frame wipes any
 * report there.
 */
#include "shared/screens.h"

#include <algorithm>
#include <string>

#include "ui/toolkit.h"

namespace {

// The title window's lines, centred on its blue.
struct TitleLine {
  ui::CenteredText at;
  std::string_view text;
};
constexpr TitleLine kTitleLines[] = {
    {{8, {15, 1}}, kProgramTitle},
    {{10, {14, 1}}, "PC/DOS Utility to Change That Drab"},
    {{11, {14, 1}}, "Prompt To Something Exciting!"},
    {{14, {14, 1}}, "April 1, 1991"},
    {{16, {0, 1}}, "Hit Any Key To Enter Tavrin!"},
};

}  // namespace

void DrawScreenFrame(ui::Toolkit& tk) {
  tk.FillArea(kShadedBackground);
  tk.FillArea(kHeaderBar);
  tk.WriteCentered(kHeaderTitle, kProgramTitle);
}

void ShowStatusLine(ui::Toolkit& tk, std::string_view lead, std::string_view path, bool failure,
                    std::string_view tail) {
  constexpr std::size_t kRoom = kReportLineRoom;
  std::string text(lead);
  const std::size_t fixed = text.size() + tail.size();
  if (fixed + path.size() > kRoom) {
    // The end of the path is kept, as it names the file. With a lead of 6, no tail and a path of
    // 80, 69 characters remain: 6 + 3 + 69 = 78. Keeping 0 when lead and tail leave no room avoids
    // an unsigned wrap.
    const std::size_t keep = kRoom > fixed + 3 ? kRoom - fixed - 3 : 0;
    text += "...";
    path = path.substr(path.size() - std::min(keep, path.size()));
  }
  for (char ch : path) text += ch >= 0x20 && ch < 0x7F ? ch : '?';
  text += tail;
  const ui::PlacedText& line = failure ? kFailureLine : kReportLine;
  // The whole row is filled first, so nothing of a longer earlier line stays behind.
  tk.FillArea(1, line.row, ui::kColumns, line.row, line.colors.foreground, line.colors.background, ' ');
  tk.WriteAtPos(line, text.substr(0, kRoom));
}

void ShowFailure(ui::Toolkit& tk, std::string_view message, std::string_view reason, std::string_view path) {
  ShowStatusLine(tk, reason, path, true);
  ShowErrorBox(tk, message);
  DrawScreenFrame(tk);
  // Drawn a second time because the frame's background has just covered row 25; the first call
  // shows the reason while the box waits.
  ShowStatusLine(tk, reason, path, true);
}

void RestoreFrameRow(ui::Toolkit& tk, int row) {
  const ui::Fill& shade = kShadedBackground;
  tk.FillArea(shade.left, row, shade.right, row, shade.colors.foreground, shade.colors.background,
              shade.character);
}

void ClearStatusLine(ui::Toolkit& tk) {
  RestoreFrameRow(tk, kReportLine.row);
}

void ShowTitleScreen(ui::Toolkit& tk) {
  tk.FillArea(kTitleBackground);
  tk.OpenWindow(kTitleWindow);
  for (const TitleLine& line : kTitleLines) tk.WriteCentered(line.at, line.text);
  tk.WaitForKey();
  tk.CloseWindow();
}

void ShowErrorBox(ui::Toolkit& tk, std::string_view message) {
  tk.OpenWindow(kErrorBox);
  tk.WriteCentered(kErrorMessage, message);
  tk.WriteCentered(kErrorHitAnyKey, kHitAnyKey);
  tk.WaitForKey();
  tk.CloseWindow();
}
