#!/usr/bin/env python3
"""Writes the 29 road-section layouts in data/levels/.

The layouts are designed here as a table of intents (length, how many corners, how hilly, how
many of each hazard) and laid out by this script with a fixed seed per level, so a designer
tunes a level by editing its row and running the script again. The output is committed; the
game reads only the JSON.

Every straight runs along +z, +x or -x, and every corner turns by 90 degrees, never back toward
-z: the runner's bullets fly only along those three headings, so a trash pile on a straight can
be shot from the whole approach. The road goes ahead, then aside, then ahead again, in a
staircase that cannot cross itself. A straight after a corner starts a hair off its edge, so
the game's own road code (coinroad_layout_tool, built with the game) nudges the far end of each
straight heading along +z until the straight keeps one x from end to end, and tells where the
straights lie along the road. Trash piles go on straights after corners, with room to aim.

    tools/make-levels.py [path/to/coinroad_layout_tool]   (default: build/release's)
"""
import json
import math
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "levels")
TOOL = os.path.join(HERE, "..", "build", "release", "coinroad_layout_tool")

# name, length, corners, hills, cash lines, doors, npcs, trash, ammo, medkits
LEVELS = [
    ("First steps", 110, 1, 0, 5, 1, 0, 1, 1, 0),
    ("Easy street", 125, 2, 0, 6, 1, 1, 1, 1, 0),
    ("The bend", 140, 2, 0, 6, 2, 1, 1, 1, 1),
    ("Window shopping", 150, 3, 0, 7, 2, 2, 1, 1, 1),
    ("Rolling hills", 160, 2, 2, 7, 2, 2, 1, 2, 1),
    ("Zigzag", 170, 4, 0, 7, 2, 2, 2, 2, 1),
    ("Market day", 180, 3, 1, 8, 3, 3, 2, 2, 1),
    ("Uphill", 190, 2, 3, 8, 3, 2, 2, 2, 1),
    ("Crossing", 200, 4, 1, 8, 3, 3, 2, 2, 2),
    ("Rush hour", 210, 3, 1, 9, 3, 4, 3, 2, 2),
    ("Serpent", 220, 5, 0, 9, 3, 3, 3, 2, 2),
    ("High road", 230, 3, 4, 9, 3, 3, 3, 3, 2),
    ("Night shift", 240, 4, 2, 10, 4, 4, 3, 3, 2),
    ("Long haul", 250, 3, 2, 10, 4, 3, 4, 3, 2),
    ("Switchbacks", 260, 6, 1, 10, 4, 4, 4, 3, 2),
    ("Toll road", 270, 4, 2, 11, 4, 4, 4, 3, 3),
    ("Boulevard", 280, 3, 1, 11, 5, 5, 4, 3, 3),
    ("Ridge", 290, 5, 4, 11, 4, 4, 5, 4, 3),
    ("Gauntlet", 300, 5, 2, 12, 5, 5, 5, 4, 3),
    ("Old town", 310, 6, 2, 12, 5, 5, 5, 4, 3),
    ("Riverside", 320, 4, 1, 12, 5, 6, 6, 4, 3),
    ("Peaks", 330, 5, 5, 13, 5, 5, 6, 4, 3),
    ("Slalom", 340, 7, 1, 13, 6, 6, 6, 5, 3),
    ("Marathon", 350, 5, 3, 13, 6, 6, 7, 5, 4),
    ("Downtown", 360, 6, 2, 14, 6, 7, 7, 5, 4),
    ("Storm", 370, 7, 4, 14, 6, 7, 8, 5, 4),
    ("The maze", 380, 8, 2, 14, 7, 7, 8, 5, 4),
    ("Summit", 390, 6, 6, 15, 7, 8, 9, 6, 4),
    ("Grand finale", 400, 8, 4, 15, 7, 8, 10, 6, 4),
]

LANES = (-1.5, 0.0, 1.5)
# Share of each edge, from its corner, that the corner's curve takes.
TURN_CURVE = 0.15
# Shortest edge after the first: its straight still gives a pile room to be aimed at.
MIN_EDGE = 30.0
# A pile stands this far into its straight at least (the runner fires from up to 20 units off,
# and only once it runs straight) and this far before the straight's end.
AIM_ROOM = 15.0
AFTER_ROOM = 3.0
PILE_GAP = 10.0


def control_points(rng, length, corners, hills):
    """A straight start along +z, then an edge per corner: aside (+x or -x), ahead, aside..."""
    first = rng.uniform(24, 30)
    edges = corners + 1
    weights = [rng.uniform(0.8, 1.2) for _ in range(edges - 1)]
    scale = (length - first) / max(sum(weights), 1e-9)
    runs = [first] + [max(MIN_EDGE, w * scale) for w in weights]
    hill_edges = set(rng.sample(range(1, edges), min(hills, edges - 1))) if edges > 1 else set()
    points = [(0.0, 0.0, 0.0)]
    x, y, z = 0.0, 0.0, 0.0
    for e, run in enumerate(runs):
        climb = 0.0
        if e in hill_edges:
            climb = rng.choice((-1, 1)) * rng.uniform(1.5, 3.5)
            if y + climb < -4 or y + climb > 8:
                climb = -climb
        if e % 2 == 0:
            z += run
        else:
            x += rng.choice((-1, 1)) * run
        y += climb
        points.append((r2(x), r2(y), r2(z)))
    return points


