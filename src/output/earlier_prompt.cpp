#include "output/earlier_prompt.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "runtime/dos_path.h"
#include "runtime/host_io.h"
#include "runtime/text_file.h"
#include "shared/prompt_load.h"

namespace {

constexpr std::string_view kRemLine = "REM PLACED HERE BY TAVRIN!";
constexpr std::size_t kReadBlock = 4096;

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

// The lines of the text as they end, with where each starts and ends; the last pair is kept.
class PairFinder {
 public:
  void Byte(char c, std::int64_t at) {
    if (cr_) {
      cr_ = false;
      if (c == '\n') return EndLine(at + 1);  // CR LF
      EndLine(at);                            // a CR alone
    }
    if (c == '\r') {
      cr_ = true;
    } else if (c == '\n') {
      EndLine(at + 1);
    } else if (line_.size() < kLoadLineMax) {
      line_ += c;
    }
  }
  // The text ends here: a last line without a line end ends with it.
  void End(std::int64_t at) {
    if (cr_ || lineStart_ < at) EndLine(at);
  }
  std::optional<EarlierPrompt>& Last() { return last_; }

 private:
  void EndLine(std::int64_t end) {
    if (remStart_ && PromptSetBy(line_)) last_ = EarlierPrompt{*remStart_, end, line_};
    remStart_ = IsRemLine(line_) ? std::optional<std::int64_t>(lineStart_) : std::nullopt;
    line_.clear();
    lineStart_ = end;
  }

  std::string line_;  // the line being read, its first kLoadLineMax bytes
  std::int64_t lineStart_ = 0;
  bool cr_ = false;                       // the line ended in a CR; an LF next belongs to it
  std::optional<std::int64_t> remStart_;  // the line before was the REM line, which starts there
  std::optional<EarlierPrompt> last_;
};

}  // namespace

int FindEarlierPrompt(int fd, std::optional<EarlierPrompt>& found, std::int64_t* logicalEnd) {
  PairFinder finder;
  char block[kReadBlock];
  std::int64_t at = 0;
  for (bool ended = false; !ended;) {
    ssize_t n = 0;
    do {
      n = rt::Io().read(fd, block, sizeof block);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno != 0 ? errno : EIO;
    ended = n == 0;
    for (ssize_t i = 0; i < n; ++i, ++at) {
      if (static_cast<unsigned char>(block[i]) == rt::kEndOfFileMark) {
        ended = true;
        break;
      }
      finder.Byte(block[i], at);
    }
  }
  finder.End(at);
  found = std::move(finder.Last());
  if (logicalEnd != nullptr) *logicalEnd = at;
  return 0;
}

int FindEarlierPrompt(const std::string& path, std::optional<EarlierPrompt>& found) {
  found.reset();
  int fd = -1;
  if (const int error = rt::OpenRegularFileForReading(path, fd)) return error;
  int error = FindEarlierPrompt(fd, found);
  if (rt::Io().close(fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (error != 0) found.reset();
  return error;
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
