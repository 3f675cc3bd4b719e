/*
 * Turns typed or DOS-style paths into host paths and opens files by them. Text-only steps come
 * first (separators, home directory), then lookups that try the exact name before scanning the
 * directory for a case-blind match. ResolveLocation and MapDosPath build on the same entry lookup,
 * whereas OpenCaseBlind makes the open itself the exact test and scans only after it fails. Its
 * opens go through the Io() table; the lookups call the host directly.
 */
#include "runtime/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/host_io.h"

namespace rt {
namespace {

// Only ASCII letters fold, whatever the locale; other bytes must match exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// The first entry of the directory, in byte order, whose name matches the name case-blind.
std::optional<std::string> FindCaseBlind(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.c_str());
  // A directory that cannot be opened counts as one without a match.
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    // readdir promises no order, so the smallest matching name is kept to make the choice
    // repeatable. It is copied because the next readdir may overwrite the entry.
    if (SameCaseBlind(entryName, name) && (!found || entryName < *found)) found = std::string(entryName);
  }
  ::closedir(dir);
  return found;
}

// The directory part of a path ("" or ending in "/") and the name after it.
std::pair<std::string, std::string_view> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  // The name is a view into path, so the caller's string must outlive the result.
  return {path.substr(0, slash + 1), std::string_view(path).substr(slash + 1)};
}

// The entry of the directory ("" for the current one, else ending in "/") as DOS finds the name.
std::optional<std::string> FindEntry(const std::string& directory, std::string_view name) {
  std::string exact = directory + std::string(name);
  struct stat status {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as an entry.
  if (::lstat(exact.c_str(), &status) == 0) return exact;
  const std::optional<std::string> match = FindCaseBlind(directory.empty() ? "." : directory, name);
  if (!match) return std::nullopt;
  return directory + *match;
}

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string HostPath(std::string_view typed) {
  std::string path(typed);
  for (char& c : path)
    if (c == '\\') c = '/';
  // This runs after the separators are changed, so "~\" works as well.
  if (path.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* user = ::getpwuid(::getuid());
      home = user != nullptr ? user->pw_dir : nullptr;
    }
    // Only the "~" is replaced and its slash stays: with HOME as /home/user, "~/a" becomes
    // "/home/user/a". With no home known, the path keeps its "~".
    if (home != nullptr && *home != '\0') path.replace(0, 1, home);
  }
  return path;
}

bool NamesDosDrive(std::string_view typed) {
  return typed.size() >= 2 &&
         ((typed[0] >= 'A' && typed[0] <= 'Z') || (typed[0] >= 'a' && typed[0] <= 'z')) && typed[1] == ':';
}

std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  char directory[4096];
  if (::getcwd(directory, sizeof directory) == nullptr) return path;
  std::string_view relative = path;
  while (relative.starts_with("./")) relative.remove_prefix(2);
  std::string absolute = directory;
  if (!absolute.ends_with('/')) absolute += '/';
  absolute += relative;
  return absolute;
}

std::optional<std::string> ExistingCaseBlind(const std::string& path) {
  const auto [directory, name] = SplitPath(path);
  // With nothing after the last slash there is no name to search for, so the path is tested just
  // as it is.
  if (name.empty()) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? std::optional<std::string>(path) : std::nullopt;
  }
  return FindEntry(directory, name);
}

Location ResolveLocation(const std::string& hostPath, std::string_view fixedName) {
  if (hostPath.empty()) return {Location::Kind::Directory, ""};
  // A name typed in another case than it has names the entry DOS would find.
  const std::optional<std::string> named = hostPath.ends_with('/') ? hostPath : ExistingCaseBlind(hostPath);
  struct stat status {};
  // stat follows links, so a link to nowhere is treated like a missing entry. The fixed name is
  // then joined to the typed path.
  if (!named || ::stat(named->c_str(), &status) != 0)
    return {Location::Kind::File, hostPath + std::string(fixedName)};
  if (S_ISDIR(status.st_mode))
    return {Location::Kind::Directory, named->ends_with('/') ? *named : *named + '/'};
  return {Location::Kind::File, *named};
}

std::optional<std::string> MapDosPath(const std::string& root, std::string_view dosPath) {
  const std::string top = root.empty() || root.ends_with('/') ? root : root + '/';
  std::vector<std::string> walked;  // the host path of each folder (and at last the name) gone into
  std::size_t start = 0;
  while (start < dosPath.size()) {
    // After the last part find gives npos, which min turns into the size; start then passes the
    // end and the loop stops.
    const std::size_t end = std::min(dosPath.find('\\', start), dosPath.size());
    const std::string_view part = dosPath.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!walked.empty()) walked.pop_back();
      continue;
    }
    // A part has to be a folder only once another name follows it, so the last one may be a file.
    // With root "/c", "DOS\..\GAMES" adds "/c/DOS", drops it again and ends at "/c/GAMES",
    // provided both entries exist.
    if (!walked.empty() && !IsDirectory(walked.back())) return std::nullopt;
    const std::optional<std::string> entry = FindEntry(walked.empty() ? top : walked.back() + '/', part);
    if (!entry) return std::nullopt;
    walked.push_back(*entry);
  }
  return walked.empty() ? top : walked.back();
}

std::string HostReason(int hostError) {
  // This value is not an errno number, so strerror has no text for it.
  if (hostError == kNotRegularFile) return "Not a regular file";
  return std::strerror(hostError);
}

int OpenCaseBlind(const std::string& path, int flags, std::string* opened) {
  if (opened != nullptr) *opened = path;
  const int handle = Io().open(path.c_str(), flags, 0);
  // Only a missing name starts the search; another error, such as a denied permission, goes back
  // to the caller unchanged.
  if (handle >= 0 || errno != ENOENT) return handle;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string_view name =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  if (name.empty()) return handle;
  const std::optional<std::string> match = FindCaseBlind(directory, name);
  if (!match || *match == name) {
    // The directory scan may have changed errno, so the reason for the failure is set again.
    errno = ENOENT;
    return -1;
  }
  const std::string matched = slash == std::string::npos ? *match : directory + *match;
  if (opened != nullptr) *opened = matched;
  return Io().open(matched.c_str(), flags, 0);
}

int OpenRegularFileForReading(const std::string& path, int& fd) {
  fd = -1;
  // Without waiting; only a regular file is read (for it the flag changes nothing).
  const int handle = OpenCaseBlind(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Zero means success to the caller, so a failure that left errno at 0 is reported as EIO.
  if (handle < 0) return errno != 0 ? errno : EIO;
  struct stat status {};
  // The check is made on the open handle, so it concerns the very file that will be read, even if
  // the name changes meanwhile.
  const bool statted = Io().fstat(handle, &status) == 0;
  if (!statted || !S_ISREG(status.st_mode)) {
    // The error is worked out before the close, which may overwrite errno.
    const int error = !statted ? (errno != 0 ? errno : EIO) : kNotRegularFile;
    Io().close(handle);
    return error;
  }
  fd = handle;
  return 0;
}

}  // namespace rt
