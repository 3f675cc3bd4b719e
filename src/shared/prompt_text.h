// The composed prompt: the one piece of data the subsystems share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kPromptTextMax = 160;

// At most 160 one-byte characters; emptied only at start-up.
extern std::string PromptText;

// One concatenation whose result is cut to its first 160 characters.
void AppendToPrompt(std::string_view piece);
