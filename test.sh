#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

ensure_packages
configure_build build-test -DCMAKE_BUILD_TYPE=Debug -DVEXAR_SANITIZE=ON -DVEXAR_WERROR=ON
cmake --build build-test
ctest --test-dir build-test --output-on-failure --parallel 2 "$@"
