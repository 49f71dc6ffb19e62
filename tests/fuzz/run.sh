#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for SECONDS (default 60)
# over its committed seeds in tests/fuzz/corpus/<target>/ and one made here just past the
# reader's size limit (build/fuzz/seeds/<target>/), with the member names of
# tests/fuzz/dict/<target>.dict. New inputs the fuzzer keeps go
# to build/fuzz/work/<target>/, crashing inputs to build/fuzz/findings/. The targets run
# side by side, a few at a time. Exits non-zero when any target reports a finding.
#   tests/fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
shift || true
build=$root/build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSLY_WERROR=ON -DTESSLY_FUZZ=ON -DTESSLY_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -- -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
mkdir -p "$build/findings" "$build/logs"

# Each reader's size limit: inputs may grow up to it, and one seed made here (too large to
# commit) goes just past it. Level files have their own limit; every other reader the default.
limit_of() {
  case $1 in
    fuzz_level_*) echo $((256 * 1024)) ;;
    *) echo $((2 * 1024 * 1024)) ;;
  esac
}
# A JSON object one byte larger than the limit; the save container's first byte 1 seals it.
past_limit_seed() {
  local t=$1 limit file
  limit=$(limit_of "$t")
  file=$build/seeds/$t/past_size_limit.json
  mkdir -p "$build/seeds/$t"
  { if [ "$t" = fuzz_save_container ]; then printf '\001'; fi
    printf '{"pad": "'
    head -c $((limit + 1 - 11)) /dev/zero | tr '\0' x
    printf '"}'; } >"$file"
}
parallel=$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))
start=$(date +%s)

run_one() {
  local t=$1
  mkdir -p "$build/work/$t"
  local dict=()
  [ -f "$root/tests/fuzz/dict/$t.dict" ] && dict=(-dict="$root/tests/fuzz/dict/$t.dict")
  past_limit_seed "$t"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=$(($(limit_of "$t") + 64)) -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$build/findings/$t-" \
      "$build/work/$t" "$root/tests/fuzz/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.log" 2>&1
}

declare -A pids
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_one "$t" &
  pids[$t]=$!
done
status=0
printf '%-22s %-8s %12s %10s\n' target result execs exec/s
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then result=ok; else result=FINDING; status=1; fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/logs/$t.log" | tail -1)
  printf '%-22s %-8s %12s %10s\n' "$t" "$result" "${execs:-?}" "${speed:-?}"
  if [ "$result" != ok ]; then
    grep -m1 -E "ERROR: |runtime error|deadly signal|Test unit written" "$build/logs/$t.log" | sed 's/^/    /' || true
    ls "$build/findings/$t-"* 2>/dev/null | sed 's/^/    input: /' || true
  fi
done
echo "fuzzing took $(( $(date +%s) - start )) s ($seconds s a target, $parallel at a time); logs in $build/logs"
exit $status
