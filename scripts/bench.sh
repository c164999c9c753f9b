#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures Vexar against the virtual receiver and writes the table to bench/results.md:
# tuning round trips at 9600 and 1200 baud next to the serial line's floor, the same exchange by
# rigctl on the same receiver (where libhamlib-utils is installed), the CPU time of a failed
# search and of connected idle seconds, the program's start-up time and peak memory, the
# network server's reads against rigctld's and under sixteen polling clients, PageUp against one
# step, the monitor and the listening log under a broadcast flood, and the 99 memory channels read
# and written at 1200 baud (by rigctl too); then the browser remote (web-bench, printed).
# Takes about twenty minutes, most of it the memory channels at 1200 baud.
#
#   scripts/bench.sh [--runs N] [--idle-seconds S]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

ensure_packages
# An optimised build of its own; the benchmarks need the tests' helpers configured, not built.
if ! grep -qs 'VEXAR_BUILD_BENCH:BOOL=ON' build-bench/CMakeCache.txt; then
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXAR_BUILD_TESTS=ON \
        -DVEXAR_BUILD_BENCH=ON
fi
cmake --build build-bench --target vexar-bench vexar-server-bench

bench=(build-bench/bench/vexar-bench --output bench/results.md "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # Without a display the windows are shown on a virtual X display, as run.sh does.
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "${bench[@]}"
else
    "${bench[@]}"
fi
# The network server against rigctld, appended to the same table.
build-bench/bench/vexar-server-bench --output bench/results.md
# The browser remote in headless Chromium; its table is printed for bench/results.md.
ensure_packages "${VEXAR_TEST_PACKAGES[@]}"
cmake --build build-bench --target vexar virtual-r7000
/usr/bin/python3 bench/web_bench.py --vexar build-bench/app/vexar \
    --virtual build-bench/tools/virtual-r7000/virtual-r7000
echo "Written to bench/results.md"
