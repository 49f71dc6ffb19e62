#!/usr/bin/env python3
"""Suggests, for each file that includes "engine/Engine.h", the narrower engine headers it
could include instead: "engine/EngineCore.h" (the engine object, its clocks) plus the
header of each subsystem the file uses (its tasks, tweens, resources, scenes, ...).

    scripts/engine_includes.py [DIR...]           # prints the suggestions (default: src)
    scripts/engine_includes.py --apply [DIR...]   # rewrites the include lines

With --apply, a file that includes Engine.h gets the narrow headers in its place, and a
file that does not but calls a subsystem (it got it through some header that included
Engine.h) gets that subsystem's header added, so those headers may narrow too. The
suggestion is read off the text (accessor calls and type names): build after --apply.
--apply also narrows engine/scene/NodeTweens.h, which many files reach Engine.h through.
Run it over every folder that builds against the engine:

    scripts/engine_includes.py --apply src tests bench
"""
import pathlib
import re
import sys

ENGINE = '#include "engine/Engine.h"'
CORE = "engine/EngineCore.h"
ROOT = pathlib.Path(__file__).resolve().parent.parent
NODE_TWEENS = ROOT / "engine/scene/NodeTweens.h"

# Header, and what in a file's text says the file uses it.
USES = [
    ("engine/task/TaskScheduler.h", [r"\bTasks\(\)", r"\bTaskScheduler\b", r"\bTaskId\b"]),
    ("engine/tween/TweenManager.h",
     [r"\bTweens\(\)", r"\bTweenHandle\b", r"\bSequence\b", r"\bTweenManager\b", r"\bEase::", r"\bLoopType\b"]),
    ("engine/resource/Resources.h", [r"\bRes\(\)", r"\bResources\b"]),
    ("engine/scene/SceneManager.h", [r"\bScenes\(\)", r"\bSceneManager\b"]),
    ("engine/input/Input.h", [r"\bGetInput\(\)", r"\bengine::Input\b", r"\bKeyPress\b"]),
    ("engine/resource/ObjectPool.h", [r"\bPool\(\)", r"\bObjectPool\b"]),
    ("engine/resource/Localization.h", [r"\bLoc\(\)", r"\bLocalization\b"]),
    ("engine/core/MainThreadQueue.h", [r"\bMainThread\(\)", r"\bMainThreadQueue\b"]),
    ("engine/audio/Audio.h", [r"\bGetAudio\(\)", r"\bengine::Audio\b", r"\bSoundHandle\b"]),
    # Below: what every file reaches through some header already; only swapped for Engine.h.
    ("engine/scene/Node.h",
     [r"\bNode\b", r"\bBehaviour\b", r"\bGetNode\(\)", r"\bPersistentRoot\(\)", r"\bSceneRoot\(\)", r"\bRoots\(\)",
      r"\bPointerEvent\b", r"\bPointerReceiver\b", r"\bImage\b", r"\bText\b"]),
    ("engine/task/Task.h", [r"\bTask\b", r"\bco_await\b"]),
]
SUBSYSTEMS = len(USES) - 2  # the entries above Node.h


def suggest(text, entries=USES):
    code = re.sub(r"//[^\n]*", "", text)
    wanted = [CORE]
    for header, patterns in entries:
        if any(re.search(p, code) for p in patterns):
            wanted.append(header)
    if "engine/task/TaskScheduler.h" in wanted and "engine/task/Task.h" in wanted:
        wanted.remove("engine/task/Task.h")  # the scheduler brings the task
    return wanted


def main(argv):
    apply = "--apply" in argv
    dirs = [a for a in argv if not a.startswith("--")] or ["src"]
    files = sorted(f for d in dirs for f in pathlib.Path(d).rglob("*") if f.suffix in (".cpp", ".h"))
    for f in files:
        text = f.read_text()
        have = set(re.findall(r'#include "([^"]+)"', text))
        if ENGINE in text:
            wanted = suggest(text)
            print(f"{f}: {' '.join(wanted)}")
            if apply:
                lines = "\n".join(f'#include "{h}"' for h in wanted if h not in have)
                f.write_text(text.replace(ENGINE, lines, 1))
            continue
        # Reaches subsystems through another header: name them itself.
        missing = [h for h in suggest(text, USES[:SUBSYSTEMS])[1:] if h not in have and not str(f).endswith(h)]
        if not missing or not apply:
            continue
        last = list(re.finditer(r'^#include [^\n]*$', text, re.M))
        if not last:
            continue
        at = last[-1].end()
        f.write_text(text[:at] + "".join(f'\n#include "{h}"' for h in missing) + text[at:])
    if apply:
        # The node tweens need the engine object and the tween manager only.
        text = NODE_TWEENS.read_text()
        NODE_TWEENS.write_text(text.replace(ENGINE, f'#include "{CORE}"', 1))


if __name__ == "__main__":
    main(sys.argv[1:])
