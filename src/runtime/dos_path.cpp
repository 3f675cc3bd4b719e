#include "runtime/dos_path.h"

#include <dirent.h>

#include <cerrno>
#include <optional>

#include "runtime/host_io.h"

namespace rt {
namespace {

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
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entryName = entry->d_name;
    if (SameCaseBlind(entryName, name) && (!found || entryName < *found)) found = std::string(entryName);
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string HostPath(std::string_view typed) {
  std::string path(typed);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

int OpenCaseBlind(const std::string& path, int flags, std::string* opened) {
  if (opened != nullptr) *opened = path;
  const int handle = Io().open(path.c_str(), flags, 0);
  if (handle >= 0 || errno != ENOENT) return handle;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string_view name =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  if (name.empty()) return handle;
  const std::optional<std::string> match = FindCaseBlind(directory, name);
  if (!match || *match == name) {
    errno = ENOENT;
    return -1;
  }
  const std::string matched = slash == std::string::npos ? *match : directory + *match;
  if (opened != nullptr) *opened = matched;
  return Io().open(matched.c_str(), flags, 0);
}

}  // namespace rt
