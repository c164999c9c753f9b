#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each in turn, starting from its seed corpus in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [seconds per target, default 120] [target...]
#   FUZZ_MAX_LEN=4096 scripts/fuzz.sh 3600 hive_text
#
# Targets: packet_stream civ_frame hive_text version_block rigctl_line web_message (all when none is named).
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
[ ${#targets[@]} -gt 0 ] || targets=(packet_stream civ_frame hive_text version_block rigctl_line web_message)

# The longest input each target is given: as long as its format needs, since the rate falls with
# the length. A script of twenty-odd steps already covers every way the reply matchers meet (the
# frames of this protocol are a dozen bytes long); a kilobyte of hive holds dozens of keys and
# values, or one key some 500 levels deep (the reader's limits themselves are unit-tested); the
# network server reads lines of at most 1024 bytes; the web remote's reader refuses a message over
# 512 bytes unread, so 1024 covers both sides of the limit. FUZZ_MAX_LEN overrides it for every target,
# for a long run at full length.
max_len() {
    if [ -n "${FUZZ_MAX_LEN:-}" ]; then
        echo "$FUZZ_MAX_LEN"
        return
    fi
    case $1 in
    packet_stream) echo 256 ;;
    hive_text | rigctl_line | web_message) echo 1024 ;;
    *) echo 4096 ;;
    esac
}

# AddressSanitizer keeps freed memory aside for a while (its quarantine) to catch a later use of it.
# One input allocates well under a megabyte here, so 16 MB still covers each input whole; the
# default 256 MB keeps touching fresh pages, which on a virtual machine costs half of every run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}

ensure_packages clang libclang-rt-dev
[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXAR_FUZZ=ON -DVEXAR_BUILD_TESTS=OFF
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

failed=()
for target in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$target
    crashes=build-fuzz/crashes/$target
    mkdir -p "$corpus" "$crashes"
    seeds=("fuzz/corpus/$target")
    [ -d "fuzz/regressions/$target" ] && seeds+=("fuzz/regressions/$target")
    echo "== $target: ${seconds} s, inputs up to $(max_len "$target") bytes"
    # Every folder is read; new inputs go to the first, so the committed ones stay as they are.
    if ! build-fuzz/fuzz/fuzz_$target "$corpus" "${seeds[@]}" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")" \
            -artifact_prefix="$crashes/" -print_final_stats=1; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Broken: ${failed[*]}; the inputs are in build-fuzz/crashes/" >&2
    exit 1
fi
echo "No failures."
