#!/usr/bin/env bash
# Builds the release preset, runs every bench program and writes bench/RESULTS.md: the
# machine, the date and the figures against the goals.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release -DTESSLY_BENCH=ON >/dev/null
cmake --build --preset release -- -j"$(nproc)"
out=build/release/bench-results
rm -rf "$out" && mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_format=console --benchmark_out="$out/$name.json" --benchmark_out_format=json 2>/dev/null || echo "$name failed"
done
# Peak memory of the game itself: a headless run that plays levels.
tessly=build/release/tessly
python3 - "$tessly" "$out" <<'PY'
import json, os, resource, subprocess, sys, tempfile
tessly, out = sys.argv[1], sys.argv[2]
data = tempfile.mkdtemp(prefix="tessly-bench-")
env = dict(os.environ)
probe = subprocess.run([tessly, "--headless", "--autoplay", "1", "--data-dir", data], capture_output=True, text=True, env=env)
if probe.returncode == 0 and '"summary"' in probe.stdout:
    how = "tessly --headless --autoplay 100"
    run = subprocess.run([tessly, "--headless", "--autoplay", "100", "--data-dir", data], capture_output=True, text=True, env=env)
else:
    how = "tessly --headless, a scripted run of ten levels"
    script = "wait 8\n" + "".join(f"start-level {l}\nwait 20\n" for l in range(1, 100, 10)) + "quit\n"
    run = subprocess.run([tessly, "--headless", "--script", "-", "--data-dir", data], input=script, capture_output=True, text=True, env=env)
peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
json.dump({"peak_kb": peak_kb, "how": how, "exit": run.returncode}, open(os.path.join(out, "memory.json"), "w"))
PY
# Peak memory of the window (under Xvfb, when it is installed), with the default renderer.
if command -v xvfb-run >/dev/null; then
  scripts/window-memory.sh "$tessly" default > "$out/window-memory.json" || rm -f "$out/window-memory.json"
fi
# What is shipped: the game binary and the asset folders it reads.
du -sb --apparent-size "$tessly" assets build/gen-assets 2>/dev/null | awk '{s += $1} END {print s}' > "$out/size.txt" || true
python3 - "$out" bench/RESULTS.md <<'PY'
import datetime, glob, json, os, platform, subprocess, sys
out, dest = sys.argv[1], sys.argv[2]
def sh(c):
    try: return subprocess.run(c, shell=True, capture_output=True, text=True).stdout.strip()
    except Exception: return ""
model = sh("lscpu | sed -n 's/^Model name: *//p' | head -1")
mem = sh("free -h | awk '/^Mem:/{print $2}'")
rows = []
for f in sorted(glob.glob(os.path.join(out, "bench_*.json"))):
    prog = os.path.basename(f)[:-5]
    try: data = json.load(open(f))
    except Exception: continue
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate": continue
        if b.get("error_occurred"):
            rows.append((prog, b["name"], "error: " + b.get("error_message", ""), b)); continue
        rows.append((prog, b["name"], f'{b["real_time"]:.3f} {b["time_unit"]}', b))
def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}[b["time_unit"]]
    return b["real_time"] * scale
def find(name):
    for p, n, t, b in rows:
        if n.startswith(name) and not b.get("error_occurred"): return b
    return None
memory = json.load(open(os.path.join(out, "memory.json"))) if os.path.exists(os.path.join(out, "memory.json")) else None
goals = []
def goal(what, bench, limit, unit="ms"):
    b = find(bench)
    if not b: goals.append((what, f"≤ {limit} {unit}", "not measured", "—")); return
    v = ms(b)
    goals.append((what, f"≤ {limit} {unit}", f"{v:.3f} ms", "met" if v <= limit else "missed"))
goal("one logic frame of the busiest level screen", "BM_LevelFrameLogic", 0.3)
goal("one software-rendered frame at 1080 × 1920 (logic included)", "BM_LevelFrameSoftware1080x1920", 8)
goal("the same frame when nothing on screen changed", "BM_LevelFrameUnchanged1080x1920", 1)
goal("start-up to the first interactive home frame", "BM_StartupToHome", 150)
def goal_counter(what, bench, counter, limit):
    b = find(bench)
    if not b or counter not in b: goals.append((what, f"≤ {limit} ms", "not measured", "—")); return
    v = b[counter]
    sound = b.get("undecided", 0) == 0 and b.get("replay_failed", 0) == 0
    goals.append((what, f"≤ {limit} ms", f"{v:.3f} ms", "met" if v <= limit and sound else "missed"))
