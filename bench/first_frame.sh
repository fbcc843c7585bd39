#!/usr/bin/env bash
# The start and a lone Esc, beside a trivial ncurses program, without the whole comparison:
# builds hello_report (Release, in build-bench or BUILD_DIR) and runs it. On a pseudo-terminal of
# 80 by 25 each program is started several times: its first frame on a terminal that answers
# nothing and on one that answers DA1 (the time from the start of the run to its window's title
# shown), a lone Esc's answer with ESCDELAY=25, and its peak memory; the medians, and whether
# Panelite's first frames come within 5 ms and its Esc within ESCDELAY + 5 ms
# (bench/compare/hello_report.cpp says how each is measured).
#
#   bench/first_frame.sh                 seven runs of each program
#   bench/first_frame.sh --runs 21       more
#   bench/first_frame.sh --escdelay 10   another ESCDELAY
# Needs ncursesw (libncurses-dev; PANELITE_SETUP_BENCH=1 scripts/setup installs it). Exit
# status: 0 when every figure is reached, 1 when one is missed, 2 when something could not be
# measured.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-bench}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DPANELITE_BENCH=ON -DPANELITE_TESTS=OFF |
  { grep "bench/compare" >&2 || true; }
cmake --build "$dir" -j "$jobs" --target hello_report >/dev/null
report="$dir/bench/compare/hello_report"
if [ ! -x "$report" ]; then
  echo "first_frame: hello_report was not built (see the cmake message above)" >&2
  exit 2
fi
exec "$report" "$@"
