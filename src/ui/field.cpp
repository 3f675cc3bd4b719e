#include "ui/field.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "ui/console.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

constexpr std::uint8_t kEmptyCell = 0xFA;
constexpr int kRefusedHertz = 500;
constexpr int kRefusedMilliseconds = 50;

void Refuse() {
  Beep(kRefusedHertz, kRefusedMilliseconds);
}

// Draws the box and prompt; returns the field's first column.
int DrawFieldBox(int column, int row, int length, std::string_view prompt, int frameStyle) {
  const int promptLength = static_cast<int>(prompt.size());
  if (frameStyle > 0)
    ui::DrawBox(column, row - 1, column + promptLength + length + 1, row + 1, 15, 0, frameStyle);
  WriteAtPos(column + 1, row, 15, 0, prompt);
  return column + 1 + promptLength;
}

void DrawFieldText(int fieldColumn, int row, int length, const std::string& text) {
  for (int i = 0; i < length; ++i) {
    const auto ch = i < static_cast<int>(text.size())
                        ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                        : kEmptyCell;
    ui::TheScreen().Put(fieldColumn + i, row, ch, ui::Attr(0, 7));
  }
}

void ShowCursor(int column, int row, bool insert) {
  ui::Cursor& c = ui::TheScreen().cursor;
  c.column = std::clamp(column, 1, ui::kColumns);
  c.row = std::clamp(row, 1, ui::kRows);
  c.shape = insert ? ui::CursorShape::Block : ui::CursorShape::Underline;
  c.visible = true;
}

}  // namespace

bool ReadField(int column, int row, int maximumLength, std::string_view prompt, int frameStyle,
               std::string& text) {
  const int length = std::clamp(maximumLength, 1, ui::kColumns);
  const int fieldColumn = DrawFieldBox(column, row, length, prompt, frameStyle);
  const ui::Cursor before = ui::TheScreen().cursor;
  std::string edit = text.substr(0, static_cast<std::size_t>(length));
  std::size_t pos = edit.size();
  bool insert = false;
  bool entered = false;
  for (;;) {
    DrawFieldText(fieldColumn, row, length, edit);
    ShowCursor(fieldColumn + std::min(static_cast<int>(pos), length - 1), row, insert);
    // A character typed over the one at the cursor or inserted there; false when the field is full.
    const auto enter = [&](std::uint8_t ch) {
      if (!insert && pos < edit.size())
        edit[pos++] = static_cast<char>(ch);
      else if (edit.size() < static_cast<std::size_t>(length))
        edit.insert(pos++, 1, static_cast<char>(ch));
      else
        return false;
      return true;
    };
    const ui::ToolkitInput in = ui::ReadToolkitInput(false, true);
    const std::uint8_t code = in.code;
    if (in.pasted) {
      enter(code);  // what does not fit of a paste is dropped without a beep
      continue;
    }
    if (code == ui::key::kEnter) {
      text = edit;
      entered = true;
      break;
    }
    if (code == ui::key::kEsc) break;
    if (code == ui::key::kBackspace) {
      if (pos > 0) edit.erase(--pos, 1);
    } else if (code >= 32 && code <= 126) {
      if (!enter(code)) Refuse();
    } else if (code == 0) {
      switch (ui::ReadKeyCode()) {
        case ui::scan::kLeft:
          if (pos > 0) --pos;
          break;
        case ui::scan::kRight:
          if (pos < edit.size()) ++pos;
          break;
        case ui::scan::kHome:
          pos = 0;
          break;
        case ui::scan::kEnd:
          pos = edit.size();
          break;
        case ui::scan::kDel:
          if (pos < edit.size()) edit.erase(pos, 1);
          break;
        case ui::scan::kIns:
          insert = !insert;
          break;
        case ui::scan::kAltD:
          edit.clear();
          pos = 0;
          break;
        default:
          Refuse();
      }
    } else {
      Refuse();
    }
  }
  ui::TheScreen().cursor = before;
  return entered;
}

void ReadYesNo(int column, int row, std::string_view prompt, int frameStyle, bool& answer) {
  const int fieldColumn = DrawFieldBox(column, row, 1, prompt, frameStyle);
  const ui::Cursor before = ui::TheScreen().cursor;
  DrawFieldText(fieldColumn, row, 1, answer ? "Y" : "N");
  ShowCursor(fieldColumn, row, false);
  for (;;) {
    const std::uint8_t code = ui::ReadKeyCode();
    const int upper = std::toupper(code);
    if (upper == 'Y' || upper == 'N') {
      answer = upper == 'Y';
      DrawFieldText(fieldColumn, row, 1, answer ? "Y" : "N");
      break;
    }
    if (code == ui::key::kEnter || code == ui::key::kEsc) break;  // the letter shown is the answer already
    if (code == 0) ui::ReadKeyCode();
    Refuse();
  }
  ui::TheScreen().cursor = before;
}
