// The composed prompt: the one piece of data the subsystems share, and the PROMPT line that sets it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kPromptTextMax = 160;
// Every pick but the closing colour reset fills the prompt to at most this, so that the reset always fits.
constexpr std::size_t kPromptFillMax = kPromptTextMax - 8;

// The prompt the user composes: a value that the program's run owns and hands down. The composer and the
// colour chooser change it; the preview and the two writers only read it.
struct ComposedPrompt {
  std::string PromptText;               // at most 160 one-byte characters; emptied only at start-up
  std::vector<std::size_t> pickStarts;  // the text's length before each recorded pick, oldest first
};

// Appends the piece, or as many of its first units as fit within the limit: a unit is one plain character,
// one "$x" pair, one "%%", or one colour sequence "$e[...m" whole, so that no code is ever cut in half.
// Returns the number of characters appended.
std::size_t AppendToPrompt(ComposedPrompt& prompt, std::string_view piece,
                           std::size_t limit = kPromptFillMax);

// Empties the prompt and forgets its picks (start-up).
void ClearPrompt(ComposedPrompt& prompt);

// The picks, so that the last can be taken back: after a pick, RecordPick with the prompt's length before it
// (a pick that stored nothing is not recorded); TakeBackPick removes what the last recorded pick stored and
// returns false when there is none.
void RecordPick(ComposedPrompt& prompt, std::size_t lengthBefore);
bool TakeBackPick(ComposedPrompt& prompt);

// The line that sets the prompt in a batch file: "PROMPT " and the prompt. DOS skips blanks, tabs, commas,
// semicolons, equals signs and control bytes after the command name, and takes a text that starts with "/?"
// as a request for help; such a prompt gets "$ " in front ("$" and a character that is no meta-code shows
// nothing), so that DOS shows it as composed.
std::string PromptLine(std::string_view prompt);
