#include "help/help_viewer.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "runtime/dos_path.h"
#include "runtime/text_pager.h"
#include "shared/screens.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace {

// The pager's pages fill the window's text rows and stay inside its frame.
static_assert(kHelpFirstRow + rt::kPageRows == kHelpBlankRow);
static_assert(kHelpTextColumn + static_cast<int>(rt::kPageRowWidth) - 1 == kHelpLastTextColumn);

constexpr const char* kHelpFileName = "TAVRIN!.DOC";
constexpr std::string_view kPagePrompt =
    "PgUp Back  Home First  End Last  Esc Menu  Any Other Key To Continue";

// The help file of the current directory, else the installed one. When neither opens: the box, and on row
// 25 why (the reason of the one that is there but does not open, or that there is none).
bool OpenHelpFile(ui::Toolkit& tk, rt::TextPager& helpFile, const std::string& installedCopy) {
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

// A new viewer window with the page: each row from the text's first column of its own screen row, written
// through the console (a BEL in it beeps, a BS moves back a column), and the prompt under the window.
void ShowPage(ui::Toolkit& tk, rt::TextPager& helpFile) {
  tk.OpenWindow(kHelpWindow);
  int row = kHelpFirstRow;
  for (const std::string& text : helpFile.Rows()) {
    tk.PlaceCursor(kHelpTextColumn, row++);
    tk.SetTextColors(kHelpText);
    tk.WriteAtCursor(text);
  }
  tk.WriteCentered(kHelpPagePrompt, kPagePrompt);
}

// The wait at a page, until a key that goes to another page (true) or leaves (false): Esc leaves; PgUp goes
// back a page, Home to the first and End to the last, and where there is none of that they do nothing;
// every other key goes on one page, and after the last it leaves.
bool TurnPage(ui::Toolkit& tk, rt::TextPager& helpFile) {
  for (;;) {
    const ui::InputEvent key = tk.WaitForKey();
    if (key.type == ui::InputEvent::Type::Char && key.code == ui::key::kEsc) return false;
    if (key.type == ui::InputEvent::Type::Extended) {
      switch (key.scan) {
        case ui::scan::kPgUp:
          if (helpFile.Previous()) return true;
          continue;
        case ui::scan::kHome:
          if (!helpFile.HasPrevious()) continue;
          helpFile.First();
          return true;
        case ui::scan::kEnd:
          if (!helpFile.HasNext()) continue;
          helpFile.Last();
          return true;
        default:
          break;
      }
    }
    return helpFile.Next();
  }
}

}  // namespace

const char* InstalledHelpFile() {
  return TAVRIN_HELP_DIR "/TAVRIN!.DOC";
}

void ShowHelpFile(ui::Toolkit& tk, const std::string& installedCopy) {
  rt::TextPager helpFile;
  if (!OpenHelpFile(tk, helpFile, installedCopy)) return;
  // An empty text has no page: nothing is shown and no key is waited for.
  for (bool more = helpFile.HasText(); more;) {
    ShowPage(tk, helpFile);
    more = TurnPage(tk, helpFile);
    // Between pages, and at the end, the window goes and the frame is drawn again.
    tk.CloseWindow();
    DrawScreenFrame(tk);
  }
  helpFile.Close();
}
