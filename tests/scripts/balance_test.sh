#!/usr/bin/env bash
# scripts/balance end to end on a built game: two short simulations with one seed give the same
# CSV with the documented header, one row per level, and a chart.
set -euo pipefail
game=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in 1 2; do
  "$root/scripts/balance" --binary "$game" --levels 2 --runs 2 --jobs 2 --seed 7 --out "$out/$n" >"$out/log$n"
done
header='level,reached,won,wins_per_attempt,time_median,time_p90,drops_median,fails_median,fails_max'
[ "$(head -1 "$out/1/levels.csv")" = "$header" ] || { echo "unexpected header"; cat "$out/1/levels.csv"; exit 1; }
[ "$(wc -l <"$out/1/levels.csv")" -eq 3 ] || { echo "expected two level rows"; cat "$out/1/levels.csv"; exit 1; }
grep -q '^1,2,2,' "$out/1/levels.csv" || { echo "both runs should win level 1"; cat "$out/1/levels.csv"; exit 1; }
cmp "$out/1/levels.csv" "$out/2/levels.csv" || { echo "same seed, different CSV"; exit 1; }
[ -s "$out/1/curve.png" ] || { echo "no chart"; cat "$out/log1"; exit 1; }
echo "balance: ok"
