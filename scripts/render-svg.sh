#!/usr/bin/env bash
# Renders SVG files to PNG with headless Chromium, each at its own size, to look at them as a browser shows
# them. Usage: scripts/render-svg.sh OUT_DIR FILE.svg...
set -euo pipefail
out="${1:?usage: $0 OUT_DIR FILE.svg...}"
shift
mkdir -p "$out"
browser="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$browser" ] || { echo "render-svg: chromium is not installed (scripts/install-deps.sh browser)" >&2; exit 1; }
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)  # Chromium's sandbox refuses to run as root
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT

for svg in "$@"; do
  size="$(sed -nE '1s/.*width="([0-9]+)" height="([0-9]+)".*/\1,\2/p' "$svg")"
  [ -n "$size" ] || { echo "render-svg: no width and height on the first line of $svg" >&2; exit 1; }
  png="$out/$(basename "${svg%.svg}").png"
  "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$profile" "${sandbox[@]}" \
    --window-size="$size" --screenshot="$png" "file://$(realpath "$svg")" >/dev/null 2>&1
  [ -s "$png" ] || { echo "render-svg: Chromium wrote no $png" >&2; exit 1; }
  echo "$png ($size)"
done
