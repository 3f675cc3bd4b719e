/*
 * Scans a batch file line by line and keeps the prompt of the last line that sets one. Each line
 * is tried first as a PROMPT command, then as SET PROMPT=, and what either sets is reduced to the
 * form the composer stores. The outcome separates a file without such a line from one whose last
 * such line sets no text.
 */
#include "shared/prompt_load.h"

#include "runtime/dos_command.h"
#include "runtime/dos_lines.h"
#include "runtime/dos_path.h"
#include "shared/prompt_text.h"
#include "shared/prompt_units.h"

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c) {
  return rt::IsCommandSeparator(static_cast<unsigned char>(c));
}

void SkipSeparators(std::string_view& text) {
  while (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
}

// True when the text starts with the word in any case; the word is then taken off.
bool TakeWord(std::string_view& text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Upper(text[i]) != word[i]) return false;
  text.remove_prefix(word.size());
  return true;
}

// The prompt as the composer keeps it: without the guard, whole units within 160 characters.
std::string AsComposed(std::string_view text) {
  // The guard goes before the cut, so its two characters don't count: a 160-character prompt
  // written with it comes back whole.
  if (text.starts_with("$ ")) text.remove_prefix(2);
  return std::string(WholeUnits(text, kPromptTextMax));
}

}  // namespace

std::optional<std::string> PromptSetBy(std::string_view line) {
  while (!line.empty() && (IsSeparator(line.front()) || line.front() == '@')) line.remove_prefix(1);
  std::string_view text = line;
  if (TakeWord(text, "PROMPT") && (text.empty() || IsSeparator(text.front()) || text.front() == '/')) {
    SkipSeparators(text);
    if (text.starts_with("/?")) return std::nullopt;
    return AsComposed(text);
  }
  // Starts over from the whole line, because TakeWord may already have shortened the text:
  // "PROMPTER" leaves "ER" before the check after the word fails.
  text = line;
  if (TakeWord(text, "SET") && !text.empty() && IsSeparator(text.front())) {
    SkipSeparators(text);
    if (TakeWord(text, "PROMPT=")) return AsComposed(text);
  }
  return std::nullopt;
}

LoadedPrompt LoadPrompt(const std::string& path) {
  std::optional<std::string> last;
  const int error = rt::ForEachDosLine(path, kLoadLineMax, [&last](const rt::DosLine& line) {
    // A line that sets an empty prompt still replaces an earlier one; only lines that set nothing
    // are passed over.
    if (std::optional<std::string> prompt = PromptSetBy(line.text)) last = std::move(prompt);
  });
  if (error != 0) return LoadedPrompt{LoadedPrompt::Outcome::Unreadable, "", rt::HostReason(error)};
  if (!last) return LoadedPrompt{};
  if (last->empty()) return LoadedPrompt{LoadedPrompt::Outcome::Empty, "", ""};
  return LoadedPrompt{LoadedPrompt::Outcome::Loaded, std::move(*last), ""};
}
