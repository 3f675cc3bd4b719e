// Paths as DOS users type them, on a host whose separator is "/" and whose names are case-sensitive.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The typed path with every "\" taken as the directory separator "/".
std::string HostPath(std::string_view typed);

// Opens the path through the host file calls. When no file of that exact name exists, a file in the same
// directory whose name matches it case-blind (ASCII letters) is opened instead; of several, the first in
// byte order. Returns the handle, or -1 with errno set; with opened, also the path of the file opened.
int OpenCaseBlind(const std::string& path, int flags, std::string* opened = nullptr);

}  // namespace rt
