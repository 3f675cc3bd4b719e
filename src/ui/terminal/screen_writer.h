// The bytes that take a terminal from the screen it shows to a new one: only the cells that changed, the
// cursor moves and renditions as short as the terminal's strings allow. Pure: no terminal, no globals; the
// object remembers what the terminal shows (cells, cursor, rendition) between presentations.
#pragma once

#include <string>
#include <string_view>

#include "ui/screen.h"
#include "ui/terminal/capabilities.h"
#include "ui/terminal/looks.h"

namespace ui::terminal {

class ScreenWriter {
 public:
  ScreenWriter(Capabilities caps, bool utf8);

  const Capabilities& Caps() const { return caps_; }
  const Looks& Appearance() const { return looks_; }
  // The terminal reports the mouse (kmous): the program's screen turns the reports on.
  bool Mouse() const { return !caps_.kmous.empty(); }

  // The terminal's size. The model is centred in a larger one; a smaller one gets a notice of its size.
  // The next presentation sends the whole screen.
  void Resize(int columns, int lines);
  int Columns() const { return columns_; }
  int Lines() const { return lines_; }
  bool TooSmall() const { return tooSmall_; }
  // Terminal column and row (0-based) of the model's column 1, row 1.
  int OriginColumn() const { return originColumn_; }
  int OriginRow() const { return originRow_; }

  // The next presentation sends the whole screen (after whatever ran meanwhile may have changed it).
  void RepaintAll() { repaintAll_ = true; }

  // One presentation: into the program's screen first if it is not shown, then the cells that changed since
  // the last one and the cursor. The bytes stay valid until the next call.
  std::string_view Present(const Screen& model);
  // Back to the user's screen: mouse off, plain rendition, the cursor visible on the last line. forGood: the
  // program ends; a terminal without an alternate screen cannot show the user's screen again, so it is
  // cleared instead, and what is written next starts at the top of a blank screen.
  std::string_view Leave(bool forGood);
  bool Entered() const { return entered_; }
  std::string_view Beep();

  // What leaves the program's screen for good from any state, for a signal handler that cannot ask this
  // object: mouse off, plain rendition, cursor visible, the user's screen back (or a blank one, as Leave).
  std::string HandBackBytes() const;

 private:
  void Enter();
  bool HasAlternateScreen() const { return !caps_.rmcup.empty(); }
  void MoveTo(int x, int y);
  bool RewriteCells(int from, int to, int y, std::size_t most);
  void SetPen(const Look& look, bool acs);
  void Put(int x, int y, const Cell& cell);
  // A shorter way to draw a run of equal cells.
  struct Shortcut {
    int cells = 0;  // how many of the run it draws
    std::string bytes;
    bool acs = false;          // in the line-drawing set
    bool movesCursor = false;  // past the cells, as writing them would (a repeat; an erase does not)
    std::size_t cost = 0;      // the bytes and any switch into the set and out again
  };
  Shortcut Repeat(int x, const Cell& cell, int count) const;
  Shortcut Erase(int x, const Cell& cell, int count) const;
  void PutRun(int x, int y, const Cell& cell, int count);
  void PutText(int y, std::string_view text);
  void DrawCells();
  const Shape& ShapeOf(const Cell& cell) const { return looks_.ShapeOf(cell.ch); }
  // The cell's glyph as drawn next: from the line-drawing set while that is on and has it, else its shape.
  const Shape& ShapeNext(const Cell& cell) const {
    const Shape* one = acsOn_ ? looks_.OneByteShapeOf(cell.ch) : nullptr;
    return one != nullptr && one->acs ? *one : ShapeOf(cell);
  }

  Capabilities caps_;
  Looks looks_;
  bool repeats_ = false;  // rep is ECMA-48's REP: a character, then CSI count-1 b
  // sgr0 ends the line-drawing set too (it holds rmacs, as xterm's and the console's do; xterm-mono's is a
  // plain SGR 0, after which the shifted-out set stays on)
  bool sgr0EndsAcs_ = true;
  // Fewer bytes than a run of equal cells takes cell by cell, where a repeat or an erase may be shorter.
  std::size_t shortestShortcut_ = static_cast<std::size_t>(-1);
  // Fewer bytes than any move forward on a row: cells in between written again are shorter still.
  std::size_t shortestStep_ = 0;
  int columns_ = 0;
  int lines_ = 0;
  int originColumn_ = 0;
  int originRow_ = 0;
  bool tooSmall_ = false;
  bool repaintAll_ = true;
  bool entered_ = false;  // the terminal shows the program's screen (alternate screen, mouse)
  int cursorMode_ = -1;   // 0 hidden, 1 normal, 2 very visible; -1 unknown
  // Where the terminal's cursor is (-1: not known, as after writing the last column) and its rendition.
  int x_ = -1;
  int y_ = -1;
  Look pen_{};
  bool penKnown_ = false;
  bool acsOn_ = false;
  const Screen* model_ = nullptr;  // the screen being presented
  Screen shown_{};
  std::string out_;
};

}  // namespace ui::terminal
