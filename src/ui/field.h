// One-line input fields in a framed box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

class Toolkit;

// The characters a field takes, typed or pasted: printable ASCII (32 to 126), or those and the letters and
// signs of code page 437 besides (0x80 to 0xFE, as the keyboard gives them for the UTF-8 characters the
// code page has). A typed character the field does not take is refused with the beep; a pasted one is
// dropped.
enum class FieldCharacters : std::uint8_t { Ascii, CodePage437 };

// A field as ReadField takes it: the box's left border column, the field's row, the field's length, the
// prompt before it, the box's frame style (0: no box), and the characters the field takes.
struct FieldBox {
  int column;
  int row;
  int maximumLength;
  std::string_view prompt;
  int frameStyle;
  FieldCharacters characters = FieldCharacters::Ascii;
};

// Shows the prompt and a field of maximumLength cells and lets the user edit text. Enter stores the edited
// text and returns true; Esc leaves text as it was and returns false, so that the caller can cancel. The box
// and prompt stay on the screen.
bool ReadField(Toolkit& tk, int column, int row, int maximumLength, std::string_view prompt, int frameStyle,
               std::string& text, FieldCharacters characters = FieldCharacters::Ascii);
inline bool ReadField(Toolkit& tk, const FieldBox& box, std::string& text) {
  return ReadField(tk, box.column, box.row, box.maximumLength, box.prompt, box.frameStyle, text,
                   box.characters);
}

// The same layout with a one-cell field showing Y or N; Y or N answers at once, Enter accepts the letter
// shown, Esc leaves answer unchanged. Returns false after Esc, so that a caller can cancel.
bool ReadYesNo(Toolkit& tk, int column, int row, std::string_view prompt, int frameStyle, bool& answer);
inline bool ReadYesNo(Toolkit& tk, const FieldBox& box, bool& answer) {
  return ReadYesNo(tk, box.column, box.row, box.prompt, box.frameStyle, answer);
}

}  // namespace ui
