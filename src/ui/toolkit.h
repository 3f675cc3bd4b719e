// The text-window toolkit as one object: the cell screen, the window stack and the screen slots, the
// console's text attribute, and the backend that shows the screen and delivers the keys. The program builds
// one at its start and hands it to every routine that draws or reads keys; a test builds a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/backend.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace ui {

// The program's pictures give their geometry as these, named once (shared/screens.h); the toolkit's routines
// take them as they take their separate arguments.

// A foreground and a background, PC colours 0 to 15.
struct ColorPair {
  int foreground;
  int background;
};
// A rectangle (edges included) filled with one character in one colour pair, as FillArea takes it.
struct Fill {
  int left, top, right, bottom;
  ColorPair colors;
  std::uint8_t character;
};
// A window as OpenWindow takes it.
struct Window {
  int left, top, right, bottom;
  ColorPair colors;
  int frameStyle;
};
// Where WriteAtPos puts a text, and in which colours.
struct PlacedText {
  int column, row;
  ColorPair colors;
};
// The row on which WriteCentered centres a text, and its colours.
struct CenteredText {
  int row;
  ColorPair colors;
};

class Toolkit {
 public:
  // A blank screen, no windows, empty slots, light grey on black for the console.
  explicit Toolkit(Backend& backend) : backend_(backend) {}
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  // The cell model. The toolkit's routines draw on it; the program draws only through them.
  Screen& TheScreen() { return screen_; }
  const Screen& TheScreen() const { return screen_; }
  // A display without colours: menus and fields take their monochrome defaults.
  bool IsMonochrome() const { return backend_.IsMonochrome(); }
  // Hands the model to the backend so the terminal shows it (done before every key wait).
  void Present() { backend_.Present(screen_); }

  // Drawing. Positions are 1-based screen columns and rows, whatever window is open; what falls off the
  // screen is not drawn.
  // Every cell of the rectangle gets the character in the colour pair.
  void FillArea(int left, int top, int right, int bottom, int foreground, int background,
                std::uint8_t character);
  // Writes the text's first 80 characters on the row from column 40 - floor(L/2).
  void WriteCentered(int row, int foreground, int background, std::string_view text);
  // Writes the text's first 80 characters on the row from the column on.
  void WriteAtPos(int column, int row, int foreground, int background, std::string_view text);
  void FillArea(const Fill& f) {
    FillArea(f.left, f.top, f.right, f.bottom, f.colors.foreground, f.colors.background, f.character);
  }
  void WriteCentered(const CenteredText& at, std::string_view text) {
    WriteCentered(at.row, at.colors.foreground, at.colors.background, text);
  }
  void WriteAtPos(const PlacedText& at, std::string_view text) {
    WriteAtPos(at.column, at.row, at.colors.foreground, at.colors.background, text);
  }

  // Windows and slots (windows.cpp).
  // Pushes a copy of the rectangle (and of the shadow's cells for styles 5 to 9) with the cursor, then draws
  // the frame and clears the inside. Beyond ten windows the call does nothing.
  void OpenWindow(int left, int top, int right, int bottom, int foreground, int background, int frameStyle);
  void OpenWindow(const Window& w) {
    OpenWindow(w.left, w.top, w.right, w.bottom, w.colors.foreground, w.colors.background, w.frameStyle);
  }
  // Pops the most recent window: its saved cells and the cursor go back. Does nothing with no window open.
  void CloseWindow();
  int OpenWindowCount() const { return openWindows_; }
  // Keep and put back the whole screen with the cursor, slots 1 to 10; other slot numbers are ignored.
  void SaveScreen(int slot);
  void RestoreScreen(int slot);
  // Draws a one-character frame of the style on the rectangle's border and clears the inside, all in the
  // colour pair, without saving what it covers. Styles 5 to 9 draw the frame of style - 5 and no shadow.
  void DrawBox(int left, int top, int right, int bottom, int foreground, int background, int frameStyle);
  // The shadow of styles 5 to 9: dark grey blocks left of the window and on the row below it.
  void DrawShadow(int left, int top, int right, int bottom);

  // The console: output at the visible cursor, on the same screen (console.cpp).
  void PlaceCursor(int column, int row);
  // Foreground 0 to 15, background 0 to 7.
  void SetTextColors(int foreground, int background);
  void SetTextColors(ColorPair colors) { SetTextColors(colors.foreground, colors.background); }
  // Writes byte by byte: LF down, CR to column 1, BS left (not past column 1, no erase), BEL beeps; every
  // other byte is shown as its glyph. Wraps after column 80 and scrolls the screen up from row 25.
  void WriteAtCursor(std::string_view text);
  // Sounds the speaker (the terminal's bell).
  void Beep(int hertz, int milliseconds) { backend_.Beep(hertz, milliseconds); }

  // The keyboard (keyboard.cpp).
  // Presents the screen and waits for the next event, whole: a key with a character (Char, its code), a key
  // without one (Extended, its DOS scan code), and, where the filter takes them, a mouse action, a pasted
  // character or a typed character that code page 437 lacks (Unmapped). One read per key: nothing is kept
  // back for the next read. Ctrl-Break ends the program here; a Break or Suspend event is never handed out.
  InputEvent ReadEvent(EventFilter wanted = kKeysOnly);
  // Waits for one key without echo (mouse actions and pastes are passed over).
  InputEvent WaitForKey() { return ReadEvent(kKeysOnly); }
  // Ctrl-Break: noticed at key reads and console writes; ends the program.
  void CheckBreak();

 private:
  // What a window covers, as far as it is on the screen (the rest is never drawn, so nothing of it is kept).
  struct SavedWindow {
    int left, top, right, bottom;              // on the screen; empty when left > right or top > bottom
    std::array<Cell, kColumns * kRows> cells;  // row by row, right - left + 1 to a row
    Cursor cursor;
  };
  template <class Use>
  void ForEachRun(const SavedWindow& w, Use use);

  void LineFeed();
  void WriteOneByte(std::uint8_t ch);
  [[noreturn]] void Break();

  Backend& backend_;
  Screen screen_{};
  std::array<SavedWindow, kMaxWindows> windows_;  // the open ones are the first openWindows_
  int openWindows_ = 0;
  std::array<std::optional<Screen>, kScreenSlots> slots_{};
  std::uint8_t textAttr_ = Attr(7, 0);
};

}  // namespace ui
