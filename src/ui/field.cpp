#include "ui/field.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

constexpr std::uint8_t kEmptyCell = 0xFA;
constexpr int kRefusedHertz = 500;
constexpr int kRefusedMilliseconds = 50;

void Refuse(Toolkit& tk) {
  tk.Beep(kRefusedHertz, kRefusedMilliseconds);
}

// Draws the box and prompt; returns the field's first column.
int DrawFieldBox(Toolkit& tk, int column, int row, int length, std::string_view prompt, int frameStyle) {
  const int promptLength = static_cast<int>(prompt.size());
  if (frameStyle > 0)
    tk.DrawBox(column, row - 1, column + promptLength + length + 1, row + 1, 15, 0, frameStyle);
  tk.WriteAtPos(column + 1, row, 15, 0, prompt);
  return column + 1 + promptLength;
}

void DrawFieldText(Toolkit& tk, int fieldColumn, int row, int length, const std::string& text) {
  for (int i = 0; i < length; ++i) {
    const auto ch = i < static_cast<int>(text.size())
                        ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                        : kEmptyCell;
    tk.TheScreen().Put(fieldColumn + i, row, ch, Attr(0, 7));
  }
}

void ShowCursor(Toolkit& tk, int column, int row, bool insert) {
  Cursor& c = tk.TheScreen().cursor;
  c.column = std::clamp(column, 1, kColumns);
  c.row = std::clamp(row, 1, kRows);
  c.shape = insert ? CursorShape::Block : CursorShape::Underline;
  c.visible = true;
}

}  // namespace

bool ReadField(Toolkit& tk, int column, int row, int maximumLength, std::string_view prompt, int frameStyle,
               std::string& text) {
  const int length = std::clamp(maximumLength, 1, kColumns);
  const int fieldColumn = DrawFieldBox(tk, column, row, length, prompt, frameStyle);
  const Cursor before = tk.TheScreen().cursor;
  std::string edit = text.substr(0, static_cast<std::size_t>(length));
  std::size_t pos = edit.size();
  bool insert = false;
  bool entered = false;
  for (;;) {
    DrawFieldText(tk, fieldColumn, row, length, edit);
    ShowCursor(tk, fieldColumn + std::min(static_cast<int>(pos), length - 1), row, insert);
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
    const InputEvent in = tk.ReadEvent(kKeysAndPaste);
    if (in.type == InputEvent::Type::Paste) {
      enter(in.code);  // what does not fit of a paste is dropped without a beep
      continue;
    }
    if (in.type == InputEvent::Type::Extended) {
      switch (in.scan) {
        case scan::kLeft:
          if (pos > 0) --pos;
          break;
        case scan::kRight:
          if (pos < edit.size()) ++pos;
          break;
        case scan::kHome:
          pos = 0;
          break;
        case scan::kEnd:
          pos = edit.size();
          break;
        case scan::kDel:
          if (pos < edit.size()) edit.erase(pos, 1);
          break;
        case scan::kIns:
          insert = !insert;
          break;
        case scan::kAltD:
          edit.clear();
          pos = 0;
          break;
        default:
          Refuse(tk);
      }
      continue;
    }
    const std::uint8_t code = in.code;
    if (code == key::kEnter) {
      text = edit;
      entered = true;
      break;
    }
    if (code == key::kEsc) break;
    if (code == key::kBackspace) {
      if (pos > 0) edit.erase(--pos, 1);
    } else if (code >= 32 && code <= 126) {
      if (!enter(code)) Refuse(tk);
    } else {
      Refuse(tk);
    }
  }
  tk.TheScreen().cursor = before;
  return entered;
}

void ReadYesNo(Toolkit& tk, int column, int row, std::string_view prompt, int frameStyle, bool& answer) {
  const int fieldColumn = DrawFieldBox(tk, column, row, 1, prompt, frameStyle);
  const Cursor before = tk.TheScreen().cursor;
  DrawFieldText(tk, fieldColumn, row, 1, answer ? "Y" : "N");
  ShowCursor(tk, fieldColumn, row, false);
  for (;;) {
    const InputEvent in = tk.WaitForKey();
    const int code = in.type == InputEvent::Type::Char ? in.code : -1;  // a key without a character: -1
    const int upper = std::toupper(code);
    if (upper == 'Y' || upper == 'N') {
      answer = upper == 'Y';
      DrawFieldText(tk, fieldColumn, row, 1, answer ? "Y" : "N");
      break;
    }
    if (code == key::kEnter || code == key::kEsc) break;  // the letter shown is the answer already
    Refuse(tk);
  }
  tk.TheScreen().cursor = before;
}

}  // namespace ui
