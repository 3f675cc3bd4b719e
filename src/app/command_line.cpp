/*
 * Reads the command line and prints the answers to --help and --version. FindDosFlavour and
 * FindOption each scan argv on their own from index 1 and pass over arguments they do not know, so
 * neither reports a stray one. PrintOption passes the chosen text through the locale conversion
 * before writing it to standard output.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "help/help_viewer.h"
#include "runtime/write_all.h"
#include "ui/locale_text.h"

namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

// The last --dos wins, and without one the result is MsDos622. The flavour is written even when
// false is returned: "--dos=freedos --dos=x" leaves FreeDos there. The error is set only on
// failure.
bool FindDosFlavour(int argc, const char* const* argv, DosFlavour& flavour, std::string& error) {
  flavour = DosFlavour::MsDos622;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string_view value;
    if (arg.starts_with("--dos=")) {
      value = arg.substr(6);
    } else if (arg == "--dos" && i + 1 < argc) {
      // Takes the next argument whatever it is, so "--dos --help" fails here with "--help" quoted
      // as the value.
      value = argv[++i];
    } else if (arg == "--dos") {
      error = "--dos needs a value: --dos=msdos or --dos=freedos";
      return false;
    } else {
      continue;
    }
    const std::string name = Lower(value);
    if (name == "msdos") {
      flavour = DosFlavour::MsDos622;
    } else if (name == "freedos") {
      flavour = DosFlavour::FreeDos;
    } else {
      error = "--dos takes msdos or freedos, not \"" + std::string(value) + "\"";
      return false;
    }
  }
  return true;
}

// The first match wins, in exact lower case. The word after a separate --dos is not skipped, so
// "--dos --help" still gives Help.
CommandLineOption FindOption(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return CommandLineOption::Help;
    if (std::strcmp(argv[i], "--version") == 0) return CommandLineOption::Version;
  }
  return CommandLineOption::None;
}

std::string VersionText() {
  return "tavrin 1.5\xE1\n";
}

std::string UsageText() {
  std::string text =
      "Usage: tavrin [--dos=msdos | --dos=freedos] [--help | --version]\n"
      "\n"
      "Tavrin! v1.5\xE1 builds a DOS PROMPT from menus and saves it as NAME.BAT or puts\n"
      "it into the file DOS boots (FDAUTO.BAT, AUTOEXEC.BAT). It needs 80x25 or more.\n"
      "The preview shows MS-DOS 6.22's prompt; --dos=freedos shows FreeDOS's instead.\n"
      "\n"
      "Keys:\n"
      "  1-5, A-N      pick a menu item at once (hot keys, letters in either case)\n"
      "  arrows, Space move the highlight; Home and End go to the first and last item\n"
      "  Enter, Esc    pick the highlighted item (Esc does not cancel); Y or N answers\n"
      "  Backspace     in the composer: take back the last pick; F3 loads a prompt\n"
      "  mouse         pointing highlights, the left button is Enter, the right Esc\n"
      "  in a field    type over; Ins inserts, Del and Backspace delete, Alt+D clears,\n"
      "                Enter accepts, Esc cancels; a paste types its first line in\n"
      "  help pages    PgUp back, Home first, End last, Esc leaves; other keys go on\n"
      "  Ctrl-C        ends the program at once, nothing saved; Ctrl-Z suspends it\n"
      "\n"
      "Help file: TAVRIN!.DOC in the current directory, else the installed copy\n"
      "  ";
  text += InstalledHelpFile();
  text +=
      "\n"
      "\n"
      "Exit status: 0 quit; 1 not a terminal, an unusable terminal type, a bad --dos;\n"
      "255 Ctrl-C; 162 or another host error number: the help file failed to read\n"
      "(\"Runtime error NNN\"); 128+N, as the shell shows it, ended by signal N.\n"
      "A failed save or merge shows its box and leaves the file. More in tavrin(1).\n";
  return text;
}

// Any option but Help prints the version, None included, so the caller has to rule None out first.
// The result is 0, or 1 when the write fails.
int PrintOption(CommandLineOption option) {
  // A C program starts in the "C" locale, so the user's has to be set before the codeset is asked
  // for.
  std::setlocale(LC_CTYPE, "");
  const std::string text =
      ui::ToLocaleText(option == CommandLineOption::Help ? UsageText() : VersionText(), ui::LocaleCodeset());
  if (!rt::WriteAll(STDOUT_FILENO, text.data(), text.size())) {
    std::fprintf(stderr, "tavrin: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
