#!/usr/bin/env bash
# Installs the built game into a fresh prefix, runs it from an unrelated folder without the
# checkout's paths, and checks that it found its data and wrote the saved record.
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/brickwise-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" --component game >/dev/null
test -x "$work/prefix/bin/brickwise" || { echo "no bin/brickwise in the prefix"; exit 1; }
test -f "$work/prefix/share/brickwise/data/ui.json" || { echo "no share/brickwise/data in the prefix"; exit 1; }
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
# The executable must find its data beside itself, not in the checkout: hide the checkout's
# data by running from a copy of the prefix moved to another place.
mv "$work/prefix" "$work/moved"
"$work/moved/bin/brickwise" --headless --frames 300 --data-dir saves --verbose 2> log.txt || { cat log.txt; exit 1; }
grep -q "data from $work/moved/share/brickwise/data" log.txt || { echo "the game did not read the installed data:"; cat log.txt; exit 1; }
test -s saves/GameData.json || { echo "no saved record in $(pwd)/saves"; ls -la saves || true; exit 1; }
echo "installed game ran from $(pwd) and saved its record"
