// The pair of lines an earlier merge left in the file DOS boots: "REM Placed here by Tavrin!" directly
// followed by a line that sets the prompt. The merge offers to put its new pair in that pair's place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/safe_write.h"

struct EarlierPrompt {
  std::int64_t from = 0;   // the REM line's first byte
  std::int64_t to = 0;     // past the prompt line's line end, or the logical end where it has none
  std::string promptLine;  // the prompt line as it stands (its first kLoadLineMax bytes)
};

// The last such pair before the file's logical end (its first Ctrl-Z), read from the start through fd with
// the host seam's read; lines end with CR LF, CR or LF, as DOS reads them. The REM line is taken in any
// letter case and with blanks after it; the next line is one that PromptSetBy (shared/prompt_load.h) reads
// a prompt from. Returns 0 or the host's error; logicalEnd, where given, gets the logical end.
int FindEarlierPrompt(int fd, std::optional<EarlierPrompt>& found, std::int64_t* logicalEnd = nullptr);
// The same for the file at path, found case-blind and opened only when it is a regular file, without waiting;
// every failure (the open, a read, the close) gives the host's error, and no pair.
int FindEarlierPrompt(const std::string& path, std::optional<EarlierPrompt>& found);

// What the merge's place gives when the file's last pair is no longer the one the question was asked about
// (or there is one now where there was none): nothing is written.
constexpr int kEarlierPromptChanged = -200;

// The merge's place where the file held no earlier pair, so that nothing was asked: the logical end
// (rt::AtLogicalEnd), provided the file still holds none when the merge reads it under its lock, else
// kEarlierPromptChanged.
int AtLogicalEndWithoutEarlierPrompt(int fd, std::string_view lines, rt::Splice& splice);

// The merge's place for a yes to the question: the new lines where the file's last pair stands when the
// merge reads it under its lock, that pair's line ends included, every other byte kept; provided it is the
// pair asked about (the same prompt line; it may have moved), else kEarlierPromptChanged.
rt::MergePlace InPlaceOfEarlierPrompt(const EarlierPrompt& asked);
