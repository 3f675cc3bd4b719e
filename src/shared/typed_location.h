// What a field's text names on this host: the path, and the batch file DOS boots from a typed location.
#pragma once

#include <string>
#include <string_view>

#include "runtime/boot_file.h"

// The host path a field's text names: its code page 437 letters in the host's encoding
// (ui::ToHostPathText), every "\" a "/" and a leading "~/" the home directory (rt::HostPath).
std::string TypedHostPath(std::string_view typed);

// The file a typed location names (rt::ResolveLocation on its host path): an existing directory, with or
// without the trailing "/", is the root of a DOS drive, and so is the empty location (the current
// directory): the file is the one DOS boots there (rt::FindBootFile: FDCONFIG.SYS or CONFIG.SYS, else
// AUTOEXEC.BAT), with its note. An existing file is that file, without a look at any configuration.
// Anything else is the typed text with fixedName joined to it.
rt::BootFile BootFileAt(std::string_view typed, std::string_view fixedName);
