// A prompt loaded back from a batch file: the text of the last line that sets the prompt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Longest batch file line read whole (a PROMPT line of the program's is at most 169 bytes); the rest of a
// longer one is skipped.
constexpr std::size_t kLoadLineMax = 512;

// The prompt a batch file line sets, as the composer keeps it, or nothing when the line sets none. The line
// may start with blanks, separators and "@". "PROMPT" (any case, ended by a separator, a "/" or the line's
// end) sets the text after it and the separators DOS skips there (runtime/dos_command.h); "PROMPT /?" asks
// for help and sets nothing. "SET PROMPT=" (any case, "SET" followed by separators) sets the text after the
// "=" as it stands. A leading "$ " (it shows nothing: the guard PromptLine puts in front of some prompts) is
// left out, "%%" stays "%%" (as the composer stores a "%"), and the text is cut to its whole units within
// 160 characters. An empty text is a line that gives DOS's own prompt back.
std::optional<std::string> PromptSetBy(std::string_view line);

struct LoadedPrompt {
  enum class Outcome {
    Loaded,        // prompt holds the prompt
    NoPromptLine,  // no line of the file sets the prompt
    Empty,         // the last line that sets it sets no text: DOS's own prompt, or one that shows nothing
    Unreadable,    // reason holds the host's reason
  };
  Outcome outcome = Outcome::NoPromptLine;
  std::string prompt;
  std::string reason;
};

// The prompt that the file's last prompt-setting line sets (PromptSetBy), read as DOS reads a batch file: up
// to its first Ctrl-Z, lines ended by CR LF, CR or LF (runtime/dos_lines.h). The file is found case-blind
// and opened only when it is a regular file, without waiting; a failed open, read or close is Unreadable,
// with the host's reason.
LoadedPrompt LoadPrompt(const std::string& path);
