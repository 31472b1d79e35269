#!/bin/sh
# Instructions per headless frame of an autoplayed run, counted by callgrind: a 20000-frame run
# less a 1-frame run, so start-up is left out and every level load after the first frame counts.
# The figure stays put on a busy machine where wall-clock times drift. Needs valgrind and a
# release build (make build). Usage: scripts/frame-instructions.sh [LAYOUT] [SEED]
# (defaults 28 and 3; a fixed seed keeps the run, and so the count, the same every time).
set -eu
layout="${1:-28}"
seed="${2:-3}"
exe="${EXE:-build/release/coinroad}"
count() {
    dir=$(mktemp -d)
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$exe" --headless --autoplay \
        --level "$layout" --seed "$seed" --frames "$1" --data-dir "$dir" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
    rm -rf "$dir"
}
one=$(count 1)
many=$(count 20000)
echo "layout $layout: $(( (many - one) / 19999 )) instructions per frame"
