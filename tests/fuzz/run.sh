#!/usr/bin/env bash
# Builds the fuzz targets (clang-14, libFuzzer, ASan, UBSan) into build-fuzz/ and runs each for
# SECONDS (default 30), one after the other:
#
#     tests/fuzz/run.sh [SECONDS] [TARGET...]     # targets: chart data_json build_list input_script audio_clip
#
# Each target's corpus grows in build-fuzz/corpus/TARGET, seeded from tests/fuzz/seeds/TARGET (the
# reproducers of faults found before) and the matching files of data/ and tests/data/. An input that
# crashes, leaks, hangs or runs out of memory is kept in build-fuzz/findings/TARGET/; the script then
# exits 1. Re-run one with build-fuzz/fuzz_TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(chart data_json build_list input_script audio_clip)
dir=${KELVANE_FUZZ_BUILD:-build-fuzz}

CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_FUZZ=ON \
  -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

# The files of data/ and tests/data/ each target starts from.
seeds_of() {
  case $1 in
    chart) find data/levels tests/game/levels -name '*.chart' ;;
    data_json) find data tests/data -name '*.json' ! -name 'build.json' ;;
    build_list) find data tests/data -name 'build.json' ;;
    input_script) find data/levels -name '*.solution' ;;
    audio_clip) ;;  # data/ holds no audio: it is made at build time, and too large to start from
  esac
}

failed=0
for t in "${targets[@]}"; do
  corpus=$dir/corpus/$t
  findings=$dir/findings/$t
  mkdir -p "$corpus" "$findings"
  if [ -d tests/fuzz/seeds/"$t" ]; then cp tests/fuzz/seeds/"$t"/* "$corpus"/; fi
  seeds_of "$t" | while read -r f; do cp "$f" "$corpus/seed-$(echo "$f" | tr / _)"; done
  before=$(find "$findings" -type f | wc -l)
  log=$dir/fuzz_$t.log
  status=0
  ASAN_OPTIONS=detect_leaks=1 "$dir/fuzz_$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(( $(find "$findings" -type f | wc -l) - before ))
  echo "fuzz_$t: ${execs:-?} executions in ${seconds} s, $found findings, corpus $(ls "$corpus" | wc -l) inputs"
  if [ "$status" -ne 0 ] || [ "$found" -gt 0 ]; then
    failed=1
    grep -m 5 -E 'ERROR|runtime error|SUMMARY' "$log" || tail -n 20 "$log"
  fi
done
exit $failed
