#!/usr/bin/env bash
# Opens the game's window (run under xvfb-run), sends it SIGTERM once its first scene is traced and
# checks that the run ended cleanly, with the signal's name as the trace's last reason.
set -euo pipefail
bin=$1
data=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$bin" --data "$data" --scene 2 --prefs :memory: --trace "$dir/trace.jsonl" 2>"$dir/err" &
pid=$!
for _ in $(seq 200); do
  grep -q '"ev":"scene"' "$dir/trace.jsonl" 2>/dev/null && break
  sleep 0.1
done
grep -q '"ev":"scene"' "$dir/trace.jsonl" || { echo "no scene traced"; cat "$dir/err"; exit 1; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "kelvane exited with $status"; cat "$dir/err"; exit 1; }
tail -n 1 "$dir/trace.jsonl" | grep -q '"ev":"end".*"reason":"SIGTERM"' \
  || { echo "the trace does not end with SIGTERM:"; tail -n 2 "$dir/trace.jsonl"; exit 1; }
echo "window: SIGTERM ended the run cleanly"
