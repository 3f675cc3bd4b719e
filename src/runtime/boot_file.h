// The batch file DOS runs at boot: the one the shell's /P= names in FDCONFIG.SYS or CONFIG.SYS, else
// AUTOEXEC.BAT.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Longest CONFIG.SYS line read; the rest of a longer one is skipped.
constexpr std::size_t kConfigLineMax = 512;
// The longest note: it fits row 25 with a column to spare on either side.
constexpr std::size_t kBootNoteMax = 78;

// What a SHELL= or SHELLHIGH= line of CONFIG.SYS says of the batch file the shell runs at boot.
struct ShellLine {
  std::string program;     // the shell as named ("C:\FDOS\BIN\COMMAND.COM")
  bool permanent = false;  // it has /P: it runs a batch file at boot
  std::string batchFile;   // the DOS path after the last /P= or /P: (as FreeDOS's shell takes both), or ""
};

// The line read as the DOS kernel reads it: any blanks, a "!" (no question in single-step mode), a boot
// menu's "12?" or a "?" in front; the word SHELL or SHELLHIGH in any case, a "?" after it (MS-DOS asks
// then), blanks, "=", blanks, the program and its options, each up to the next blank, tab or "/". Nothing
// when the line sets no shell.
std::optional<ShellLine> ParseShellLine(std::string_view line);

// The file to merge a prompt into, and why it is not the one the configuration names when so.
struct BootFile {
  std::string path;  // a host path
  std::string note;  // "" when the file is the one DOS runs as far as the program can tell; else why not
};

// The boot file of the DOS drive whose root is the host directory root (ending in "/", or "" for the current
// one). The kernel reads FDCONFIG.SYS, or CONFIG.SYS when there is none (each found case-blind, and only a
// regular file; a FIFO or device of that name is read as none, without waiting); its last SHELL= or
// SHELLHIGH= line names the file with /P=. A DOS path on the boot drive ("C:\FDAUTO.BAT",
// "\BOOT\START.BAT", "FDAUTO.BAT" from the root) is looked for inside root, each folder and the name
// case-blind. The boot drive is the drive of the shell program on that line, else C: (the kernel loads the
// shell from the drive it boots from, and a hard disk boots as C:). AUTOEXEC.BAT in root, with no note,
// when there is no configuration file, no such line, or /P alone; with a note when /P= names another
// drive or a file that is not there, when the shell has no /P at all (DOS then runs no batch file at
// boot), or when the configuration file cannot be read.
BootFile FindBootFile(const std::string& root);

}  // namespace rt
