#!/usr/bin/env bash
# The sanitizer build plays N levels headless (tessly --autoplay N) on a fresh data folder;
# the run must end cleanly (no sanitizer report, no leak) with a summary that the saved
# record, loaded again by a new start, agrees with.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
cmake --preset asan >/dev/null
cmake --build --preset asan --target tessly -- -j"$(nproc)"
tessly=build/asan/tessly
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
if [ "$status" -ne 0 ] || [ -z "$summary" ]; then
  echo "soak FAILED: exit $status"; tail -40 "$log"; exit 1
fi
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
  echo "soak FAILED: sanitizer report"; grep -m5 -A20 -E 'ERROR: |runtime error:' "$log"; exit 1
fi
profile=$(printf 'profile\nquit\n' | "$tessly" --headless --script - --data-dir "$data" 2>>"$log" | head -1)
python3 - "$summary" "$profile" "$levels" <<'PY'
import json, sys
s, p, n = json.loads(sys.argv[1]), json.loads(sys.argv[2]), int(sys.argv[3])
bad = []
if not s.get("ok"): bad.append("the player got stuck: " + s.get("error", ""))
if s.get("levels") != n: bad.append(f"{s.get('levels')} of {n} levels played")
if p.get("Level") != s.get("level"): bad.append(f"record level {p.get('Level')} != summary {s.get('level')}")
if p.get("Coin") != s.get("coin"): bad.append(f"record coins {p.get('Coin')} != summary {s.get('coin')}")
print("record: level", p.get("Level"), "coins", p.get("Coin"))
if bad:
    print("soak FAILED:", "; ".join(bad)); sys.exit(1)
print("soak passed")
PY
if grep -q 'unreadable' "$log"; then echo "soak FAILED: the record was unreadable on restart"; exit 1; fi
rm -rf "$data" "$data.out" "$log"
