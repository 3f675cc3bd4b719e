// Terminal output, through the real program (the terminal backend on ncursesw) in a pseudo-terminal read by
// a terminal emulator (libvterm, tests/e2e/pty_session.h).
//
// Output: a fixed session is replayed headless first, keeping the screen presented at each key wait; then
// the program runs it in the pseudo-terminal, each key sent once the terminal shows the frame the program
// waits on. The reference is the near-minimal byte count of going from each frame to the next (see
// MinimalBytes).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "bench.h"
#include "e2e/pty_session.h"
#include "ui/keyboard.h"
#include "ui/toolkit.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

// One key of the session: the bytes a terminal sends and the key event they stand for.
struct Step {
  std::string bytes;
  ui::InputEvent event;
};

Step Char(std::uint8_t code) {
  return {std::string(1, static_cast<char>(code)), ui::CharEvent(code)};
}

Step Extended(std::string_view bytes, std::uint8_t scanCode) {
  return {std::string(bytes), ui::ScanEvent(scanCode)};
}

Step Down() {
  return Extended(e2e::keys::kDown, ui::scan::kDown);
}
Step Up() {
  return Extended(e2e::keys::kUp, ui::scan::kUp);
}
Step Enter() {
  return Char(ui::key::kEnter);
}

void Add(std::vector<Step>& s, Step step, int times = 1) {
  for (int i = 0; i < times; ++i) s.push_back(step);
}

void Type(std::vector<Step>& s, std::string_view text) {
  for (char c : text) s.push_back(Char(static_cast<std::uint8_t>(c)));
}

constexpr int kHighlightStep = 1;  // the first Down in the main menu

// Title, main-menu moves, a composer run with the date, a message and a colour, a save, two help pages, quit.
std::vector<Step> Session() {
  std::vector<Step> s;
  Add(s, Enter());  // the title screen
  Add(s, Down(), 3);
  Add(s, Up(), 3);
  Add(s, Enter());       // Create / Colorize new prompt
  Add(s, Enter());       // Add full date
  Add(s, Down(), 7);     // to Add personal message
  Add(s, Enter());       //
  Type(s, "Hello");      //
  Add(s, Enter());       //
  Add(s, Char('n'));     // no carriage return
  Add(s, Down(), 5);     // to Colorize Prompt
  Add(s, Enter());       // the colour chooser
  Add(s, Down(), 2);     //
  Add(s, Enter());       // Cyan
  Add(s, Down());        // Configuration Complete
  Add(s, Enter());       //
  Add(s, Down());        // Save Tavrin! file to disk
  Add(s, Enter());       //
  Type(s, "PROMPT");     //
  Add(s, Enter());       //
  Add(s, Down(), 2);     // Help with Tavrin!
  Add(s, Enter());       //
  Add(s, Char(' '), 2);  // two pages
  Add(s, Down());        // Quit - Return to DOS
  Add(s, Enter());
  return s;
}

// A help file of exactly two pages: the first forty lines of the real one where it is at hand.
void WriteTwoPageHelp(const fs::path& directory) {
  std::string text;
  std::ifstream doc(fs::path(TAVRIN_SOURCE_DIR) / "doc" / "TAVRIN!.DOC", std::ios::binary);
  std::string line;
  int lines = 0;
  while (lines < 40 && std::getline(doc, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line.substr(0, 77) + "\r\n";
    ++lines;
  }
  for (; lines < 40; ++lines) text += "Line " + std::to_string(lines + 1) + " of the bench help file\r\n";
  std::ofstream(directory / "TAVRIN!.DOC", std::ios::binary) << text;
}

// The frames of the session, replayed headless in the directory the terminal run will have (row 25 names
// the file saved there); afterwards it holds the help file alone again.
std::vector<ui::Screen> RecordFrames(const std::vector<Step>& steps, const fs::path& directory) {
  WriteTwoPageHelp(directory);
  std::vector<ui::InputEvent> keys;
  for (const Step& step : steps) keys.push_back(step.event);
  std::vector<ui::Screen> frames = HeadlessFrames(directory.string(), keys);
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().filename() != "TAVRIN!.DOC") fs::remove_all(entry.path());
  return frames;
}

