#!/usr/bin/env python3
"""Makes the shipped levels: assets/LevelDataDefault/<n>.json (new format) and the level
list assets/Config/Level.json.

Each level is a stack of symmetric layers built from a few shapes on a half-tile grid
(file units: a tile is 100 across). Upper layers sit half a tile off the ones below, so
each upper tile covers two or four tiles. Every level is checked before it is written:
a tile count that is a multiple of 3, no empty layer, every tile inside the board area
(centres within 350 units of the middle: eight tiles across and down), and mirror symmetry.

Usage: scripts/gen_levels.py [assets-dir]   (default: the assets/ beside this script)
"""
import json
import os
import sys

HALF_AREA = 350  # largest |x| or |y| of a tile centre, file units


def rect(cols, rows, dx=0, dy=0):
    """A cols x rows block centred on (dx, dy)."""
    return [((i - (cols - 1) / 2) * 100 + dx, (j - (rows - 1) / 2) * 100 + dy)
            for j in range(rows) for i in range(cols)]


def frame(cols, rows, dx=0, dy=0):
    """The border of a cols x rows block."""
    return [(x, y) for (x, y) in rect(cols, rows, dx, dy)
            if abs(abs(x - dx) - (cols - 1) * 50) < 1 or abs(abs(y - dy) - (rows - 1) * 50) < 1]


def diamond(radius, dy=0):
    """Tiles with |i| + |j| <= radius around the centre."""
    return [(i * 100, j * 100 + dy) for j in range(-radius, radius + 1)
            for i in range(-radius, radius + 1) if abs(i) + abs(j) <= radius]


def cross(arm, dy=0):
    """A plus sign with arms of `arm` tiles."""
    pts = [(0, dy)] + [(s * k * 100, dy) for k in range(1, arm + 1) for s in (-1, 1)]
    pts += [(0, s * k * 100 + dy) for k in range(1, arm + 1) for s in (-1, 1)]
    return pts


def columns(xs, rows, dy=0):
    """Vertical columns at the given x centres."""
    return [(x, (j - (rows - 1) / 2) * 100 + dy) for x in xs for j in range(rows)]


def without(points, removed):
    gone = {(round(x), round(y)) for (x, y) in removed}
    return [(x, y) for (x, y) in points if (round(x), round(y)) not in gone]


def union(*parts):
    seen, out = set(), []
    for part in parts:
        for (x, y) in part:
            key = (round(x), round(y))
            if key not in seen:
                seen.add(key)
                out.append((x, y))
    return out


TOP3 = [(-100, 0), (0, 0), (100, 0)]
PAIR = [(-50, 0), (50, 0)]
RING4 = [(-100, 0), (100, 0), (0, -100), (0, 100)]

# level -> (difficulty: distinct pictures, [layer shapes, bottom first])
LEVELS = {
    1: (3, [rect(3, 2), rect(3, 1)]),                                        # 9
    2: (3, [rect(4, 2), rect(4, 1)]),                                        # 12
    3: (4, [rect(4, 3), rect(3, 2)]),                                        # 18
    4: (4, [diamond(2), rect(2, 2), RING4]),                                 # 21
    5: (5, [rect(4, 4), rect(3, 2), PAIR]),                                  # 24
    6: (5, [rect(5, 4), rect(4, 2), [(-100, 0), (100, 0)]]),                 # 30
    7: (6, [rect(5, 4), rect(4, 3), [(0, 0)]]),                              # 33
    8: (7, [diamond(3), rect(2, 2), RING4, [(0, 0)] + PAIR]),                # 36
    9: (7, [rect(6, 4), rect(5, 3), TOP3]),                                  # 42
    10: (8, [rect(6, 5), frame(5, 4), [(0, 0)]]),                            # 45
    11: (8, [rect(7, 5), rect(4, 3), rect(2, 2)]),                           # 51
    12: (9, [rect(6, 6), frame(5, 5), rect(2, 1)]),                          # 54
    13: (9, [rect(7, 5), frame(6, 4), rect(3, 2), TOP3]),                    # 60
    14: (10, [rect(7, 6), frame(6, 5), rect(3, 2)]),                          # 66
    15: (10, [rect(7, 6), frame(6, 5), rect(4, 3)]),                          # 72
    16: (11, [rect(7, 7), frame(6, 6), rect(3, 3)]),                          # 78
    17: (11, [rect(8, 6), frame(7, 5), rect(4, 3), rect(2, 2)]),              # 84
    18: (10, [rect(7, 7), frame(6, 6), rect(5, 5)[:0] + frame(5, 5), PAIR, TOP3]),  # 90
    19: (12, [rect(8, 7), frame(7, 6), frame(6, 5)[:0] + rect(4, 3), rect(3, 2), [(0, 0)] + PAIR]),  # 99
    20: (10, [rect(8, 7), frame(7, 6), frame(6, 5), rect(3, 2), TOP3]),      # 105
}


def check(n, layers):
    """The rules every shipped level obeys; raises with the level number when one breaks."""
    total = sum(len(layer) for layer in layers)
    if total % 3:
        raise SystemExit(f"level {n}: {total} tiles, not a multiple of 3")
    for i, layer in enumerate(layers):
        if not layer:
            raise SystemExit(f"level {n}: layer {i} is empty")
        keys = {(round(x), round(y)) for (x, y) in layer}
        if len(keys) != len(layer):
            raise SystemExit(f"level {n}: layer {i} has two tiles in one place")
        if keys != {(-x, y) for (x, y) in keys}:
            raise SystemExit(f"level {n}: layer {i} is not symmetric")
        for (x, y) in layer:
            if abs(x) > HALF_AREA or abs(y) > HALF_AREA:
                raise SystemExit(f"level {n}: layer {i} tile ({x}, {y}) is outside the board area")


def num(v):
    return int(v) if float(v).is_integer() else float(v)


def board_data(layers):
    return {"BoardLayers": [
        {"LayerPosition": {"x": 0, "y": 0, "z": i},
         "CellPositions": [{"x": num(x), "y": num(y), "z": 0} for (x, y) in layer]}
        for i, layer in enumerate(layers)]}


def level_row(n, difficulty):
    return {"ID": n, "MapID": n, "LevelID": n, "Map": n, "Difficulty": difficulty, "BaseGold": 0,
            "StarGold1": 0, "StarGold2": 0, "StarGold3": 0, "Condition": 0}


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    default_dir = os.path.join(assets, "LevelDataDefault")
    config_dir = os.path.join(assets, "Config")
    os.makedirs(default_dir, exist_ok=True)
    os.makedirs(config_dir, exist_ok=True)
    rows = []
    for n, (difficulty, layers) in sorted(LEVELS.items()):
        check(n, layers)
        with open(os.path.join(default_dir, f"{n}.json"), "w") as f:
            json.dump(board_data(layers), f, indent=1)
            f.write("\n")
        rows.append(level_row(n, difficulty))
        print(f"level {n:2}: {sum(len(l) for l in layers):3} tiles in {len(layers)} layers, "
              f"{difficulty} pictures")
    with open(os.path.join(config_dir, "Level.json"), "w") as f:
        json.dump(rows, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
