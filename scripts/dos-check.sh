#!/usr/bin/env bash
# make dos-check: the program itself, driven headless with the keys under --dos=freedos, composes a handful
# of prompts, saves each, merges it into the FDAUTO.BAT that a FreeDOS drive's FDCONFIG.SYS names (in the
# place of an earlier prompt, before a Ctrl-Z) and loads it back with F3; what it wrote is checked on the
# host, then run through FreeDOS's shell (FreeCOM, in a headless DOSBox, by ../shared/dos/dosrun or the one
# in $DOS_SHELL_DIR), the batch file called and the drive booted, and the shell's screen compared cell by
# cell with the preview row the program drew. Installs what it needs; where the shell or DOSBox is missing
# it says so in one line and exits 0.
# Usage: scripts/dos-check.sh [BUILD_DIR [JOBS]]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-dos}"
jobs="${2:-4}"
shell_dir="${DOS_SHELL_DIR:-../shared/dos}"

skip() {
  echo "dos-check: skipped: $*"
  exit 0
}

scripts/install-deps.sh dos || true
[ -f "$shell_dir/dosrun" ] && [ -f "$shell_dir/COMMAND.COM" ] ||
  skip "no FreeDOS shell (dosrun and COMMAND.COM) in $shell_dir; DOS_SHELL_DIR names another place"
command -v dosbox >/dev/null || skip "DOSBox is not installed (apt-get install dosbox)"
command -v python3 >/dev/null || skip "python3, which runs dosrun, is not installed"
command -v faketime >/dev/null || skip "faketime, which fixes the DOS clock, is not installed"
[ -f "$shell_dir/SCRDUMP.COM" ] || command -v nasm >/dev/null ||
  skip "nasm, which assembles dosrun's screen dumper, is not installed"

cmake -S . -B "$build" -DTAVRIN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target tavrin_dos_check >/dev/null
python3 tools/dos_check/run.py "$build/tools/dos_check/tavrin_dos_check" "$shell_dir/dosrun" "$jobs"
