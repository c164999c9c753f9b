#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves pictures of the receiver window, connected to the virtual receiver, in its large and
# small views and with its bookmarks and listening log, rendered on a virtual X display:
# docs/screenshots/vexar-large.png, vexar-small.png, vexar-bookmarks.png, vexar-listening-log.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

ensure_packages
configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tst_Screenshots

display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

scratch=$(mktemp -d)
mkdir -m 700 "$scratch/runtime"
DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    VEXAR_SCREENSHOT_DIR="$PWD/docs/screenshots" build/tests/window/tst_Screenshots
rm -rf "$scratch"
echo "Saved: docs/screenshots/vexar-large.png vexar-small.png vexar-bookmarks.png vexar-listening-log.png"
