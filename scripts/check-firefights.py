#!/usr/bin/env python3
"""Plays every layout with the bot and checks that each is won in a real firefight.

For each layout I in 0..28, on a fresh data directory:

    coinroad --headless --autoplay --level I --frames 20000 --trace T

must exit 0, the first level it plays (layout I, which --level stores) must be won before
any loss, and the trace must hold runner shots, enemy shots, enemy hits on the runner and at
least one enemy killed by bullets. Prints one line per layout and exits 1 if any fails.

    scripts/check-firefights.py [path/to/coinroad] [--jobs N] [--levels 0,5,28]

Too slow for CI on two cores (29 runs of 20000 frames), so it is run by hand.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(HERE, "..", "build", "release", "coinroad")


def read_trace(trace_path):
    """The combat events of the whole trace, counted; and whether the first level's end was a
    win."""
    counts = collections.Counter()
    first_end = None
    with open(trace_path) as f:
        for line in f:
            e = json.loads(line)
            kind = e["event"]
            if kind == "screen" and e["name"] in ("won", "lost") and first_end is None:
                first_end = e["name"]
            if kind == "shot":
                counts["shot " + e["by"]] += 1
            elif kind == "hit":
                counts["hit %s %s" % (e["by"], e["tag"])] += 1
            elif kind == "death":
                counts["death %s %s" % (e["who"], e["cause"])] += 1
    return counts, first_end == "won"


def check(game, level):
    with tempfile.TemporaryDirectory() as data:
        trace = os.path.join(data, "trace.jsonl")
        run = subprocess.run(
            [game, "--headless", "--autoplay", "--level", str(level), "--frames", "20000",
             "--trace", trace, "--data-dir", os.path.join(data, "save")],
            capture_output=True, text=True, check=False)
        if run.returncode != 0:
            return False, "exit %d: %s" % (run.returncode, run.stderr.strip()[-300:])
        summary = json.loads(run.stdout)
        counts, won = read_trace(trace)
    wanted = {
        "runner shots": counts["shot runner"],
        "enemy shots": counts["shot enemy"],
        "hits on the runner": counts["hit enemy Player"],
        "enemies killed by bullets": counts["death enemy bullets"],
    }
    missing = [name for name, n in wanted.items() if n == 0]
    if not won:
        missing.insert(0, "a win of the first level")
    if summary["wins"] < 1:
        missing.insert(0, "a win in the summary")
    figures = ", ".join("%s %d" % (name, n) for name, n in wanted.items())
    figures += "; whole run: wins %d, losses %d, objects %d" % (
        summary["wins"], summary["losses"], summary["objects"])
    if missing:
        return False, "missing " + ", ".join(missing) + " (" + figures + ")"
    return True, figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("game", nargs="?", default=GAME)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--levels", default=",".join(str(i) for i in range(29)))
    args = parser.parse_args()
    levels = [int(x) for x in args.levels.split(",") if x]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda i: (i, check(args.game, i)), levels)
        for level, (ok, text) in results:
            print("layout %2d: %s  %s" % (level, "ok  " if ok else "FAIL", text), flush=True)
            failed += 0 if ok else 1
    print("%d of %d layouts hold" % (len(levels) - failed, len(levels)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
