#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the scalable icon to the PNG sizes that desktops and software centres ask for.
# The PNGs are kept in the repository, so building the package needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
source ../../scripts/setup.sh
ensure_packages librsvg2-bin
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" org.vexar.Vexar.svg -o "org.vexar.Vexar-$size.png"
done
