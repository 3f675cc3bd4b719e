// One-line input fields in a framed box.
#pragma once

#include <string>
#include <string_view>

namespace ui {

class Toolkit;

// Shows the prompt and a field of maximumLength cells and lets the user edit text. Enter stores the edited
// text and returns true; Esc leaves text as it was and returns false, so that the caller can cancel. The box
// and prompt stay on the screen.
bool ReadField(Toolkit& tk, int column, int row, int maximumLength, std::string_view prompt, int frameStyle,
               std::string& text);

// The same layout with a one-cell field showing Y or N; Y or N answers at once, Enter accepts the letter
// shown, Esc leaves answer unchanged.
void ReadYesNo(Toolkit& tk, int column, int row, std::string_view prompt, int frameStyle, bool& answer);

}  // namespace ui
