#include "ui/terminal/screen_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace ui::terminal {
namespace {

constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l";

// "\x1b[" digits and semicolons "m": an SGR sequence that can share one escape with its neighbours.
bool PlainSgr(std::string_view s) {
  if (s.size() < 4 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return false;
  for (char c : s.substr(2, s.size() - 3))
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ';')) return false;
  return true;
}

}  // namespace

ScreenWriter::ScreenWriter(Capabilities caps, bool utf8)
    : caps_(std::move(caps)),
      looks_(caps_, utf8),
      repeats_(caps_.rep == "%p1%c\x1b[%p2%{1}%-%db"),
      sgr0EndsAcs_(caps_.rmacs.empty() || caps_.sgr0.find(caps_.rmacs) != std::string::npos) {
  // The fewest bytes a repeat (a glyph of one byte and "\x1b[1b") or an erase (ech of one cell) can take.
  if (repeats_) shortestShortcut_ = 5;
  if (!caps_.ech.empty()) shortestShortcut_ = std::min(shortestShortcut_, WithParameter(caps_.ech, 1).size());
  // The fewest bytes a move forward on a row can take: each form with its smallest numbers.
  shortestStep_ = WithParameters(caps_.cup, 0, 0).size();
  for (const std::string& step : {caps_.cuf1, WithParameter(caps_.cuf, 1), WithParameter(caps_.hpa, 0)})
    if (!step.empty()) shortestStep_ = std::min(shortestStep_, step.size());
  out_.reserve(64 * 1024);
}

void ScreenWriter::Resize(int columns, int lines) {
  columns_ = columns;
  lines_ = lines;
  tooSmall_ = columns_ < kColumns || lines_ < kRows;
  originColumn_ = tooSmall_ ? 0 : (columns_ - kColumns) / 2;
  originRow_ = tooSmall_ ? 0 : (lines_ - kRows) / 2;
  repaintAll_ = true;
}

std::string ScreenWriter::HandBackBytes() const {
  std::string bytes;
  if (Mouse()) bytes += kMouseOff;
  bytes += caps_.BD;
  bytes += caps_.sgr0;
  if (!sgr0EndsAcs_) bytes += caps_.rmacs;
  if (!HasAlternateScreen()) bytes += caps_.clear;
  bytes += caps_.cnorm;
  bytes += caps_.rmcup;
  return bytes;
}

// Into the program's screen: the alternate screen, keys as a terminal sends them without the keypad's
// transmit mode, no insert mode, the line-drawing set ready.
void ScreenWriter::Enter() {
  out_ += caps_.smcup;
  out_ += caps_.rmkx;
  out_ += caps_.rmir;
  out_ += caps_.enacs;
  entered_ = true;
  repaintAll_ = true;
}

std::string_view ScreenWriter::Leave(bool forGood) {
  out_.clear();
  if (!entered_) return out_;
  if (Mouse()) out_ += kMouseOff;
  out_ += caps_.BD;
  if (acsOn_) out_ += caps_.rmacs;
  out_ += caps_.sgr0;
  if (forGood && !HasAlternateScreen()) {
    out_ += caps_.clear;
  } else if (lines_ > 0) {
    out_ += WithParameters(caps_.cup, lines_ - 1, 0);
    out_ += caps_.el;
  }
  out_ += caps_.cnorm;
  out_ += caps_.rmcup;
  entered_ = false;
  penKnown_ = false;
  acsOn_ = false;
  x_ = y_ = -1;
  cursorMode_ = -1;
  return out_;
}

std::string_view ScreenWriter::Beep() {
  out_ = !caps_.bel.empty() ? caps_.bel : caps_.flash;
  return out_;
}

