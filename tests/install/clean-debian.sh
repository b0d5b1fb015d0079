#!/usr/bin/env bash
# Installs the Debian package on a freshly made Debian 12 system (a minimal chroot from the
# archive, built by mmdebstrap) and plays world 1 there headless, so a missing dependency shows.
# Needs root and the package archive; not part of the suite.
#
#     sudo tests/install/clean-debian.sh BUILD_DIR        # writes BUILD_DIR/clean-debian.png
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
command -v mmdebstrap >/dev/null || { echo "needs mmdebstrap (apt-get install mmdebstrap)" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log"; exit 1; }
deb=$(ls "$dir"/kelvane_*.deb)
sources=()
[ -f /etc/apt/sources.list.d/debian.sources ] && sources=(/etc/apt/sources.list.d/debian.sources)
mmdebstrap --variant=apt \
  --customize-hook="copy-in $deb /tmp" \
  --customize-hook="chroot \"\$1\" apt-get install -y -q /tmp/$(basename "$deb")" \
  --customize-hook='chroot "$1" kelvane --version' \
  --customize-hook='chroot "$1" env HOME=/tmp kelvane --headless --scene 5 --frames 300 --prefs :memory: --screenshot /tmp/shot.png@299' \
  --customize-hook="copy-out /tmp/shot.png $dir" \
  bookworm "$dir/root.tar" "${sources[@]}" >"$dir/mmdebstrap.log" 2>&1 || { tail -n 30 "$dir/mmdebstrap.log"; exit 1; }
cp "$dir/shot.png" "$build/clean-debian.png"
echo "clean-debian: $(basename "$deb") installs on a new Debian 12 and plays; the frame is in $build/clean-debian.png"
