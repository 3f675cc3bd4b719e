#include "runtime/boot_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "runtime/dos_lines.h"
#include "runtime/dos_path.h"

namespace rt {
namespace {

constexpr std::string_view kAutoexec = "AUTOEXEC.BAT";
constexpr char kDefaultBootDrive = 'C';

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An option's or the program's text ends at a blank, a tab or the "/" of the next option.
bool EndsWord(char c) {
  return IsBlank(c) || c == '/';
}

// True when the text starts with the word, in any case, not followed by a letter or digit.
bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Upper(text[i]) != word[i]) return false;
  return text.size() == word.size() || !(IsLetter(text[word.size()]) || IsDigit(text[word.size()]));
}

void SkipBlanks(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// The drive letter a DOS path starts with (upper case), or 0.
char DriveOf(std::string_view dosPath) {
  return dosPath.size() >= 2 && IsLetter(dosPath[0]) && dosPath[1] == ':' ? Upper(dosPath[0]) : '\0';
}

bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The DOS path, shortened to its drive, "\...\" and its name when the note would be too long with it whole.
std::string Shortened(std::string_view dosPath, std::size_t room) {
  if (dosPath.size() <= room) return std::string(dosPath);
  const std::size_t lastSeparator = dosPath.rfind('\\');
  const std::string_view name =
      lastSeparator == std::string_view::npos ? dosPath : dosPath.substr(lastSeparator + 1);
  const char drive = DriveOf(dosPath);
  std::string shortened = drive != '\0' ? std::string{drive, ':'} : std::string();
  shortened += "\\...\\";
  shortened += name;
  return shortened.size() <= room ? shortened : shortened.substr(0, room);
}

// The note: the text before, the DOS path (shortened when the whole note would be too long), the text after.
std::string Note(std::string_view before, std::string_view dosPath, std::string_view after) {
  const std::size_t fixed = before.size() + after.size();
  std::string note(before);
  note += Shortened(dosPath, fixed < kBootNoteMax ? kBootNoteMax - fixed : 0);
  note += after;
  return note.substr(0, kBootNoteMax);
}

// The configuration file's last shell line, or nothing; error is the host's error when the file is there
// but cannot be opened or read, else 0. What a failed read leaves is not used: AUTOEXEC.BAT is, with why.
std::optional<ShellLine> LastShellLine(const std::string& path, int& error) {
  std::optional<ShellLine> last;
  error = ForEachDosLine(path, kConfigLineMax, [&last](const DosLine& line) {
    if (std::optional<ShellLine> shell = ParseShellLine(line.text)) last = std::move(shell);
  });
  if (error != 0) return std::nullopt;
  return last;
}

}  // namespace

std::optional<ShellLine> ParseShellLine(std::string_view line) {
  SkipBlanks(line);
  if (!line.empty() && line.front() == '!') line.remove_prefix(1);
  // A boot menu's choices ("12?"), or a "?" alone.
  std::size_t digits = 0;
  while (digits < line.size() && IsDigit(line[digits])) ++digits;
  if (digits < line.size() && line[digits] == '?') {
    line.remove_prefix(digits + 1);
  } else if (digits > 0) {
    return std::nullopt;
  }
  SkipBlanks(line);
  if (StartsWithWord(line, "SHELLHIGH")) {
    line.remove_prefix(9);
  } else if (StartsWithWord(line, "SHELL")) {
    line.remove_prefix(5);
  } else {
    return std::nullopt;
  }
  if (!line.empty() && line.front() == '?') line.remove_prefix(1);
  SkipBlanks(line);
  if (line.empty() || line.front() != '=') return std::nullopt;
  line.remove_prefix(1);
  SkipBlanks(line);

  ShellLine shell;
  std::size_t end = 0;
  while (end < line.size() && !EndsWord(line[end])) ++end;
  shell.program = std::string(line.substr(0, end));
  // The options: /P alone, or with "=" or ":" and the batch file's path; the last /P counts.
  for (std::size_t i = end; i + 1 < line.size(); ++i) {
    if (line[i] != '/' || Upper(line[i + 1]) != 'P') continue;
    const std::size_t after = i + 2;
    if (after < line.size() && !EndsWord(line[after]) && line[after] != '=' && line[after] != ':') continue;
    shell.permanent = true;
    shell.batchFile.clear();
    if (after < line.size() && (line[after] == '=' || line[after] == ':')) {
      std::size_t stop = after + 1;
      while (stop < line.size() && !EndsWord(line[stop])) ++stop;
      shell.batchFile = std::string(line.substr(after + 1, stop - after - 1));
    }
  }
  return shell;
}

BootFile FindBootFile(const std::string& root) {
  const std::string top = root.empty() || root.ends_with('/') ? root : root + '/';
  const BootFile autoexec{top + std::string(kAutoexec), ""};
  std::string_view configName = "FDCONFIG.SYS";
  int error = 0;
  std::optional<ShellLine> shell = LastShellLine(top + std::string(configName), error);
  if (error == ENOENT || error == kNotRegularFile) {
    configName = "CONFIG.SYS";
    shell = LastShellLine(top + std::string(configName), error);
  }
  const std::string config(configName);
  if (error == ENOENT || error == kNotRegularFile) return autoexec;
  if (error != 0) {
    const std::string before = config + " cannot be read (";
    const std::string after = "); AUTOEXEC.BAT is used";
    std::string reason = HostReason(error);
    const std::size_t fixed = before.size() + after.size();
    if (fixed + reason.size() > kBootNoteMax) reason.resize(kBootNoteMax - fixed);
    return BootFile{autoexec.path, before + reason + after};
  }
  if (!shell) return autoexec;
  if (!shell->permanent)
    return BootFile{autoexec.path, config + " starts the shell without /P: DOS runs no AUTOEXEC.BAT"};
  if (shell->batchFile.empty()) return autoexec;

  const std::string_view named = shell->batchFile;
  const char bootDrive = DriveOf(shell->program) != '\0' ? DriveOf(shell->program) : kDefaultBootDrive;
  const char drive = DriveOf(named);
  if (drive != '\0' && drive != bootDrive)
    return BootFile{autoexec.path,
                    Note(config + " boots ", named, ", on another drive; AUTOEXEC.BAT is used")};
  // At boot the current directory is the root, so a path without its "\" starts there too.
  const std::optional<std::string> found = MapDosPath(top, drive != '\0' ? named.substr(2) : named);
  if (!found || !IsRegularFile(*found))
    return BootFile{autoexec.path,
                    Note(config + " boots ", named, ", which is not there; AUTOEXEC.BAT is used")};
  return BootFile{*found, ""};
}

}  // namespace rt
