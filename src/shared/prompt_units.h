// The units of a prompt: what is never cut in half, whether appended, loaded back or taken back.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The length of the unit that starts the text: one plain character, one "$x" pair, one "%%", or one colour
// sequence "$e[...m" whole (up to its final byte, or the rest of the text when it has none); 0 for an empty
// text.
std::size_t PromptUnitLength(std::string_view text);

// The longest start of the text that holds only whole units and at most limit characters.
std::string_view WholeUnits(std::string_view text, std::size_t limit);

// The text cut into its units, in order (views into the text): a loaded prompt's picks, taken back one at a
// time.
std::vector<std::string_view> SplitPromptUnits(std::string_view text);
