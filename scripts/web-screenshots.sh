#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Saves pictures of the browser remote's page on a desktop and a phone into docs/screenshots/
# (vexar-web-desktop.png, vexar-web-phone.png), taken in headless Chromium.
# VEXAR_BUILD_DIR=build-test takes a build folder already configured instead of build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

dir=${VEXAR_BUILD_DIR:-build}
[ -n "${VEXAR_BUILD_DIR:-}" ] || configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" --target vexar virtual-r7000
ASAN_OPTIONS=detect_leaks=0 PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/browser/web_screenshots.py \
    --vexar "$dir/app/vexar" --virtual "$dir/tools/virtual-r7000/virtual-r7000" --into "$PWD/docs/screenshots"
echo "Saved docs/screenshots/vexar-web-desktop.png and vexar-web-phone.png"