goal_counter("level solver on 300-tile deals of 14 pictures, median (every deal decided, wins replayed)", "BM_Solve300TileDeals", "p50_ms", 10)
goal_counter("level solver on 300-tile deals of 14 pictures, 99th percentile", "BM_Solve300TileDeals", "p99_ms", 200)
goal("the whole level set-up of a shipped level (level 500; list and file read as the game does)", "BM_InitMapShipped/500", 0.3)
goal("a 150-cell board from its file (read, build, link)", "BM_BuildMapWithNewData/150", 0.05)
if memory:
    mb = memory["peak_kb"] / 1024
    goals.append(("peak memory of the game (" + memory["how"] + ")", "≤ 80 MB", f"{mb:.1f} MB", "met" if mb <= 80 else "missed"))
window = os.path.join(out, "window-memory.json")
if os.path.exists(window):
    w = json.loads(open(window).read().splitlines()[0])
    mb = w["peak_kb"] / 1024
    goals.append(("peak memory of the window build (Xvfb 1080 × 1920, default renderer, start then level 500; scripts/window-memory.sh)",
                  "≤ 80 MB", f"{mb:.1f} MB", "met" if mb <= 80 and w["exit"] == 0 else "missed"))
else:
    goals.append(("peak memory of the window build (Xvfb; scripts/window-memory.sh)", "≤ 80 MB", "not measured (no xvfb-run)", "—"))
size = os.path.join(out, "size.txt")
if os.path.exists(size) and open(size).read().strip():
    mb = int(open(size).read().strip()) / 1e6
    goals.append(("size: game binary plus assets/ and build/gen-assets/", "≤ 15 MB", f"{mb:.2f} MB", "met" if mb <= 15 else "missed"))

# The script owns the heading, the goals and the table of every benchmark; every other
# section of the file (written by hand: side-by-side figures, the cloud service's load test)
# is kept where it was.
OWNED = ("## Against the goals", "## Every benchmark")
kept = []  # (heading, lines), in file order; None stands for an owned section
if os.path.exists(dest):
    heading, body = None, []
    for line in open(dest).read().splitlines():
        if line.startswith("## "):
            if heading is not None: kept.append((heading, body))
            heading, body = line, []
        elif heading is not None:
            body.append(line)
    if heading is not None: kept.append((heading, body))
# Rows of the goals table that this script does not measure (added by hand) are kept too.
def key(what): return what.split(" (")[0].strip()
measured = {key(g[0]) for g in goals}
hand_rows = []
for heading, body in kept:
    if heading != OWNED[0]: continue
    for line in body:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if line.startswith("| ") and cells and cells[0] not in ("What", "") and not cells[0].startswith("---") \
                and key(cells[0]) not in measured:
            hand_rows.append(line)
goal_lines = ["## Against the goals", "", "| What | Goal | Measured | |", "|---|---|---|---|"]
goal_lines += [f"| {a} | {b} | {c} | {d} |" for a, b, c, d in goals]
goal_lines += hand_rows
bench_lines = ["## Every benchmark", "", "| Program | Benchmark | Time | Counters |", "|---|---|---|---|"]
skip = {"name","family_index","per_family_instance_index","run_name","run_type","repetitions","repetition_index","threads","iterations","real_time","cpu_time","time_unit","error_occurred","error_message","label"}
for p, n, t, b in rows:
    counters = ", ".join(f"{k}={v:g}" for k, v in b.items() if k not in skip and isinstance(v, (int, float)))
    if b.get("label"): counters = (b["label"] + "; " + counters).strip("; ")
    bench_lines.append(f"| {p} | {n} | {t} | {counters} |")
lines = ["# Benchmark results", "",
         f"- Date: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}",
         f"- Machine: {model or platform.processor()}, {sh('nproc')} threads, {mem} memory, {platform.system()} {platform.release()}",
         "- Build: release preset; produced by `./test.sh --bench`", ""]
def section(body):
    while body and not body[-1].strip(): body = body[:-1]
    return body + [""]
headings = [h for h, _ in kept]
if OWNED[0] not in headings: kept.insert(0, (OWNED[0], []))
if OWNED[1] not in [h for h, _ in kept]:
    # after the last hand-written section that came before it, else at the end
    kept.append((OWNED[1], []))
for heading, body in kept:
    if heading == OWNED[0]: lines += section(goal_lines)
    elif heading == OWNED[1]: lines += section(bench_lines)
    else: lines += section([heading] + body)
open(dest, "w").write("\n".join(lines).rstrip("\n") + "\n")
print("\n".join(goal_lines))
PY
