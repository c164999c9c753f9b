#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Vexar and starts it beside a virtual receiver that is
# already listed as a COM port. --no-virtual starts Vexar alone, for a real radio.
# This terminal is the virtual receiver's front panel; build/virtual-r7000.in, a named pipe,
# takes the same commands from scripts. Without a display the window runs on a virtual X
# display; a screenshot shows it. VERBOSE=1 shows the whole build.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

virtual=1
for arg in "$@"; do
    case "$arg" in
        --no-virtual) virtual=0 ;;
        -h|--help) echo "usage: [VERBOSE=1] ./run.sh [--no-virtual]"; exit 0 ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

ensure_packages

build() {
    configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXAR_BUILD_TESTS=OFF
    cmake --build build --target vexar virtual-r7000 vexar_manual
}
# Ninja's "[n/N]" lines, shown in a terminal as one line that counts up; the rest is in the log.
show_progress() {
    local line shown=0
    while IFS= read -r line; do
        if [ -t 1 ] && [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            printf '\rBuilding: step %s of %s' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
            shown=1
        fi
    done
    if [ "$shown" = 1 ]; then printf '\r\033[K'; fi
}

mkdir -p build
if [ "${VERBOSE:-0}" != 0 ]; then
    build
else
    echo "Building Vexar (log: build/build.log; VERBOSE=1 shows it here)..."
    if ! build 2>&1 | tee build/build.log | show_progress; then
        tail -n 30 build/build.log >&2
        echo "The build failed; the whole log is build/build.log." >&2
        exit 1
    fi
    echo "Built."
fi

pids=()
panel=build/virtual-r7000.in
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ "$virtual" = 1 ] && rm -f "$panel"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ "$virtual" = 1 ]; then
    out=build/virtual-r7000.out
    log=build/virtual-r7000.log
    rm -f "$panel"
    mkfifo "$panel"
    # Held open for reading and writing here: the receiver never reads the end of its input while
    # we run, however many scripts write to the pipe and go.
    exec 3<>"$panel"
    build/tools/virtual-r7000/virtual-r7000 --register <&3 >"$out" 2>"$log" &
    pids+=($!)
    for _ in $(seq 100); do [ "$(wc -l <"$out")" -ge 2 ] && break; sleep 0.1; done
    device=$(sed -n 1p "$out")
    port=$(sed -n 2p "$out")
    [ -n "$port" ] || { echo "The virtual receiver did not start; see $log" >&2; exit 1; }
    # What the front panel answers (help, a mistyped command) appears here.
    tail -n +3 -f "$out" &
    pids+=($!)
    echo "Virtual receiver on $device: choose $port in the Port list, then switch on."
    echo "This terminal is the receiver's front panel: type tune 145500000, mode FMN, help."
    echo "Scripts send the same commands to the named pipe $PWD/$panel."
    echo "Its frames are logged in $log."
fi

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/vexar-runtime.XXXXXX)
    export XDG_RUNTIME_DIR
fi

# The window's own X window, once it is mapped.
vexar_window() {
    xwininfo -root -tree 2>/dev/null | awk '/"   Vexar": / { print $1; exit }'
}

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    headless=1
    display=:$(( 90 + RANDOM % 9 ))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    sleep 1
fi

build/app/vexar &
app=$!
pids+=($app)

if [ "$headless" = 1 ]; then
    window=
    for _ in $(seq 100); do window=$(vexar_window); [ -n "$window" ] && break; sleep 0.2; done
    sleep 1 # its first paint
    mkdir -p screenshots
    shot=screenshots/vexar-$(date +%Y%m%d-%H%M%S).png
    import -window "${window:-root}" "$shot"
    echo "No display here: Vexar runs on the virtual X display $DISPLAY."
    echo "Screenshot of the window: $PWD/$shot"
    echo "Press Ctrl-C to stop."
fi

if [ "$virtual" = 1 ]; then
    # Lines typed here go to the front panel for as long as Vexar runs.
    while kill -0 "$app" 2>/dev/null; do
        if IFS= read -r -t 1 line; then
            printf '%s\n' "$line" >&3
        elif [ $? -le 128 ]; then
            break # the end of this terminal's input; a time-out is above 128
        fi
    done
fi
wait "$app"
