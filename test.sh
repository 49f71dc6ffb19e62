#!/usr/bin/env bash
# Sets everything up (packages, assets), builds the release and sanitizer builds and
# runs every test of both with ctest.
#   ./test.sh            release + sanitizer builds, all tests
#   ./test.sh --quick    release build only
#   ./test.sh --fuzz [SECONDS]   clang fuzz build in build/fuzz, each target run SECONDS (60)
#   ./test.sh --bench    release build, every bench program, the table in bench/RESULTS.md
#   ./test.sh --soak [N] the sanitizer build plays N levels (1000) and checks the saved record
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-all}
if [ "$mode" = "--fuzz" ]; then
  TESSLY_DEPS_FUZZ=1 scripts/deps.sh
  exec tests/fuzz/run.sh "${2:-60}"
fi
scripts/deps.sh
[ -x scripts/assets.sh ] && scripts/assets.sh
if [ "$mode" = "--bench" ]; then
  exec scripts/bench.sh
fi
if [ "$mode" = "--soak" ]; then
  exec scripts/soak.sh "${2:-1000}"
fi
jobs=$(nproc)
presets=(release)
[ "$mode" = "--quick" ] || presets+=(asan)
status=0
for p in "${presets[@]}"; do
  echo "== $p build"
  # The benchmarks are built and run by --bench; the test runs leave them out. The files of
  # each target are compiled in batches (a unity build: about half the work of file by file).
  cmake --preset "$p" -DTESSLY_BENCH=OFF -DTESSLY_UNITY=ON >/dev/null
  cmake --build --preset "$p" -- -j"$jobs"
  echo "== $p tests"
  # the cloud service's tests also run against a throwaway PostgreSQL
  scripts/pg-test.sh ctest --preset "$p" -j"$jobs" --timeout 600 --output-on-failure || status=1
done
exit $status
