// The two options a Linux user expects of any program, --help and --version, which print a text and end the
// program before the terminal is touched, and --dos, the DOS whose shell the preview shows. Every other
// argument is ignored, as the DOS original ignored them.
#pragma once

#include <string>

#include "preview/dos_console.h"

enum class CommandLineOption { None, Help, Version };

// The first of --help and --version among the arguments (argv[1] on), or None.
CommandLineOption FindOption(int argc, const char* const* argv);

// The DOS of --dos=msdos (the default: MS-DOS 6.22) or --dos=freedos, the value in any case, also given as
// the next argument ("--dos freedos"); the last --dos counts. A missing or other value: false, with the line
// for standard error in error.
bool FindDosFlavour(int argc, const char* const* argv, DosFlavour& flavour, std::string& error);

// The texts, in code page 437 like every other text of the program, lines ended by "\n".
std::string UsageText();
std::string VersionText();

// Writes the option's text on standard output in the locale's character set (LC_CTYPE from the
// environment). Returns the exit code: 0, or 1 when standard output cannot take the text.
int PrintOption(CommandLineOption option);
