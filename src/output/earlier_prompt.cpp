#include "output/earlier_prompt.h"

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string_view>

#include "runtime/dos_lines.h"
#include "runtime/host_io.h"
#include "shared/prompt_load.h"

namespace {

constexpr std::string_view kRemLine = "REM PLACED HERE BY TAVRIN!";

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The line the merge writes before its PROMPT line, in any case and with blanks after it.
bool IsRemLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  if (line.size() != kRemLine.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (Upper(line[i]) != kRemLine[i]) return false;
  return true;
}

// Each line in turn: the last REM line directly followed by a line that sets the prompt.
class PairFinder {
 public:
  void operator()(const rt::DosLine& line) {
    if (remStart_ && PromptSetBy(line.text))
      last_ = EarlierPrompt{*remStart_, line.end, std::string(line.text)};
    remStart_ = IsRemLine(line.text) ? std::optional<std::int64_t>(line.start) : std::nullopt;
  }
  // What was found, when the reading ended without an error.
  int Result(int error, std::optional<EarlierPrompt>& found) {
    found.reset();
    if (error == 0) found = std::move(last_);
    return error;
  }

 private:
  std::optional<std::int64_t> remStart_;  // the line before was the REM line, which starts there
  std::optional<EarlierPrompt> last_;
};

}  // namespace

int FindEarlierPrompt(int fd, std::optional<EarlierPrompt>& found, std::int64_t* logicalEnd) {
  PairFinder finder;
  return finder.Result(rt::ForEachDosLine(fd, kLoadLineMax, std::ref(finder), logicalEnd), found);
}

int FindEarlierPrompt(const std::string& path, std::optional<EarlierPrompt>& found) {
  PairFinder finder;
  return finder.Result(rt::ForEachDosLine(path, kLoadLineMax, std::ref(finder)), found);
}

int AtLogicalEndWithoutEarlierPrompt(int fd, std::string_view lines, rt::Splice& splice) {
  std::optional<EarlierPrompt> now;
  if (const int error = FindEarlierPrompt(fd, now)) return error;
  if (now) return kEarlierPromptChanged;
  if (rt::Io().lseek(fd, 0, SEEK_SET) != 0) return errno != 0 ? errno : EIO;
  return rt::AtLogicalEnd(fd, lines, splice);
}

rt::MergePlace InPlaceOfEarlierPrompt(const EarlierPrompt& asked) {
  return [asked](int fd, std::string_view lines, rt::Splice& splice) {
    std::optional<EarlierPrompt> now;
    std::int64_t logicalEnd = 0;
    if (const int error = FindEarlierPrompt(fd, now, &logicalEnd)) return error;
    if (!now || now->promptLine != asked.promptLine) return kEarlierPromptChanged;
    splice.from = now->from;
    splice.to = now->to;
    splice.insert = std::string(lines);
    splice.logicalEnd = logicalEnd;
    return 0;
  };
}