// What the terminal has: each cell as shown, the cursor and the current rendition.
struct TermState {
  std::vector<e2e::TermCell> cells = std::vector<e2e::TermCell>(ui::kColumns * ui::kRows);
  int column = 1;  // where the next glyph goes (column 81: at the end of a row, the next goes to the next)
  int row = 1;
  e2e::TermCell pen;  // current rendition (glyph unused)
  bool cursorVisible = true;
  ui::CursorShape shape = ui::CursorShape::Underline;
};

std::size_t Digits(int n) {
  return std::to_string(n).size();
}

std::size_t Utf8Length(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::string ColourParameter(int index, bool foreground) {
  if (index < 0) return foreground ? "39" : "49";
  if (index < 8) return std::to_string((foreground ? 30 : 40) + index);
  if (index < 16) return std::to_string((foreground ? 90 : 100) + index - 8);
  return (foreground ? "38;5;" : "48;5;") + std::to_string(index);
}

// SGR for just the fields that change, in one sequence.
std::size_t SgrBytes(const e2e::TermCell& from, const e2e::TermCell& to) {
  std::vector<std::string> p;
  if (from.fg != to.fg) p.push_back(ColourParameter(to.fg, true));
  if (from.bg != to.bg) p.push_back(ColourParameter(to.bg, false));
  if (from.bold != to.bold) p.push_back(to.bold ? "1" : "22");
  if (from.reverse != to.reverse) p.push_back(to.reverse ? "7" : "27");
  if (p.empty()) return 0;
  std::size_t n = 3 + p.size() - 1;  // ESC [ ... m and the separators
  for (const std::string& s : p) n += s.size();
  return n;
}

bool SamePen(const e2e::TermCell& a, const e2e::TermCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.reverse == b.reverse;
}

// The cheapest way to put the cursor at (column, row): an absolute move, a relative one, CR LF, or
// writing out the unchanged cells in between when they are in the current rendition.
std::size_t MoveBytes(const TermState& t, int column, int row) {
  int fromColumn = t.column, fromRow = t.row;
  if (fromColumn > ui::kColumns && fromRow < ui::kRows) fromColumn = 1, ++fromRow;
  if (fromColumn == column && fromRow == row) return 0;
  std::size_t best = 3 + (row == 1 && column == 1 ? 0 : Digits(row) + (column == 1 ? 0 : 1 + Digits(column)));
  if (t.column > ui::kColumns) return best;  // the pending wrap: only an absolute move is sure
  auto relative = [](int n) { return 3 + (n == 1 ? 0 : Digits(n)); };
  if (row == fromRow) best = std::min(best, relative(std::abs(column - fromColumn)));
  if (column == fromColumn) best = std::min(best, relative(std::abs(row - fromRow)));
  if (column == 1 && row == fromRow + 1) best = std::min<std::size_t>(best, 2);
  if (row == fromRow && column > fromColumn) {
    std::size_t rewrite = 0;
    for (int c = fromColumn; c < column && rewrite < best; ++c) {
      const e2e::TermCell& cell = t.cells[static_cast<std::size_t>((row - 1) * ui::kColumns + c - 1)];
      if (!SamePen(cell, t.pen)) {
        rewrite = best;
        break;
      }
      rewrite += Utf8Length(cell.glyph);
    }
    best = std::min(best, rewrite);
  }
  return best;
}

// The bytes for a run of count equal cells from the column on: each glyph, or one glyph of one byte and a
// repeat (CSI n b) up to column 78 (the shaded board from the line-drawing set, switched in and out), or for
// plain blanks an erase (CSI n X) and the move past it, whichever is least.
std::size_t RunBytes(const e2e::TermCell& cell, int column, int count) {
  const std::size_t glyph = Utf8Length(cell.glyph);
  std::size_t best = glyph * static_cast<std::size_t>(count);
  const bool board = cell.glyph == U'\u2592';
  const int repeated = std::min(count, ui::kColumns - 2 - column + 1);
  if ((glyph == 1 || board) && repeated >= 2)
    best = std::min(best, 1 + 3 + Digits(repeated - 1) + (board ? 6 : 0) +
                              glyph * static_cast<std::size_t>(count - repeated));
  if (cell.glyph == U' ' && !cell.bold && !cell.reverse && !cell.blink && count >= 2)
    best = std::min(best, 3 + Digits(count) + (column + count <= ui::kColumns ? 3 + Digits(count) : 0));
  return best;
}

// Bytes to take the terminal from what it shows to the frame, and the terminal updated.
std::size_t MinimalBytes(TermState& t, const ui::Screen& frame) {
  std::size_t bytes = 0;
  if (t.cursorVisible) bytes += 6, t.cursorVisible = false;  // hidden while drawing
  auto at = [&](int column, int row) -> e2e::TermCell& {
    return t.cells[static_cast<std::size_t>((row - 1) * ui::kColumns + column - 1)];
  };
  for (int row = 1; row <= ui::kRows; ++row) {
    for (int column = 1; column <= ui::kColumns;) {
      const e2e::TermCell want = e2e::Shown(frame.At(column, row));
      if (at(column, row) == want) {
        ++column;
        continue;
      }
      int end = column + 1;
      while (end <= ui::kColumns && e2e::Shown(frame.At(end, row)) == want && !(at(end, row) == want)) ++end;
      bytes += MoveBytes(t, column, row);
      bytes += SgrBytes(t.pen, want);
      bytes += RunBytes(want, column, end - column);
      t.pen = want;
      for (int c = column; c < end; ++c) at(c, row) = want;
      t.column = end;
      t.row = row;
      column = end;
    }
  }
  const ui::Cursor& c = frame.cursor;
  if (c.visible) {
    bytes += MoveBytes(t, c.column, c.row);
    t.column = c.column;
    t.row = c.row;
    if (c.shape != t.shape) bytes += 5, t.shape = c.shape;  // ESC [ n SP q
    bytes += 6;                                             // shown again
    t.cursorVisible = true;
  }
  return bytes;
}

constexpr std::size_t kAlternateScreenBytes = 8 + 8;  // in at the start, out at the end

struct TermRun {
  std::size_t total = 0;
  std::size_t highlight = 0;
};

// The session on the real terminal backend; each key once the frame it answers is shown.
TermRun RunOnTerminal(const std::string& tavrin, const std::vector<Step>& steps,
                      const std::vector<ui::Screen>& frames, const fs::path& directory) {
  e2e::SessionOptions options;
  options.binary = fs::absolute(tavrin).string();
  options.directory = directory.string();
  e2e::PtySession s(options);
  if (!s.Started()) throw std::runtime_error("cannot start " + tavrin + ": " + s.Error());
  TermRun run;
  std::size_t highlightStart = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!s.WaitFor([&] { return e2e::CompareWithModel(s, frames[i]).empty(); }))
      throw std::runtime_error("the terminal did not show frame " + std::to_string(i) + " after " +
                               std::to_string(s.BytesReceived()) + " bytes:\n" +
                               e2e::CompareWithModel(s, frames[i]) + "\n" + s.ScreenText());
    s.Pump(10);  // the rest of the presentation, if any
    if (i == kHighlightStep) highlightStart = s.BytesReceived();
    if (i == kHighlightStep + 1) run.highlight = s.BytesReceived() - highlightStart;
    s.Send(steps[i].bytes);
  }
  const auto status = s.WaitForExit();
  if (!status || !status->exited || status->code != 0) throw std::runtime_error("the session did not quit");
  run.total = s.BytesReceived();
  return run;
}

}  // namespace

