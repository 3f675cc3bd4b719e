#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [build|test|bench|deb|browser|dos]
set -euo pipefail

need=(cmake make g++ pkg-config libncurses-dev)
case "${1:-build}" in
  build) ;;
  test) need+=(libgtest-dev libgmock-dev libvterm-dev clang libclang-rt-14-dev tmux) ;;
  # The peers of the terminal rows: dialog and whiptail menus, less paging (more comes with util-linux).
  bench) need+=(libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev dialog whiptail less) ;;
  # The Debian package: dpkg-shlibdeps and dpkg-buildflags (dpkg-dev), file (CPack finds the binaries with
  # it), lintian to check the result.
  deb) need+=(dpkg-dev file lintian) ;;
  # Screenshots shown in a real browser: headless Chromium renders the SVGs to PNG.
  browser) need+=(chromium fonts-dejavu-core) ;;
  # make dos-check: a headless DOSBox runs FreeDOS's shell (../shared/dos/dosrun), nasm assembles its screen
  # dumper, faketime fixes the DOS clock.
  dos) need+=(dosbox nasm faketime) ;;
  *) echo "usage: $0 [build|test|bench|deb|browser|dos]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
