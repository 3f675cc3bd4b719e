#!/usr/bin/env bash
# Installs the Debian package with apt-get as a user would, runs the installed program, removes the package
# and checks that none of its files is left. Changes this machine's packages: needs root or sudo.
# Usage: scripts/check-deb.sh build-deb/tavrin_1.5_amd64.deb
set -euo pipefail
deb="${1:?usage: $0 PACKAGE.deb}"
case "$deb" in /*) ;; *) deb="./$deb" ;; esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "check-deb: needs root or sudo" >&2; exit 1; }
  sudo=sudo
fi
if dpkg-query -W -f='${Status}' tavrin 2>/dev/null | grep -q "install ok installed"; then
  echo "check-deb: tavrin is already installed here; remove it first" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq "$deb"
files="$(dpkg-query -L tavrin | while read -r f; do [ -f "$f" ] && echo "$f"; done)"
echo "installed files:"
echo "$files" | sed 's/^/  /'

fail=0
version="$(LC_ALL=C.UTF-8 /usr/bin/tavrin --version)"
echo "tavrin --version: $version"
[ "$version" = $'tavrin 1.5\xc3\x9f' ] || { echo "check-deb: unexpected version line" >&2; fail=1; }
/usr/bin/tavrin --help | grep -qx "  /usr/share/doc/tavrin/TAVRIN!.DOC" ||
  { echo "check-deb: --help does not name /usr/share/doc/tavrin/TAVRIN!.DOC" >&2; fail=1; }
[ "$(man -w tavrin 2>/dev/null)" = "/usr/share/man/man1/tavrin.1.gz" ] ||
  { echo "check-deb: man -w tavrin does not find the page" >&2; fail=1; }

$sudo apt-get remove -y -qq tavrin
if [ "$(dpkg-query -W -f='${db:Status-Status}' tavrin 2>/dev/null)" = "installed" ]; then
  echo "check-deb: tavrin still installed after apt-get remove" >&2
  fail=1
fi
while read -r f; do
  [ -e "$f" ] && { echo "check-deb: left behind: $f" >&2; fail=1; }
done <<<"$files"
[ -e /usr/share/doc/tavrin ] && { echo "check-deb: left behind: /usr/share/doc/tavrin" >&2; fail=1; }
[ "$fail" -eq 0 ] && echo "check-deb: installed, ran, removed; nothing left"
exit "$fail"
