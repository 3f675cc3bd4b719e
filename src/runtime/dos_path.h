// Paths as DOS users type them, on a host whose separator is "/" and whose names are case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The typed path with every "\" taken as the directory separator "/", and a leading "~/" as the home
// directory, as in a shell.
std::string HostPath(std::string_view typed);

// True when the typed path starts with a DOS drive (a letter and a colon), which has no place on this host.
bool NamesDosDrive(std::string_view typed);

// The path made absolute against the current directory, for messages.
std::string AbsolutePath(const std::string& path);

// The path of the file that the path names, case-blind as DOS names are (the exact name first, else the
// first entry of its directory, in byte order, that matches it case-blind), or nothing when there is none.
std::optional<std::string> ExistingCaseBlind(const std::string& path);

// What a typed location (after HostPath) names on this host: a directory to look in, or a file.
struct Location {
  enum class Kind { Directory, File };
  Kind kind = Kind::File;
  // A directory: its path ending in "/", or "" for the current directory. A file: its path.
  std::string path;
};

// The location as typed, taken as this host's user means it: an existing directory, with or without the
// trailing "/", is that directory, and so is the empty location (the current directory); an existing file,
// or a symlink to one, is that file (its name found case-blind, as DOS names are); anything else is the
// typed text with the fixed name joined to it as it stands ("C:\DOS" and "AUTOEXEC.BAT" give
// "C:/DOSAUTOEXEC.BAT").
Location ResolveLocation(const std::string& hostPath, std::string_view fixedName);

// The host path of a file or folder of the DOS drive whose root is the host directory (ending in "/", or ""
// for the current directory): the DOS path's folders and name, separated by "\" and without a drive, each
// found as DOS finds it (its exact name first, else the first entry, in byte order, that matches it
// case-blind); "." and ".." are resolved as DOS resolves them (".." of the root is the root). Nothing when
// a part is not there.
std::optional<std::string> MapDosPath(const std::string& root, std::string_view dosPath);

// The host's reason for a failure, as one short text ("Permission denied").
std::string HostReason(int hostError);
// The error a reader's open gives for a name that is no regular file (a directory, a FIFO, a device).
constexpr int kNotRegularFile = -1;

// Opens the path through the host file calls. When no file of that exact name exists, a file in the same
// directory whose name matches it case-blind (ASCII letters) is opened instead; of several, the first in
// byte order. Returns the handle, or -1 with errno set; with opened, also the path of the file opened.
int OpenCaseBlind(const std::string& path, int flags, std::string* opened = nullptr);

// Opens an existing regular file read-only, case-blind as OpenCaseBlind does and without waiting (a FIFO or a
// device of that name would block the open). Returns 0 and the handle in fd, or the host's error number
// (kNotRegularFile for anything but a regular file) with nothing left open.
int OpenRegularFileForReading(const std::string& path, int& fd);

}  // namespace rt
