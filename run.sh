#!/usr/bin/env bash
# Installs what is missing, builds Vexar and starts it beside a virtual receiver that is
# already listed as a COM port. --no-virtual starts Vexar alone, for a real radio.
# Without a display the window runs on a virtual X display; a screenshot shows it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

virtual=1
for arg in "$@"; do
    case "$arg" in
        --no-virtual) virtual=0 ;;
        -h|--help) echo "usage: ./run.sh [--no-virtual]"; exit 0 ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

ensure_packages
configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXAR_BUILD_TESTS=OFF
cmake --build build --target vexar virtual-r7000

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

if [ "$virtual" = 1 ]; then
    fifo=$(mktemp -u /tmp/vexar-radio.XXXXXX)
    mkfifo "$fifo"
    log=build/virtual-r7000.log
    # The receiver's front panel stays open on a descriptor of ours, so it lives as long as we do.
    exec 3<> "$fifo"
    build/tools/virtual-r7000/virtual-r7000 --register <&3 >"$fifo.out" 2>"$log" &
    pids+=($!)
    for _ in $(seq 50); do [ "$(wc -l <"$fifo.out")" -ge 2 ] && break; sleep 0.1; done
    device=$(sed -n 1p "$fifo.out")
    port=$(sed -n 2p "$fifo.out")
    rm -f "$fifo" "$fifo.out"
    [ -n "$port" ] || { echo "The virtual receiver did not start; see $log" >&2; exit 1; }
    echo "Virtual receiver on $device: choose $port in the Port list, then switch on."
    echo "Its frames are logged in $log."
fi

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/vexar-runtime.XXXXXX)
    export XDG_RUNTIME_DIR
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    display=:$(( 90 + RANDOM % 9 ))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    sleep 1
    build/app/vexar &
    app=$!
    pids+=($app)
    sleep 3
    mkdir -p screenshots
    shot=screenshots/vexar-$(date +%Y%m%d-%H%M%S).png
    import -window root "$shot"
    echo "No display here: Vexar runs on the virtual X display $DISPLAY."
    echo "Screenshot of the window: $PWD/$shot"
    echo "Press Ctrl-C to stop."
    wait "$app"
else
    build/app/vexar
fi
