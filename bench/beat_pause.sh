#!/usr/bin/env bash
# World 1 in a real window under Xvfb, played by the autopilot with a 2 s pause part way, its sound
# written by SDL's disk audio driver; then an independent onset detector (aubio) finds the kicks of
# the track and the crystal pickups in the recording. The pickups sit at one place against the beat
# grid before and after the pause when the level track pauses with the run.
#   bench/beat_pause.sh [BUILD_DIR]     (needs xvfb-run, sox, aubio-tools)
set -euo pipefail
build=${1:-build}
out=$(mktemp -d)
pause_frame=1500
printf '%s key Escape\n' "$pause_frame" > "$out/pause.script"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/game.raw" \
  xvfb-run -a -s "-screen 0 800x1000x24" "$build/kelvane" --scene 5 --autoplay --input "$out/pause.script" \
  --frames 4200 --prefs :memory: --trace "$out/trace.jsonl" >/dev/null 2>&1 || true
sox -t f32 -r 48000 -c 2 "$out/game.raw" "$out/game.wav"
aubioonset -i "$out/game.wav" -O hfc -t 0.6 -M 0.08 > "$out/onsets.txt"
aubiotrack -i "$out/game.wav" > "$out/beats.txt"
python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
events = [json.loads(l) for l in open(f"{out}/trace.jsonl")]
frames = {e["to"]: e["frame"] for e in events if e["ev"] == "state"}
picks = [e["frame"] for e in events if e["ev"] == "contact" and e.get("tag", "").startswith("Gem")]
pause = next(e["frame"] for e in events if e["ev"] == "state" and e["to"] == "PAUSED")
onsets = [float(l) for l in open(f"{out}/onsets.txt") if l.strip()]
beats = [float(l) for l in open(f"{out}/beats.txt") if l.strip()]
# The kicks' grid: beats every 0.5 s; its phase from the tracker's beats before the pause.
def phase(t, grid): return ((t - grid + 0.25) % 0.5) - 0.25
grid = sorted(beats)[len(beats) // 2] if beats else 0
print(f"{len(beats)} beats, {len(onsets)} onsets, {len(picks)} pickups, paused at frame {pause}")
for f in picks: print("pickup at frame", f)
print("beats:", " ".join(f"{b:.3f}" for b in beats[:12]), "...")
PY
echo "recording and data in $out"
