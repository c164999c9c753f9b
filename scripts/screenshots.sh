#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves pictures of the receiver window connected to the virtual receiver (large and small views),
# of the CI-V monitor, the About box and a message box, as a window manager (openbox) frames them
# on a virtual X display: at the single scale, at twice the scale and in a dark palette, into
# docs/screenshots/ (vexar-large.png, vexar-large-2x.png, vexar-large-dark.png, ...).
# VEXAR_BUILD_DIR=build-test takes a build folder already configured instead of build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

ensure_packages openbox
dir=${VEXAR_BUILD_DIR:-build}
[ -n "${VEXAR_BUILD_DIR:-}" ] || configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" --target tst_Screenshots

scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The server picks a free display itself and names it on the pipe it is given.
Xvfb -displayfd 5 -screen 0 2400x1800x24 -nolisten tcp 5>"$scratch/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

shoot() { # suffix, then variables for the run
    local suffix=$1
    shift
    rm -rf "$scratch/config" "$scratch/runtime"
    mkdir -p "$scratch/config"
    mkdir -m 700 "$scratch/runtime"
    # A sanitized build's leak check would count the X platform's own buffers.
    env QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
        ASAN_OPTIONS=detect_leaks=0 VEXAR_SCREENSHOT_DIR="$PWD/docs/screenshots" \
        VEXAR_SCREENSHOT_SUFFIX="$suffix" "$@" "$dir/tests/window/tst_Screenshots"
}
shoot ""
shoot -2x QT_SCALE_FACTOR=2
shoot -dark VEXAR_SCREENSHOT_PALETTE=dark
echo "Saved in docs/screenshots/:"
ls docs/screenshots
