#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# twm frames the window in the tests of its size and place on a virtual display; the browser
# remote's tests drive a real browser.
ensure_packages twm "${VEXAR_TEST_PACKAGES[@]}"
# The benchmarks are built too, so that they keep compiling; scripts/bench.sh runs them.
configure_build build-test -DCMAKE_BUILD_TYPE=Debug -DVEXAR_SANITIZE=ON -DVEXAR_WERROR=ON -DVEXAR_BUILD_BENCH=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure --parallel 2 "$@"
