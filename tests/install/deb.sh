#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds and what it asks apt for. (Installing
# it needs a clean system, which the test machine is not; the file list, the dependencies and apt's
# dry run are what decide whether `apt-get install ./kelvane_*.deb` works.)
set -euo pipefail
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "deb: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log"; fail "cpack failed"; }
deb=$(ls "$dir"/kelvane_*.deb)
dpkg-deb --info "$deb" >"$dir/info"
dpkg-deb --contents "$deb" >"$dir/contents"
depends=$(sed -n 's/^ Depends: //p' "$dir/info")
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libbox2d libsqlite3-0 libvorbisfile3 libkissfft-float fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
grep -q '^ Package: kelvane$' "$dir/info" || fail "package name"
grep -q '^ Architecture: ' "$dir/info" || fail "no architecture"
for f in ./usr/bin/kelvane ./usr/share/kelvane/build.json ./usr/share/kelvane/audio/L1B.ogg \
         ./usr/share/applications/com.Tobrisk.Kelvane.desktop ./usr/share/metainfo/com.tobrisk.Kelvane.metainfo.xml \
         ./usr/share/icons/hicolor/512x512/apps/com.Tobrisk.Kelvane.png; do
  grep -q " $f\$" "$dir/contents" || fail "$f is not in the package"
done
# apt resolves every dependency (a dry run: this machine's package lists, nothing installed).
apt-get install -s "$deb" >"$dir/apt" 2>&1 && grep -q '^Inst kelvane ' "$dir/apt" || { cat "$dir/apt"; fail "apt-get cannot install it"; }
# Nothing of the build tree or the tests travels with it.
! grep -q 'test_\|bench_\|testdata\|/synth' "$dir/contents" || fail "build leftovers in the package"
# The packaged binary, unpacked, finds its data beside it and runs.
dpkg-deb -x "$deb" "$dir/root"
XDG_STATE_HOME=$dir/state "$dir/root/usr/bin/kelvane" --headless --scene 5 --frames 60 --prefs :memory: \
  >"$dir/out" 2>"$dir/err" || { cat "$dir/err"; fail "the packaged binary does not start"; }
echo "deb: $(basename "$deb"): Depends: $depends"
