#!/bin/bash
# Whole-process benchmark: a headless run of world 1 played by the autopilot, from the scene's load
# to the level-complete panel (6,300 frames at 60 frames a second: the 104 s of the track).
# Prints the frames per second of simulated play and the peak memory of the process.
#
#   bench/autoplay_world1.sh [BUILD_DIR]        (default: build)
set -euo pipefail
build=${1:-build}
binary=$build/kelvane
frames=6400
[ -x "$binary" ] || { echo "no $binary: build first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
trace=$(mktemp)
report=$(mktemp)
trap 'rm -f "$trace" "$report"' EXIT

/usr/bin/time -v "$binary" --headless --autoplay --scene 5 --frames "$frames" --prefs :memory: \
    --data "$build/data" --trace "$trace" >/dev/null 2>"$report"

wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
seconds=$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
user=$(sed -n 's/.*User time (seconds): //p' "$report")
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")
completed=$(grep -c '"op":"CompleteLvl"' "$trace" || true)
crystals=$(grep -c '"key":"C[0-9]*G1"' "$trace" || true)

echo "world 1 autoplayed headless: $frames frames in ${seconds} s wall (${user} s user)"
awk -v f="$frames" -v s="$seconds" 'BEGIN { printf "frames per second: %.0f (%.1f x real time at 60)\n", f / s, f / s / 60 }'
echo "peak memory: $((peak / 1024)) MiB ($peak kB resident)"
echo "level completed: $completed, crystals saved: $crystals"