// The shortest way there: an absolute move, a relative one, CR LF, or the unchanged cells in between
// written again when they are in the current rendition.
void ScreenWriter::MoveTo(int x, int y) {
  if (x == x_ && y == y_) return;
  if (!caps_.msgr && penKnown_ && (pen_.bold || pen_.blink || pen_.reverse)) {
    out_ += caps_.sgr0;  // this terminal cannot move the cursor safely in these renditions
    pen_ = Look{};
    if (sgr0EndsAcs_) acsOn_ = false;
  }
  // A step of a cell or two over cells in the pen's rendition (text where a letter stayed as it was): their
  // glyphs, when fewer bytes than the shortest move could be, are the shortest way without trying the moves.
  if (y == y_ && x > x_ && x_ >= 0 && x - x_ < static_cast<int>(shortestStep_)) {
    const std::size_t mark = out_.size();
    if (RewriteCells(x_, x, y, shortestStep_ - 1)) {
      x_ = x;
      return;
    }
    out_.resize(mark);
  }
  std::string best = WithParameters(caps_.cup, y, x);
  auto consider = [&](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (x_ >= 0 && y_ >= 0) {
    if (y == y_) {
      if (x > x_) {
        consider(x == x_ + 1 && !caps_.cuf1.empty() ? caps_.cuf1 : WithParameter(caps_.cuf, x - x_));
        // The model cells in between, when they are all in the pen's rendition.
        const std::size_t mark = out_.size();
        if (RewriteCells(x_, x, y, best.size())) consider(out_.substr(mark));
        out_.resize(mark);
      } else {
        consider(x == x_ - 1 && !caps_.cub1.empty() ? caps_.cub1 : WithParameter(caps_.cub, x_ - x));
        if (x == 0) consider(caps_.cr);
      }
      consider(WithParameter(caps_.hpa, x));
    } else if (x == x_) {
      if (y == y_ + 1 && !caps_.cud1.empty())
        consider(caps_.cud1);
      else if (y == y_ - 1 && !caps_.cuu1.empty())
        consider(caps_.cuu1);
      else
        consider(y > y_ ? WithParameter(caps_.cud, y - y_) : WithParameter(caps_.cuu, y_ - y));
      consider(WithParameter(caps_.vpa, y));
    }
    if (x == 0 && y == y_ + 1 && !caps_.cr.empty() && !caps_.cud1.empty()) consider(caps_.cr + caps_.cud1);
  }
  out_ += best;
  x_ = x;
  y_ = y;
}

// The glyphs of the model cells from terminal column from up to to on row y, at the end of out_, when they
// are all in the pen's rendition and take at most most bytes; false otherwise (out_ then holds a part).
bool ScreenWriter::RewriteCells(int from, int to, int y, std::size_t most) {
  const std::size_t start = out_.size();
  const int row = y - originRow_ + 1;
  for (int cx = from; cx < to; ++cx) {
    const int column = cx - originColumn_ + 1;
    if (tooSmall_ || model_ == nullptr || !Screen::Inside(column, row)) return false;
    const Cell& cell = model_->At(column, row);
    const Shape& shape = ShapeNext(cell);
    if (!penKnown_ || !(looks_.Of(cell.attr) == pen_) || shape.acs != acsOn_) return false;
    out_.append(shape.bytes, shape.length);
    if (out_.size() - start > most) return false;
  }
  return true;
}

// The rendition for the next glyph: only what changes, in one SGR where the terminal's strings allow.
void ScreenWriter::SetPen(const Look& look, bool acs) {
  if (!penKnown_ || look != pen_) {
    const bool reset = !penKnown_ || (pen_.bold && !look.bold) || (pen_.blink && !look.blink) ||
                       (pen_.reverse && !look.reverse);
    if (reset) {
      out_ += caps_.sgr0;
      pen_ = Look{};
      penKnown_ = true;
      if (sgr0EndsAcs_) acsOn_ = false;  // else the set stays on, and is turned off below where it must
    }
    std::string params;  // plain SGR pieces waiting to be joined
    auto add = [&](const std::string& piece) {
      if (piece.empty()) return;
      if (PlainSgr(piece)) {
        if (!params.empty()) params += ';';
        params.append(piece, 2, piece.size() - 3);
        return;
      }
      if (!params.empty()) out_ += "\x1b[" + params + "m", params.clear();
      out_ += piece;
    };
    if (look.bold && !pen_.bold) add(caps_.bold);
    if (look.blink && !pen_.blink) add(caps_.blink);
    if (look.reverse && !pen_.reverse) add(caps_.rev);
    if (look.fg != pen_.fg && look.fg >= 0) add(looks_.Foreground(look.fg));
    if (look.bg != pen_.bg && look.bg >= 0) add(looks_.Background(look.bg));
    if (!params.empty()) out_ += "\x1b[" + params + "m";
    pen_ = look;
  }
  if (acs != acsOn_) {
    out_ += acs ? caps_.smacs : caps_.rmacs;
    acsOn_ = acs;
  }
}

void ScreenWriter::Put(int x, int y, const Cell& cell) {
  const bool corner = x == columns_ - 1 && y == lines_ - 1;
  // Without xenl, writing the bottom-right cell scrolls the screen: only with the margins off.
  if (corner && caps_.am && !caps_.xenl && (caps_.rmam.empty() || caps_.smam.empty())) return;
  MoveTo(x, y);
  const Shape& shape = ShapeNext(cell);
  SetPen(looks_.Of(cell.attr), shape.acs);
  const bool marginsOff = corner && caps_.am && !caps_.xenl;
  if (marginsOff) out_ += caps_.rmam;
  out_ += shape.Bytes();
  if (marginsOff) out_ += caps_.smam;
  x_ = x + 1;
  if (x_ >= columns_) x_ = -1;  // at the right margin the next position depends on the terminal
}

// A line of the notice, from column 1 of row y, going on in the rows below where it is too long.
void ScreenWriter::PutText(int y, std::string_view text) {
  while (!text.empty() && y < lines_) {
    std::string_view part = text.substr(0, static_cast<std::size_t>(columns_));
    text.remove_prefix(part.size());
    if (y == lines_ - 1 && static_cast<int>(part.size()) == columns_ && caps_.am && !caps_.xenl)
      part.remove_suffix(1);
    MoveTo(0, y);
    out_ += part;
    x_ = static_cast<int>(part.size()) < columns_ ? static_cast<int>(part.size()) : -1;
    ++y;
  }
}

// A run of equal cells from (x, y): what repeating its glyph would send, and how many cells that covers
// (0: it cannot). The repeat stops two columns short of the right margin: libvterm 0.1.4 loses track of the
// cursor after a repeat that ends next to the last column.
ScreenWriter::Shortcut ScreenWriter::Repeat(int x, const Cell& cell, int count) const {
  const Shape* one = looks_.OneByteShapeOf(cell.ch);
  count = std::min(count, columns_ - 2 - x);
  if (!repeats_ || one == nullptr || count < 2) return {};
  Shortcut r;
  r.cells = count;
  r.bytes = one->Bytes();
  r.bytes += "\x1b[";
  r.bytes += std::to_string(count - 1);
  r.bytes += 'b';
  r.acs = one->acs;
  r.movesCursor = true;
  r.cost = r.bytes.size() + (one->acs != acsOn_ ? caps_.smacs.size() + caps_.rmacs.size() : 0);
  return r;
}

// A run of blank cells from (x, y): what erasing them with ech and moving past them would send. Erased
// cells take the current background only where the terminal says so (bce), and no other rendition, so
// only plain blanks qualify.
ScreenWriter::Shortcut ScreenWriter::Erase(int x, const Cell& cell, int count) const {
  const Look& look = looks_.Of(cell.attr);
  const Shape& shape = ShapeOf(cell);
  if (caps_.ech.empty() || shape.Bytes() != " " || look.bold || look.blink || look.reverse ||
      (look.bg >= 0 && !caps_.bce))
    return {};
  Shortcut e;
  e.cells = count;
  e.bytes = WithParameter(caps_.ech, count);  // the cursor stays where it is
  e.acs = acsOn_;
  const std::string past = x + count < columns_ ? WithParameter(caps_.cuf, count) : std::string();
  e.cost = e.bytes.size() + past.size();
  return e;
}

// count equal cells from (x, y): repeated, erased or one by one, whichever is shortest.
void ScreenWriter::PutRun(int x, int y, const Cell& cell, int count) {
  const std::size_t glyph = ShapeOf(cell).length;
  auto total = [&](const Shortcut& s) { return s.cost + static_cast<std::size_t>(count - s.cells) * glyph; };
  Shortcut best;
  best.cost = static_cast<std::size_t>(count) * glyph;
  if (count >= 2 && best.cost > shortestShortcut_) {
    for (Shortcut s : {Repeat(x, cell, count), Erase(x, cell, count)})
      if (s.cells > 0 && total(s) < best.cost) best = std::move(s), best.cost = total(best);
  }
  if (best.cells > 0) {
    MoveTo(x, y);
    SetPen(looks_.Of(cell.attr), best.acs);
    out_ += best.bytes;
    if (best.movesCursor) x_ = x + best.cells;
  }
  for (int i = best.cells; i < count; ++i) Put(x + i, y, cell);
}

// The changed cells row by row, each run of equal ones at once.
void ScreenWriter::DrawCells() {
  auto changed = [&](int column, int row) {
    return repaintAll_ || !(model_->At(column, row) == shown_.At(column, row));
  };
  for (int row = 1; row <= kRows; ++row) {
    const int y = originRow_ + row - 1;
    for (int column = 1; column <= kColumns;) {
      if (!changed(column, row)) {
        ++column;
        continue;
      }
      const Cell& cell = model_->At(column, row);
      int end = column + 1;
      while (end <= kColumns && model_->At(end, row) == cell && changed(end, row)) ++end;
      const int x = originColumn_ + column - 1;
      // Most changed cells (a page of text) stand alone, right where the cursor is, in the pen's rendition:
      // their glyph is all they need. Not in the last column, where what the cursor does depends on the
      // terminal.
      const Shape& shape = ShapeNext(cell);
      if (end == column + 1 && x == x_ && y == y_ && x + 1 < columns_ && shape.acs == acsOn_ && penKnown_ &&
          looks_.Of(cell.attr) == pen_) {
        if (shape.length == 1)
          out_.push_back(shape.bytes[0]);
        else
          out_.append(shape.bytes, shape.length);
        ++x_;
      } else {
        PutRun(x, y, cell, end - column);
      }
      column = end;
    }
  }
  shown_ = *model_;
}

std::string_view ScreenWriter::Present(const Screen& model) {
  out_.clear();
  model_ = &model;
  const bool entering = !entered_;
  if (entering) Enter();
  int mode = 0;
  if (!tooSmall_) {
    const Cursor& c = model.cursor;
    if (c.visible && Screen::Inside(c.column, c.row)) mode = c.shape == CursorShape::Block ? 2 : 1;
  }
  if (repaintAll_) cursorMode_ = -1;
  if (mode == 0 && cursorMode_ != 0) {
    out_ += caps_.civis;  // hidden before drawing
    cursorMode_ = 0;
  }
  if (repaintAll_) {
    if (acsOn_) out_ += caps_.rmacs;
    out_ += caps_.sgr0;
    out_ += caps_.clear;
    pen_ = Look{};
    penKnown_ = true;
    acsOn_ = false;
    x_ = y_ = 0;  // clear homes the cursor
  }
  if (tooSmall_) {
    if (repaintAll_) {
      char size[96];
      std::snprintf(size, sizeof size, "This one has %d columns and %d rows. Please make it larger.",
                    columns_, lines_);
      PutText(0, "Tavrin! needs a terminal of at least 80 columns and 25 rows.");
      PutText(2, size);
      PutText(4, "Ctrl-C ends the program.");
    }
  } else {
    DrawCells();
    if (mode != 0) MoveTo(originColumn_ + model.cursor.column - 1, originRow_ + model.cursor.row - 1);
  }
  if (mode != cursorMode_) {
    out_ += mode == 2 && !caps_.cvvis.empty() ? caps_.cvvis : caps_.cnorm;
    cursorMode_ = mode;
  }
  if (entering && Mouse()) out_ += kMouseOn;
  if (entering) out_ += caps_.BE;  // pastes marked, so that they are not taken for keys
  repaintAll_ = false;
  model_ = nullptr;
  return out_;
}

}  // namespace ui::terminal