void RunTerminalBench(const std::string& tavrin) {
  const std::vector<Step> steps = Session();
  e2e::TempDir dir;
  const std::vector<ui::Screen> frames = RecordFrames(steps, dir.path);
  if (frames.size() != steps.size())
    throw std::runtime_error("the headless session waited " + std::to_string(frames.size()) + " times for " +
                             std::to_string(steps.size()) + " keys");
  TermState t;
  std::size_t reference = kAlternateScreenBytes;
  std::size_t highlightReference = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::size_t n = MinimalBytes(t, frames[i]);
    reference += n;
    if (static_cast<int>(i) == kHighlightStep + 1) highlightReference = n;
  }
  const TermRun run = RunOnTerminal(tavrin, steps, frames, dir.path);
  const double ratio = static_cast<double>(run.total) / static_cast<double>(reference);
  AddRow({"terminal bytes, scripted session (" + std::to_string(steps.size()) + " keys)",
          std::to_string(run.total) + " B", "near-minimal " + std::to_string(reference) + " B",
          Fixed(ratio, 2) + "x", "<= 1.15x", ratio <= 1.15});
  AddRow({"terminal bytes, one main-menu highlight move", std::to_string(run.highlight) + " B",
          "near-minimal " + std::to_string(highlightReference) + " B",
          Fixed(static_cast<double>(run.highlight) / static_cast<double>(highlightReference), 2) + "x",
          "reported", true});
}

}  // namespace bench
