#include "help/help_viewer.h"

#include <cstdint>
#include <string>

#include "runtime/text_reader.h"
#include "shared/screens.h"
#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

constexpr const char* kHelpFileName = "TAVRIN!.DOC";
constexpr std::int16_t kFirstTextRow = 3;
constexpr std::int16_t kPageFullRow = 23;  // the twentieth line of a page stands on row 22

void OpenViewerWindow() {
  OpenWindow(1, 2, 80, 24, 15, 1, 4);
}

}  // namespace

const char* InstalledHelpFile() {
  return TAVRIN_HELP_DIR "/TAVRIN!.DOC";
}

void ShowHelpFile() {
  rt::TextReader helpFile;
  if (rt::OpenForReading(helpFile, kHelpFileName) != 0) {
    ShowErrorBox("The File TAVRIN!.DOC Is Missing");
    return;
  }
  std::int16_t row = kFirstTextRow;
  OpenViewerWindow();
  bool windowOpen = true;
  std::string line;
  while (!rt::AtEndOfText(helpFile)) {
    rt::ReadLine(helpFile, line);
    PlaceCursor(3, row);
    ++row;
    SetTextColors(15, 1);
    WriteAtCursor(line);
    if (row == kPageFullRow || rt::AtEndOfText(helpFile)) {
      WriteCentered(25, 15, 4, "Any Key To Continue");
      WaitForKey();
      CloseWindow();
      windowOpen = false;
      DrawScreenFrame();
      if (!rt::AtEndOfText(helpFile)) {
        OpenViewerWindow();
        windowOpen = true;
        row = kFirstTextRow;
      }
    }
  }
  if (windowOpen) CloseWindow();
  rt::Close(helpFile);
}
