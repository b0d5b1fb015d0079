#!/usr/bin/env bash
# Opens the game's window on the demo scene (run under xvfb-run), clicks its button with xdotool and
# checks that the click reached the button's binding, a screenshot was drawn and the run ended cleanly.
set -euo pipefail
bin=$1
data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$bin" --data "$data" --scene 5 --prefs :memory: --frames 480 \
  --trace "$dir/trace.jsonl" --screenshot "$dir/shot.png@30" 2>"$dir/err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kelvane [0-9]' | head -n 1)
sleep 0.5
# The button sits 440 canvas units below the middle; the 450 × 800 window shows the canvas at 0.625.
xdotool mousemove --window "$wid" 225 675 mousedown 1
sleep 0.2
xdotool mouseup 1
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "kelvane exited with $status"; cat "$dir/err"; exit 1; }
grep -q '"ev":"call".*"object":"Speaker".*"op":"Play"\|"component":"AudioSource".*"object":"Speaker".*"op":"Play"' "$dir/trace.jsonl" \
  || { echo "the click did not reach the button's binding"; cat "$dir/trace.jsonl" | head -20; exit 1; }
tail -n 1 "$dir/trace.jsonl" | grep -q '"ev":"end"' || { echo "no end event"; exit 1; }
[ -s "$dir/shot.png" ] || { echo "no screenshot"; exit 1; }
# The terminal stays quiet: at most the one line saying the machine has no sound device.
if grep -v 'running silent$' "$dir/err" | grep -q .; then echo "noise on standard error:"; cat "$dir/err"; exit 1; fi
[ "$(wc -l <"$dir/err")" -le 1 ] || { echo "more than one line on standard error"; cat "$dir/err"; exit 1; }
echo "window: clicked, traced and closed cleanly"
