#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each in turn, starting from its seed corpus in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [seconds per target, default 120] [target...]
#
# Targets: packet_stream civ_frame hive_text version_block rigctl_line (all when none is named).
# What a run adds to the corpus is kept in build-fuzz/corpus/<target>/ for the next run. An input
# that breaks a target is written to build-fuzz/crashes/<target>/ and the script ends with an
# error; once the fault is mended, copy the input into fuzz/regressions/<target>/, and ./test.sh
# replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

seconds=${1:-120}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(packet_stream civ_frame hive_text version_block rigctl_line)

ensure_packages clang libclang-rt-dev
[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXAR_FUZZ=ON -DVEXAR_BUILD_TESTS=OFF
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

failed=()
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    crashes=build-fuzz/crashes/$target
    mkdir -p "$corpus" "$crashes"
    echo "== $target: ${seconds} s"
    # Both folders are read; new inputs go to the first, so the committed seeds stay as they are.
    if ! build-fuzz/fuzz/fuzz_$target "$corpus" "fuzz/corpus/$target" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
            -artifact_prefix="$crashes/" -print_final_stats=1; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Broken: ${failed[*]}; the inputs are in build-fuzz/crashes/" >&2
    exit 1
fi
echo "No failures."
