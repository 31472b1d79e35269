#!/bin/sh
# Instructions per frame of the render benchmark's run scene, counted by callgrind with the
# rasteriser on the calling thread: the same count on an idle or a busy machine, for comparing
# renderer changes where wall-clock times are too noisy. Needs valgrind and xvfb-run and a
# release build (make build). Usage: scripts/render-instructions.sh [LAYOUT]  (default 0), or
# with a benchmark's name in place of the layout (Firefight/28/: the first firefight of layout 28).
set -eu
layout="${1:-0}"
case "$layout" in
    *[!0-9]*) filter="$layout" label="$layout" ;;
    *) filter="RunScene/$layout/" label="layout $layout" ;;
esac
bench="${BENCH:-build/release/bench/bench_render}"
count() {
    COINROAD_COUNTED_FRAMES="$1" LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1280x1400x24" \
        valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=*CountedFrames*" \
        --callgrind-out-file=/dev/null "$bench" --benchmark_filter="$filter" \
        --benchmark_min_time=0.001 2>&1 | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' | sort -n | tail -1
}
few=$(count 2)
more=$(count 6)
echo "$label: $(( (more - few) / 4 / 1000000 )) million instructions per frame"
