#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a desktop would: the launcher entry,
# the metainfo and the icons validate, and the installed binary finds its data by itself, plays
# world 1 through its recorded solution headless, keeps the terminal quiet and logs to its file.
set -euo pipefail
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "install: $*"; exit 1; }

prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
for f in bin/kelvane share/kelvane/build.json share/kelvane/scenes/world1.json share/kelvane/audio/L1B.ogg \
         share/applications/com.Tobrisk.Kelvane.desktop share/metainfo/com.tobrisk.Kelvane.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.Tobrisk.Kelvane.svg; do
  [ -s "$prefix/$f" ] || fail "$f is missing"
done
for size in 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x${size}/apps/com.Tobrisk.Kelvane.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "$png: expected a $size x $size PNG"
done
desktop-file-validate "$share/applications/com.Tobrisk.Kelvane.desktop" || fail "the launcher entry does not validate"
grep -qx 'Exec=kelvane' "$share/applications/com.Tobrisk.Kelvane.desktop" || fail "the launcher does not start kelvane"
grep -qx 'Categories=Game;ArcadeGame;' "$share/applications/com.Tobrisk.Kelvane.desktop" || fail "categories"
appstreamcli validate --no-net "$share/metainfo/com.tobrisk.Kelvane.metainfo.xml" >"$dir/as" \
  || { cat "$dir/as"; fail "the metainfo does not validate"; }

# The installed binary, started from elsewhere, without --data, as a player's launcher would.
export XDG_STATE_HOME=$dir/state
cd "$dir"
"$prefix/bin/kelvane" --headless --scene 5 --input "$share/kelvane/levels/world1.solution" --frames 6600 \
  --prefs :memory: --trace "$dir/trace.jsonl" >"$dir/out" 2>"$dir/err" || { cat "$dir/err"; fail "the run failed"; }
grep -q '"op":"CompleteLvl"' "$dir/trace.jsonl" || fail "world 1 was not completed"
[ ! -s "$dir/out" ] || { cat "$dir/out"; fail "the run wrote to standard output"; }
[ ! -s "$dir/err" ] || { cat "$dir/err"; fail "the run wrote to standard error"; }
log=$XDG_STATE_HOME/kelvane/kelvane.log
[ -s "$log" ] || fail "no log file at $log"
head -n 1 "$log" | grep -q 'kelvane [0-9.]* (commit [^)]*) starting' || fail "the log's first line lacks the version: $(head -n 1 "$log")"
grep -q ' L1B$' "$log" || fail "the log lacks the game's diagnostic lines"
grep -q '"text":"L1B"' "$dir/trace.jsonl" || fail "the trace lacks the game's diagnostic lines"

# --verbose shows the diagnostic lines on standard error too; --version names the commit.
"$prefix/bin/kelvane" --headless --scene 5 --frames 30 --prefs :memory: --verbose >"$dir/out" 2>"$dir/err"
grep -q 'L1B' "$dir/err" || fail "--verbose did not show the log"
[ ! -s "$dir/out" ] || fail "--verbose wrote to standard output"
"$prefix/bin/kelvane" --version | grep -q '^kelvane [0-9.]* (commit [0-9a-f]\+\(-dirty\)\?)$' \
  || fail "--version: $("$prefix/bin/kelvane" --version)"
echo "install: installed, validated, played world 1 quietly"
