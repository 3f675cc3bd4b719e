// Draws known cells through the toolkit and the terminal backend (every colour, every byte, frames, long
// runs of one cell), then shows every key it reads on row 20 as the DOS codes it stands for ("keys: 27 0 32":
// Esc, then Alt+D, a key without a character, as 0 and its scan code). With a path argument it writes the
// cell model there before each key wait: the 80x25 cells as byte and attribute pairs, then the cursor's
// column, row, shape and visibility. "q" quits.
#include <cstdio>
#include <memory>
#include <string>

#include "runtime/halt.h"
#include "ui/screen.h"
#include "ui/terminal/terminal_backend.h"
#include "ui/toolkit.h"

namespace {

void Dump(const ui::Toolkit& tk, const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return;
  const ui::Screen& s = tk.TheScreen();
  for (const ui::Cell& c : s.cells) {
    std::fputc(c.ch, f);
    std::fputc(c.attr, f);
  }
  std::fputc(s.cursor.column, f);
  std::fputc(s.cursor.row, f);
  std::fputc(s.cursor.shape == ui::CursorShape::Block ? 1 : 0, f);
  std::fputc(s.cursor.visible ? 1 : 0, f);
  std::fclose(f);
}

void Draw(ui::Toolkit& tk) {
  tk.WriteAtPos(1, 1, 7, 0, "fg:");
  tk.WriteAtPos(1, 2, 7, 0, "bg:");
  for (int colour = 0; colour < 16; ++colour) {
    tk.WriteAtPos(5 + colour, 1, colour, 0, "X");
    tk.WriteAtPos(5 + colour, 2, 15, colour, "X");
  }
  // Every byte of the code page, 32 to a row.
  for (int byte = 0; byte < 256; ++byte)
    tk.TheScreen().Put(1 + byte % 32, 4 + byte / 32, static_cast<std::uint8_t>(byte), ui::Attr(14, 1));
  tk.WriteAtPos(1, 14, 15, 4, "\x10\xB1\xE1\xFA");
  tk.OpenWindow(36, 2, 45, 6, 15, 1, 1);
  tk.OpenWindow(47, 2, 56, 6, 14, 4, 2);
  tk.OpenWindow(58, 2, 67, 6, 11, 2, 3);
  tk.OpenWindow(69, 2, 78, 6, 0, 7, 4);
  tk.OpenWindow(40, 9, 60, 14, 7, 1, 5);
  tk.OpenWindow(66, 9, 76, 14, 12, 3, 9);
  // Runs for the terminal's shortcuts: shaded rows across the whole width (a repeat), blanks in colour
  // to the right margin (an erase or a repeat).
  tk.FillArea(1, 16, 80, 17, 15, 1, 0xB1);
  tk.FillArea(41, 18, 80, 18, 7, 1, ' ');
  tk.WriteAtPos(1, 20, 7, 0, "keys:");
  ui::Cursor& cursor = tk.TheScreen().cursor;
  cursor.column = 10;
  cursor.row = 22;
  cursor.visible = true;
  cursor.shape = ui::CursorShape::Underline;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<ui::Backend> backend = ui::OpenTerminalBackend(error);
  if (!backend) {
    std::fprintf(stderr, "cell probe: %s\n", error.c_str());
    return 1;
  }
  rt::SetShutdownHook([&terminal = *backend] { terminal.Shutdown(); });
  ui::Toolkit tk(*backend);
  Draw(tk);
  std::string shown = "keys:";
  for (;;) {
    if (argc > 1) Dump(tk, argv[1]);
    const ui::InputEvent key = tk.WaitForKey();
    if (key.type == ui::InputEvent::Type::Char && key.code == 'q') rt::ExitProgram(0);
    // As DOS reads it: a key without a character is 0 and then its scan code.
    shown += key.type == ui::InputEvent::Type::Extended ? " 0 " + std::to_string(key.scan)
                                                        : " " + std::to_string(key.code);
    if (shown.size() > 80) shown = "keys:";
    tk.WriteAtPos(1, 20, 7, 0, std::string(80, ' '));
    tk.WriteAtPos(1, 20, 7, 0, shown);
  }
}
