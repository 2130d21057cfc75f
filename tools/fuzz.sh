#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 60) on a copy of its seed corpus.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]   targets: prefs, input, pad_mappings, output_path (default: all)
# Exits non-zero on any crash, leak, timeout or broken check, naming the saved input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
# 0 would tell libFuzzer to run for ever.
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2; }
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(prefs input pad_mappings output_path)
for i in "${!targets[@]}"; do
  t=${targets[$i]%_fuzz}_fuzz
  [ -d "fuzz/corpus/$t" ] || { echo "unknown fuzz target: ${targets[$i]}" >&2; exit 2; }
  targets[$i]=$t
done

tools/setup.sh
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ ! -f build/fuzz/build.ninja ] || ! grep -q "CC_WERROR:BOOL=$werror" build/fuzz/CMakeCache.txt; then
  CC_WERROR=$werror cmake --preset fuzz -DCC_WERROR=$werror >/dev/null
fi
cmake --build build/fuzz --target "${targets[@]}"

# A failed check or sanitizer report ends the run at once; a leak is checked after every input.
export ASAN_OPTIONS=detect_leaks=1:${ASAN_OPTIONS:-}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}
status=0
for t in "${targets[@]}"; do
  run=build/fuzz/runs/$t
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artifacts" "$run/tmp"
  cp -R "fuzz/corpus/$t/." "$run/corpus/"  # the fuzzer adds to this copy, never to the committed seeds
  echo "== $t: ${seconds} s"
  start=$(date +%s)
  # Inputs stay small (a settings file, a script of a few hundred lines); one taking seconds is a hang.
  if TMPDIR="$PWD/$run/tmp" "build/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -dict="fuzz/dict/$t.dict" -artifact_prefix="$run/artifacts/" \
      "$run/corpus" >"$run/log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$run/log" | tr '\n' ' '
    echo "corpus $(ls "$run/corpus" | wc -l) files, $(( $(date +%s) - start )) s: clean"
  else
    status=1
    tail -n 40 "$run/log"
    echo "FAILED: $t (full log: $run/log)"
    for a in "$run/artifacts"/*; do
      [ -e "$a" ] && echo "  input that fails: $a (rerun: build/fuzz/$t $a)"
    done
  fi
done
exit $status
