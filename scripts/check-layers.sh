#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder it may not reach: every include points down
# the layers (app; the three subsystems; preview, which reads the prompt value; shared; ui and runtime;
# runtime), never up and never sideways between the subsystems.
# With --graph it prints instead, for each folder, the folders its files include and how many includes go
# there.
# Usage: scripts/check-layers.sh [--graph] [SRC_DIR]
set -euo pipefail
graph=0
if [ "${1:-}" = "--graph" ]; then
  graph=1
  shift
fi
src="${1:-$(dirname "$0")/../src}"

# Which folders each folder may include (its own included).
declare -A may=(
  [app]="app prompt output help preview shared ui ui/terminal runtime"
  [prompt]="prompt preview shared ui runtime"
  [output]="output preview shared ui runtime"
  [help]="help preview shared ui runtime"
  [preview]="preview shared ui runtime"
  [shared]="shared ui runtime"
  [ui/terminal]="ui/terminal ui runtime"
  [ui]="ui runtime"
  [runtime]="runtime"
)

# The layer a path (relative to src/) belongs to.
folder_of() {
  case "$1" in
    ui/terminal/*) echo "ui/terminal" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

bad=0
declare -A edges=()
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  from="$(folder_of "$rel")"
  if [ -z "${may[$from]+x}" ]; then
    echo "$rel: the folder \"$from\" has no row in the layer table" >&2
    bad=1
    continue
  fi
  while IFS= read -r line; do
    header="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:}")"
    to="$(folder_of "$header")"
    if [ "$from" != "$to" ]; then edges["$from -> $to"]=$(( ${edges["$from -> $to"]:-0} + 1 )); fi
    allowed=0
    for f in ${may[$from]}; do [ "$f" = "$to" ] && allowed=1; done
    if [ "$allowed" -eq 0 ]; then
      echo "$rel:${line%%:*}: includes \"$header\": $from may include only ${may[$from]}" >&2
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$graph" -eq 1 ]; then
  for edge in "${!edges[@]}"; do printf '%s (%d)\n' "$edge" "${edges[$edge]}"; done | sort
  exit "$bad"
fi
if [ "$bad" -ne 0 ]; then
  echo "check-layers: includes that point up or sideways (see above)" >&2
  exit 1
fi
echo "check-layers: every include points down"
