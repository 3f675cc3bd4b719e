#include "help/help_viewer.h"

#include <cerrno>
#include <string>
#include <utility>

#include "runtime/dos_path.h"
#include "runtime/text_reader.h"
#include "shared/screens.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace {

constexpr const char* kHelpFileName = "TAVRIN!.DOC";
// The help file of the current directory, else the installed one. When neither opens: the box, and on row
// 25 why (the reason of the one that is there but does not open, or that there is none).
bool OpenHelpFile(ui::Toolkit& tk, rt::TextReader& helpFile, const std::string& installedCopy) {
  const int here = helpFile.Open(kHelpFileName);
  if (here == 0) return true;
  const int installed = helpFile.Open(installedCopy);
  if (installed == 0) return true;
  if (here != ENOENT)
    ShowStatusLine(tk, rt::HostReason(here) + ": ", rt::AbsolutePath(kHelpFileName), true);
  else if (installed != ENOENT)
    ShowStatusLine(tk, rt::HostReason(installed) + ": ", installedCopy, true);
  else
    ShowStatusLine(tk, "No TAVRIN!.DOC here, nor at ", installedCopy, true);
  ShowErrorBox(tk, "The File TAVRIN!.DOC Is Missing");
  return false;
}

// The wait at the end of a page. A key without a character counts for two pages, as it does on DOS (where it
// gives two codes and the second ends the next page's wait at once): the page after it is closed as soon as
// it is drawn, without a wait. That second code reaches nothing after the last page.
class PageWait {
 public:
  // Shows the prompt and waits (or not, see above); true when the key was Esc, which leaves the viewer.
  bool Leave(ui::Toolkit& tk) {
    tk.WriteCentered(kHelpPagePrompt, "Any Key To Continue");
    if (std::exchange(answered_, false)) return false;
    const ui::InputEvent key = tk.WaitForKey();
    answered_ = key.type == ui::InputEvent::Type::Extended;
    return key.type == ui::InputEvent::Type::Char && key.code == ui::key::kEsc;
  }

 private:
  bool answered_ = false;  // the key of the page before had no character
};

}  // namespace

const char* InstalledHelpFile() {
  return TAVRIN_HELP_DIR "/TAVRIN!.DOC";
}

void ShowHelpFile(ui::Toolkit& tk, const std::string& installedCopy) {
  rt::TextReader helpFile;
  if (!OpenHelpFile(tk, helpFile, installedCopy)) return;
  int row = kHelpFirstRow;
  tk.OpenWindow(kHelpWindow);
  bool windowOpen = true;
  PageWait wait;
  std::string line;
  while (!helpFile.AtEndOfText()) {
    helpFile.ReadLine(line);
    tk.PlaceCursor(kHelpTextColumn, row);
    ++row;
    tk.SetTextColors(kHelpText);
    tk.WriteAtCursor(line);
    if (row == kHelpPageFullRow || helpFile.AtEndOfText()) {
      const bool leave = wait.Leave(tk);
      tk.CloseWindow();
      windowOpen = false;
      DrawScreenFrame(tk);
      if (leave) break;
      if (!helpFile.AtEndOfText()) {
        tk.OpenWindow(kHelpWindow);
        windowOpen = true;
        row = kHelpFirstRow;
      }
    }
  }
  if (windowOpen) tk.CloseWindow();
  helpFile.Close();
}