def r2(v):
    return round(v, 2)


def spread(rng, intervals, count, gap):
    """`count` positions spread evenly over the intervals laid end to end, each shaken a little
    inside its share, none nearer than `gap` to the one before on the same interval."""
    total = sum(b - a for a, b in intervals)
    if count == 0 or total <= 0:
        return []
    share = total / count
    out = []
    for i in range(count):
        at = share * (i + 0.5) + rng.uniform(-0.25, 0.25) * share
        for a, b in intervals:
            if at <= b - a:
                pos = a + at
                if out and a <= out[-1] <= b and pos - out[-1] < gap:
                    pos = min(b, out[-1] + gap)
                out.append(pos)
                break
            at -= b - a
    return out


def trash_spots(straights):
    """Where a pile can stand: on a straight after a corner, far enough in to be shot at from
    the straight and clear of the next corner. The first straight is where the player learns
    to steer, so it is used only when no other straight has room."""
    spots = [(s["from"] + AIM_ROOM, s["to"] - AFTER_ROOM) for s in straights[1:]]
    spots = [(a, b) for a, b in spots if b > a]
    if not spots:
        first = straights[0]
        spots = [(max(18.0, first["from"] + AIM_ROOM), first["to"] - AFTER_ROOM)]
    return spots


def free_of(span, piles, before=6.0, after=4.0):
    """The span without a window round each pile."""
    out = []
    a, b = span
    for p in sorted(piles):
        if p - before > a:
            out.append((a, min(b, p - before)))
        a = max(a, p + after)
    if b > a:
        out.append((a, b))
    return out


def elements(rng, straights, cash, doors, npcs, trash, ammo, medkits):
    """Piles on the straights where they can be shot at; the other objects spread over the rest
    of the road in slots, keeping clear of the start and the finish."""
    road_len = straights[-1]["to"]
    piles = spread(rng, trash_spots(straights), trash, 8.0)
    kinds = (["cash"] * cash + ["doors"] * doors + ["npc"] * npcs + ["ammo"] * ammo +
             ["medkit"] * medkits)
    rng.shuffle(kinds)
    spots = spread(rng, free_of((18.0, road_len - 16.0), piles), len(kinds), 0.0)
    out = []
    for kind, at in sorted(zip(kinds, spots), key=lambda p: p[1]) + [("trash", p) for p in piles]:
        if kind == "cash":
            lane = rng.choice(LANES)
            count = rng.randint(4, 6)
            children = [{"kind": "cash", "position": r2(2.0 * c), "offset": lane} for c in range(count)]
            out.append({"kind": "group", "position": r2(at), "children": children})
        elif kind == "doors":
            out.append({"kind": "doors", "position": r2(at)})
        elif kind in ("npc", "ammo", "medkit"):
            out.append({"kind": kind, "position": r2(at), "offset": rng.choice(LANES)})
        else:
            out.append({"kind": "trash", "position": r2(at), "offset": rng.choice((-1.0, 0.0, 1.0))})
    out.sort(key=lambda e: e["position"])
    out.append({"kind": "finish", "position": r2(road_len - 8.0)})
    return out


def lay_out(tool, points):
    """The points with every straight along +z lined up, and where the straights lie."""
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump({"points": points, "turnCurvePercent": TURN_CURVE}, f)
    try:
        result = subprocess.run([tool, f.name], capture_output=True, text=True, check=False)
    finally:
        os.unlink(f.name)
    if result.returncode != 0:
        sys.exit("coinroad_layout_tool failed: " + result.stderr.strip())
    return json.loads(result.stdout)


def to_json(layout):
    """One control point or element to a line, so a diff shows what a change moved."""
    lines = ["{"]
    lines.append('  "name": %s,' % json.dumps(layout["name"]))
    lines.append('  "points": [')
    pts = ["    " + json.dumps(p) for p in layout["points"]]
    lines.append(",\n".join(pts))
    lines.append("  ],")
    for key in ("turnCurvePercent", "thickness", "speed"):
        lines.append('  "%s": %s,' % (key, json.dumps(layout[key])))
    lines.append('  "elements": [')
    els = ["    " + json.dumps(e) for e in layout["elements"]]
    lines.append(",\n".join(els))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else TOOL
    if not os.access(tool, os.X_OK):
        sys.exit("no layout tool at %s: build the game first (cmake --build --preset release)" % tool)
    os.makedirs(OUT, exist_ok=True)
    for index, row in enumerate(LEVELS):
        name, length, corners, hills, cash, doors, npcs, trash, ammo, medkits = row
        rng = random.Random(1000 + index)
        road = lay_out(tool, control_points(rng, length, corners, hills))
        layout = {
            "name": name,
            "points": road["points"],
            "turnCurvePercent": TURN_CURVE,
            "thickness": 5,
            "speed": 10,
            "elements": elements(rng, road["straights"], cash, doors, npcs, trash, ammo, medkits),
        }
        path = os.path.join(OUT, "level-%02d.json" % index)
        with open(path, "w") as f:
            f.write(to_json(layout))


if __name__ == "__main__":
    main()
