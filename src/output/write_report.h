// What the two writers show when a file cannot be written: their box, with the reason on row 25.
#pragma once

#include <string_view>

#include "ui/toolkit.h"

// The error box with the message, the reason and path on row 25 under it; then the frame, with the reason
// and path on row 25 again, until the next pick.
void ShowWriteFailure(ui::Toolkit& tk, std::string_view message, std::string_view reason,
                      std::string_view path);
