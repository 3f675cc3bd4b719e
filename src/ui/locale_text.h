// Code page 437 text for the host: messages in the locale's character set, and the names of files as the
// host's shell would spell them.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// The character set of the locale (LC_CTYPE), as nl_langinfo(CODESET) names it.
const char* LocaleCodeset();

// A code page 437 text in the character set named by codeset (as nl_langinfo(CODESET) gives it): UTF-8 as
// such; any other set through iconv, character by character, where a character the set lacks is written
// as a look-alike ("ss" for the sharp s, "?" otherwise). Bytes below 128 pass unchanged.
std::string ToLocaleText(std::string_view cp437, const char* codeset);

// A code page 437 text used as a host path, in the character set named by codeset, so that "~/d\x94s/" names
// the directory a shell in that locale would ("~/d\xC3\xB6s/" where it is UTF-8): like ToLocaleText, but a
// character the set lacks is written in UTF-8 (the usual encoding of this host's file names; a look-alike
// would name another file). Bytes below 128 pass unchanged, so "\" and "~" keep their places for
// rt::HostPath, which the caller applies afterwards.
std::string ToHostPathText(std::string_view cp437, const char* codeset);
// The same in the locale's own set.
std::string ToHostPathText(std::string_view cp437);

}  // namespace ui
