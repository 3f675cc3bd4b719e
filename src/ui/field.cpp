#include "ui/field.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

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

// The text being edited, its cursor and mode, and what each key does to them.
class FieldEdit {
 public:
  FieldEdit(const std::string& text, int length, FieldCharacters characters)
      : length_(static_cast<std::size_t>(length)),
        characters_(characters),
        edit_(text.substr(0, length_)),
        pos_(edit_.size()) {}

  const std::string& Text() const { return edit_; }
  int CursorOffset() const { return static_cast<int>(std::min(pos_, length_ - 1)); }
  bool Inserting() const { return insert_; }

  // What the event does: true after Enter, false after Esc, nothing while the input goes on.
  std::optional<bool> Act(Toolkit& tk, const InputEvent& in) {
    switch (in.type) {
      case InputEvent::Type::Paste:
        // What the field does not take, or what does not fit, of a paste is dropped without a beep.
        if (Takes(in.code)) Enter(in.code);
        return std::nullopt;
      case InputEvent::Type::Unmapped:
        Refuse(tk);
        return std::nullopt;
      case InputEvent::Type::Extended:
        if (!NamedKey(in.scan)) Refuse(tk);
        return std::nullopt;
      case InputEvent::Type::Char:
        return CharacterKey(tk, in.code);
      default:
        return std::nullopt;
    }
  }

 private:
  bool Takes(std::uint8_t ch) const {
    if (ch >= 32 && ch <= 126) return true;
    return characters_ == FieldCharacters::CodePage437 && ch >= 0x80 && ch <= 0xFE;
  }

  // A character typed over the one at the cursor or inserted there; false when the field is full.
  bool Enter(std::uint8_t ch) {
    if (!insert_ && pos_ < edit_.size())
      edit_[pos_++] = static_cast<char>(ch);
    else if (edit_.size() < length_)
      edit_.insert(pos_++, 1, static_cast<char>(ch));
    else
      return false;
    return true;
  }

  // The editing keys without a character; false for any other.
  bool NamedKey(std::uint8_t scanCode) {
    switch (scanCode) {
      case scan::kLeft:
        if (pos_ > 0) --pos_;
        return true;
      case scan::kRight:
        if (pos_ < edit_.size()) ++pos_;
        return true;
      case scan::kHome:
        pos_ = 0;
        return true;
      case scan::kEnd:
        pos_ = edit_.size();
        return true;
      case scan::kDel:
        if (pos_ < edit_.size()) edit_.erase(pos_, 1);
        return true;
      case scan::kIns:
        insert_ = !insert_;
        return true;
      case scan::kAltD:
        edit_.clear();
        pos_ = 0;
        return true;
      default:
        return false;
    }
  }

  std::optional<bool> CharacterKey(Toolkit& tk, std::uint8_t code) {
    if (code == key::kEnter) return true;
    if (code == key::kEsc) return false;
    if (code == key::kBackspace) {
      if (pos_ > 0) edit_.erase(--pos_, 1);
    } else if (!Takes(code) || !Enter(code)) {
      Refuse(tk);
    }
    return std::nullopt;
  }

  std::size_t length_;
  FieldCharacters characters_;
  std::string edit_;
  std::size_t pos_;
  bool insert_ = false;  // overwrite at the start of every input
};

}  // namespace

bool ReadField(Toolkit& tk, int column, int row, int maximumLength, std::string_view prompt, int frameStyle,
               std::string& text, FieldCharacters characters) {
  const int length = std::clamp(maximumLength, 1, kColumns);
  const int fieldColumn = DrawFieldBox(tk, column, row, length, prompt, frameStyle);
  const Cursor before = tk.TheScreen().cursor;
  FieldEdit edit(text, length, characters);
  std::optional<bool> entered;
  while (!entered) {
    DrawFieldText(tk, fieldColumn, row, length, edit.Text());
    ShowCursor(tk, fieldColumn + edit.CursorOffset(), row, edit.Inserting());
    entered = edit.Act(tk, tk.ReadEvent(kFieldInput));
  }
  if (*entered) text = edit.Text();
  tk.TheScreen().cursor = before;
  return *entered;
}

bool ReadYesNo(Toolkit& tk, int column, int row, std::string_view prompt, int frameStyle, bool& answer) {
  const int fieldColumn = DrawFieldBox(tk, column, row, 1, prompt, frameStyle);
  const Cursor before = tk.TheScreen().cursor;
  DrawFieldText(tk, fieldColumn, row, 1, answer ? "Y" : "N");
  ShowCursor(tk, fieldColumn, row, false);
  bool answered = true;
  for (;;) {
    const InputEvent in = tk.WaitForKey();
    const int code = in.type == InputEvent::Type::Char ? in.code : -1;  // a key without a character: -1
    const int upper = std::toupper(code);
    if (upper == 'Y' || upper == 'N') {
      answer = upper == 'Y';
      DrawFieldText(tk, fieldColumn, row, 1, answer ? "Y" : "N");
      break;
    }
    if (code == key::kEnter) break;  // the letter shown is the answer already
    if (code == key::kEsc) {
      answered = false;
      break;
    }
    Refuse(tk);
  }
  tk.TheScreen().cursor = before;
  return answered;
}

}  // namespace ui
