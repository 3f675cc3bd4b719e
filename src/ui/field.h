// One-line input fields in a framed box.
#pragma once

#include <string>
#include <string_view>

namespace ui {

class Toolkit;

// A field as ReadField takes it: the box's left border column, the field's row, the field's length, the
// prompt before it, and the box's frame style (0: no box).
struct FieldBox {
  int column;
  int row;
  int maximumLength;
  std::string_view prompt;
  int frameStyle;
};

// Shows the prompt and a field of maximumLength cells and lets the user edit text. Enter stores the edited
// text and returns true; Esc leaves text as it was and returns false, so that the caller can cancel. The box
// and prompt stay on the screen.
bool ReadField(Toolkit& tk, int column, int row, int maximumLength, std::string_view prompt, int frameStyle,
               std::string& text);
inline bool ReadField(Toolkit& tk, const FieldBox& box, std::string& text) {
  return ReadField(tk, box.column, box.row, box.maximumLength, box.prompt, box.frameStyle, text);
}

// The same layout with a one-cell field showing Y or N; Y or N answers at once, Enter accepts the letter
// shown, Esc leaves answer unchanged. Returns false after Esc, so that a caller can cancel.
bool ReadYesNo(Toolkit& tk, int column, int row, std::string_view prompt, int frameStyle, bool& answer);
inline bool ReadYesNo(Toolkit& tk, const FieldBox& box, bool& answer) {
  return ReadYesNo(tk, box.column, box.row, box.prompt, box.frameStyle, answer);
}

}  // namespace ui
