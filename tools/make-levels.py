#!/usr/bin/env python3
"""Writes the 29 road-section layouts in data/levels/.

The layouts are designed here as a table of intents (length, how winding, how hilly, how
many of each hazard) and laid out by this script with a fixed seed per level, so a designer
tunes a level by editing its row and running the script again. The output is committed; the
game reads only the JSON.

Roads head along +z with corners of at most 50 degrees either way: the run camera keeps a
fixed offset in world axes and steering reads world x, so a road that turned sideways or back
would show the runner from the side.
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "levels")

# name, length, corners, max turn (deg), hills, cash lines, doors, npcs, trash, ammo, medkits
LEVELS = [
    ("First steps", 110, 1, 20, 0, 5, 1, 0, 0, 1, 0),
    ("Easy street", 125, 2, 25, 0, 6, 1, 1, 0, 1, 0),
    ("The bend", 140, 2, 35, 0, 6, 2, 1, 1, 1, 1),
    ("Window shopping", 150, 3, 30, 0, 7, 2, 2, 1, 1, 1),
    ("Rolling hills", 160, 2, 25, 2, 7, 2, 2, 1, 2, 1),
    ("Zigzag", 170, 4, 40, 0, 7, 2, 2, 2, 2, 1),
    ("Market day", 180, 3, 35, 1, 8, 3, 3, 2, 2, 1),
    ("Uphill", 190, 2, 30, 3, 8, 3, 2, 2, 2, 1),
    ("Crossing", 200, 4, 45, 1, 8, 3, 3, 2, 2, 2),
    ("Rush hour", 210, 3, 35, 1, 9, 3, 4, 3, 2, 2),
    ("Serpent", 220, 6, 45, 0, 9, 3, 3, 3, 2, 2),
    ("High road", 230, 3, 30, 4, 9, 3, 3, 3, 3, 2),
    ("Night shift", 240, 4, 40, 2, 10, 4, 4, 3, 3, 2),
    ("Long haul", 250, 3, 30, 2, 10, 4, 3, 4, 3, 2),
    ("Switchbacks", 260, 7, 50, 1, 10, 4, 4, 4, 3, 2),
    ("Toll road", 270, 4, 35, 2, 11, 4, 4, 4, 3, 3),
    ("Boulevard", 280, 3, 25, 1, 11, 5, 5, 4, 3, 3),
    ("Ridge", 290, 5, 40, 4, 11, 4, 4, 5, 4, 3),
    ("Gauntlet", 300, 5, 40, 2, 12, 5, 5, 5, 4, 3),
    ("Old town", 310, 6, 45, 2, 12, 5, 5, 5, 4, 3),
    ("Riverside", 320, 4, 35, 1, 12, 5, 6, 6, 4, 3),
    ("Peaks", 330, 5, 40, 5, 13, 5, 5, 6, 4, 3),
    ("Slalom", 340, 8, 50, 1, 13, 6, 6, 6, 5, 3),
    ("Marathon", 350, 5, 35, 3, 13, 6, 6, 7, 5, 4),
    ("Downtown", 360, 6, 45, 2, 14, 6, 7, 7, 5, 4),
    ("Storm", 370, 7, 45, 4, 14, 6, 7, 8, 5, 4),
    ("The maze", 380, 9, 50, 2, 14, 7, 7, 8, 5, 4),
    ("Summit", 390, 6, 40, 6, 15, 7, 8, 9, 6, 4),
    ("Grand finale", 400, 8, 50, 4, 15, 7, 8, 10, 6, 4),
]

LANES = (-1.5, 0.0, 1.5)


def control_points(rng, length, corners, max_turn, hills):
    """A straight start, then one edge per corner, turning left and right in turn."""
    first = rng.uniform(22, 30)
    rest = length - first
    edges = corners + 1
    weights = [rng.uniform(0.8, 1.2) for _ in range(edges)]
    scale = rest / sum(weights)
    points = [(0.0, 0.0, 0.0), (0.0, 0.0, first)]
    heading = 0.0
    side = rng.choice((-1, 1))
    hill_edges = set(rng.sample(range(1, edges), min(hills, edges - 1))) if edges > 1 else set()
    x, y, z = 0.0, 0.0, first
    for e in range(edges):
        if e > 0 or corners == 0:
            turn = rng.uniform(0.45, 1.0) * max_turn * side
            side = -side
            # Turn back toward +z when the road would drift too far off it.
            heading = max(-max_turn, min(max_turn, heading + turn)) if abs(heading + turn) <= max_turn else heading - turn
        else:
            heading = rng.uniform(0.4, 1.0) * max_turn * side
            side = -side
        run = weights[e] * scale
        climb = 0.0
        if e in hill_edges:
            climb = rng.choice((-1, 1)) * rng.uniform(1.5, 3.5)
            if y + climb < -4 or y + climb > 8:
                climb = -climb
        rad = math.radians(heading)
        x += math.sin(rad) * run
        z += math.cos(rad) * run
        y += climb
        points.append((x, y, z))
    return points


def polyline_length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def r2(v):
    return round(v, 2)


def elements(rng, road_len, cash, doors, npcs, trash, ammo, medkits):
    """Spreads the level's objects over the road in slots, keeping clear of the start."""
    start, end = 18.0, road_len - 16.0
    kinds = (["cash"] * cash + ["doors"] * doors + ["npc"] * npcs + ["trash"] * trash +
             ["ammo"] * ammo + ["medkit"] * medkits)
    rng.shuffle(kinds)
    # A trash pile never opens the level: the player first learns to steer and collect.
    if kinds and kinds[0] == "trash":
        swap = next((i for i, k in enumerate(kinds) if k != "trash"), 0)
        kinds[0], kinds[swap] = kinds[swap], kinds[0]
    slot = (end - start) / max(len(kinds), 1)
    out = []
    for i, kind in enumerate(kinds):
        at = start + slot * (i + 0.5) + rng.uniform(-0.2, 0.2) * slot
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
    out.append({"kind": "finish", "position": r2(road_len - 8.0)})
    return out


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
    os.makedirs(OUT, exist_ok=True)
    for index, row in enumerate(LEVELS):
        name, length, corners, max_turn, hills, cash, doors, npcs, trash, ammo, medkits = row
        rng = random.Random(1000 + index)
        points = control_points(rng, length, corners, max_turn, hills)
        # Corners cut a little off the polyline; keep the objects well inside the road.
        road_len = polyline_length(points) * 0.95
        layout = {
            "name": name,
            "points": [[r2(c) for c in p] for p in points],
            "turnCurvePercent": 0.2,
            "thickness": 5,
            "speed": 10,
            "elements": elements(rng, road_len, cash, doors, npcs, trash, ammo, medkits),
        }
        path = os.path.join(OUT, "level-%02d.json" % index)
        with open(path, "w") as f:
            f.write(to_json(layout))


if __name__ == "__main__":
    main()
