// The two options a Linux user expects of any program, --help and --version. Both print a text and end the
// program before the terminal is touched; every other argument is ignored, as the DOS original ignored them.
#pragma once

#include <string>
#include <string_view>

enum class CommandLineOption { None, Help, Version };

// The first of --help and --version among the arguments (argv[1] on), or None.
CommandLineOption FindOption(int argc, const char* const* argv);

// The texts, in code page 437 like every other text of the program, lines ended by "\n".
std::string UsageText();
std::string VersionText();

// A code page 437 text in the character set named by codeset (as nl_langinfo(CODESET) gives it): UTF-8 as
// such; any other set through iconv, character by character, where a character the set lacks is written
// as a look-alike ("ss" for the sharp s, "?" otherwise). Line ends and ASCII pass unchanged.
std::string ToLocaleText(std::string_view cp437, const char* codeset);

// Writes the option's text on standard output in the locale's character set (LC_CTYPE from the
// environment). Returns the exit code: 0, or 1 when standard output cannot take the text.
int PrintOption(CommandLineOption option);
