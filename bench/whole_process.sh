#!/bin/bash
# Whole-process benchmarks of the headless and windowed game, each build measured side by side in
# one run (hyperfine, several runs each, medians; peak memory from /usr/bin/time):
#   headless start to the first frame of world 1, world 1 replayed from its recorded solution and
#   autoplayed (x real time), peak memory of the autoplayed run, the windowed start to the first
#   present against a bare SDL2 window, its peak memory over the bare window's, and (per build)
#   the cold scene load and the per-frame main-thread CPU (bench_scene_load, bench_frame_cpu).
# The windowed rows run under xvfb-run.
#
#   bench/whole_process.sh BUILD_DIR [BUILD_DIR...]     (for example: build-before build)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
for tool in hyperfine xvfb-run /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup installs it)" >&2; exit 2; }
done
root=$(cd "$(dirname "$0")/.." && pwd)
solution=$root/data/levels/world1.solution
frames=6400   # 6,400 frames at 60 a second: the whole of world 1 with its finish
runs=${RUNS:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

headless() { echo "$1/kelvane --headless --scene 5 --prefs :memory: --data $1/data $2"; }

# median wall seconds of a command from hyperfine's JSON
median() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$1"; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

declare -A row
for b in "$@"; do
  [ -x "$b/kelvane" ] || { echo "no $b/kelvane: build first" >&2; exit 2; }
  hyperfine -N -w 2 -r "$runs" --export-json "$tmp/start.json" "$(headless "$b" "--frames 1")" >/dev/null
  hyperfine -N -w 1 -r "$runs" --export-json "$tmp/replay.json" "$(headless "$b" "--frames $frames --input $solution")" >/dev/null
  hyperfine -N -w 1 -r "$runs" --export-json "$tmp/auto.json" "$(headless "$b" "--frames $frames --autoplay")" >/dev/null
  s=$(median "$tmp/start.json"); r=$(median "$tmp/replay.json"); a=$(median "$tmp/auto.json")
  rss=$(peak_kib $(headless "$b" "--frames $frames --autoplay"))
  row[$b]=$(awk -v s="$s" -v r="$r" -v a="$a" -v m="$rss" -v f="$frames" 'BEGIN {
    printf "headless start %.1f ms | replay %.0fx | autoplay %.0fx | autoplay peak %.0f MiB", s * 1000, f / 60 / r, f / 60 / a, m / 1024 }')
done

# The windowed start: the game's first present against the bare window's, both under one X server.
cat > "$tmp/windowed.sh" <<'INNER'
set -euo pipefail
tmp=$1; shift
bare=$1; shift
hyperfine -N -w 2 -r "$RUNS" --export-json "$tmp/bare.json" "$bare 450 800" >/dev/null
echo "bare $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$tmp/bare.json") $(/usr/bin/time -f %M "$bare" 450 800 2>&1 | tail -1)"
for b in "$@"; do
  cmd="$b/kelvane --scene 5 --window 450x800 --frames 1 --prefs :memory: --data $b/data"
  hyperfine -N -w 2 -r "$RUNS" --export-json "$tmp/win.json" "$cmd" >/dev/null
  echo "$b $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$tmp/win.json") $(/usr/bin/time -f %M $cmd 2>&1 >/dev/null | tail -1)"
  (cd "$b" && ./bench_frame_cpu --benchmark_format=csv 2>/dev/null | grep '^"BM' | awk -F, -v b="$b" '{ print "cpu", b, $1, $(NF-1), $NF }' | tr -d '"') || true
done
INNER
first=$1
RUNS=$runs SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 800x1000x24" bash "$tmp/windowed.sh" "$tmp" "$first/bench_bare_window" "$@" > "$tmp/windowed.txt"
read -r _ bare_s bare_kib < <(grep '^bare ' "$tmp/windowed.txt")

for b in "$@"; do
  echo "== $b"
  echo "  ${row[$b]}"
  read -r _ win_s win_kib < <(grep "^$b " "$tmp/windowed.txt")
  awk -v w="$win_s" -v bs="$bare_s" -v wk="$win_kib" -v bk="$bare_kib" 'BEGIN {
    printf "  windowed start %.0f ms vs bare %.0f ms (%.1fx) | windowed peak +%.0f MiB over bare\n", w * 1000, bs * 1000, w / bs, (wk - bk) / 1024 }'
  grep "^cpu $b " "$tmp/windowed.txt" | awk '{ printf "  %s: p50 %.2f ms, p99 %.2f ms a frame\n", $3, $4, $5 }' || true
  if [ -x "$b/bench_scene_load" ]; then
    (cd "$b" && ./bench_scene_load --benchmark_format=csv 2>/dev/null | grep '^"BM' | awk -F, '{ printf "  cold world 1 load: %.1f ms\n", $3 }')
  fi
done
