#!/usr/bin/env bash
# The sanitizer build plays N levels headless (tessly --autoplay N) on a fresh data folder;
# the run must end cleanly (no sanitizer report, no leak) with a summary that the saved
# record, loaded again by a new start, agrees with. Every run ends with one verdict line,
# "soak passed" (exit 0) or "soak FAILED: ..." (exit 1).
# TESSLY_SOAK_BIN=path uses that binary instead of building the sanitizer one.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
verdict=""
fail() {
  verdict="failed"
  echo "soak FAILED: $1"
  exit 1
}
# Whatever stops the script early still says so.
trap 'status=$?; if [ -z "$verdict" ]; then echo "soak FAILED: the soak script stopped early (exit $status)"; exit 1; fi' EXIT
if [ -n "${TESSLY_SOAK_BIN:-}" ]; then
  tessly=$TESSLY_SOAK_BIN
else
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target tessly -- -j"$(nproc)"
  tessly=build/asan/tessly
fi
data=$(mktemp -d /tmp/tessly-soak-XXXXXX)
log=$data.log
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
echo "== soak: $levels levels in $data"
start=$(date +%s)
status=0
"$tessly" --headless --autoplay "$levels" --data-dir "$data" --seed 1 >"$data.out" 2>"$log" || status=$?
echo "== finished in $(( $(date +%s) - start )) s, exit $status"
summary=$(grep '"autoplay":"summary"' "$data.out" | tail -1 || true)
echo "summary: $summary"
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
  grep -m5 -A20 -E 'ERROR: |runtime error:' "$log" || true
  fail "sanitizer report"
fi
# The reference player checks every step that the board's screen shows what its model holds.
if grep -q 'the screen disagrees with the board' "$log"; then
  grep -m5 'the screen disagrees with the board' "$log" || true
  fail "the board's screen and its model disagree"
fi
if [ "$status" -ne 0 ] || [ -z "$summary" ]; then
  tail -40 "$log" || true
  fail "exit $status"
fi
# The whole answer is read (a reader that stops at the first line would cut the game off
# with SIGPIPE while it still writes), then its first line taken.
profile_status=0
answers=$(printf 'profile\nquit\n' | "$tessly" --headless --script - --data-dir "$data" 2>>"$log") || profile_status=$?
profile=${answers%%$'\n'*}
[ "$profile_status" -eq 0 ] || fail "the restart to read the record exited $profile_status"
problems=$(python3 - "$summary" "$profile" "$levels" <<'PY' || echo "the summary or the record is not readable JSON"
import json, sys
s, p, n = json.loads(sys.argv[1]), json.loads(sys.argv[2]), int(sys.argv[3])
bad = []
if not s.get("ok"): bad.append("the player got stuck: " + s.get("error", ""))
if s.get("levels") != n: bad.append(f"{s.get('levels')} of {n} levels played")
if p.get("Level") != s.get("level"): bad.append(f"record level {p.get('Level')} != summary {s.get('level')}")
if p.get("Coin") != s.get("coin"): bad.append(f"record coins {p.get('Coin')} != summary {s.get('coin')}")
print("record: level", p.get("Level"), "coins", p.get("Coin"), file=sys.stderr)
print("; ".join(bad))
PY
)
[ -z "$problems" ] || fail "$problems"
if grep -q 'unreadable' "$log"; then fail "the record was unreadable on restart"; fi
rm -rf "$data" "$data.out" "$log"
verdict="passed"
echo "soak passed"
