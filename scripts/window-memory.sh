#!/usr/bin/env bash
# Peak resident memory of the game's window under a virtual X display (Xvfb): starts the
# game, waits for the home screen, starts level 500 (the busiest), waits and quits.
# usage: scripts/window-memory.sh [TESSLY] [MODE...]   MODE: default, software, gpu, headless
# Prints one JSON line a mode: {"mode": ..., "peak_kb": ..., "exit": ...}.
set -euo pipefail
cd "$(dirname "$0")/.."
tessly=${1:-build/release/tessly}
shift || true
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(default)
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian package xvfb)" >&2; exit 2; }
for mode in "${modes[@]}"; do
  python3 - "$tessly" "$mode" <<'PY'
import json, os, resource, shutil, subprocess, sys, tempfile
tessly, mode = sys.argv[1], sys.argv[2]
data = tempfile.mkdtemp(prefix="tessly-memory-")
script = "wait 8\nstart-level 500\nwait 3\nquit\n"
env = dict(os.environ)
env.pop("TESSLY_RENDERER", None)
cmd = [tessly, "--script", "-", "--data-dir", data]
if mode in ("software", "gpu"):
    env["TESSLY_RENDERER"] = mode
elif mode == "headless":
    cmd.insert(1, "--headless")
if mode != "headless":
    # The peak of the game alone: the display server is not this script's child.
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", sys.executable, "-c",
           "import resource, subprocess, sys; r = subprocess.run(sys.argv[1:], input=sys.stdin.read(), "
           "text=True, capture_output=True); print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss); "
           "sys.exit(r.returncode)"] + cmd
run = subprocess.run(cmd, input=script, capture_output=True, text=True, env=env)
if mode == "headless":
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
else:
    lines = run.stdout.split()
    peak = int(lines[-1]) if lines and lines[-1].isdigit() else 0
shutil.rmtree(data, ignore_errors=True)
print(json.dumps({"mode": mode, "peak_kb": peak, "exit": run.returncode}))
PY
done
