#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS seconds
# (60 by default) on a copy of the seed corpus:
#   table_fuzzer  any bytes as a type table file, through both loads and back
#                 through the writer;
#   edit_fuzzer   a loaded table under a run of edits, against a plain model.
# Exits non-zero when an input breaks a check; that input is kept as
# build-fuzz/findings/<target>-crash-* (or -leak-*, -timeout-*) and replays with
#   build-fuzz/fuzz/<target> build-fuzz/findings/<target>-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVT_FUZZ=ON -DVT_BUILD_UI=OFF -DVT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target table_fuzzer edit_fuzzer --parallel "$(nproc)"

# A fuzzer adds what it learns to its corpus folder; the seeds in the tree
# stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build_dir/findings"
mkdir -p "$findings"

for target in table_fuzzer edit_fuzzer; do
    mkdir "$work/$target"
    cp fuzz/corpus/* "$work/$target/"
    log="$build_dir/$target.log"
    echo "Fuzzing with $target for ${seconds} s (log: $log)"
    if "$build_dir/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
        -dict=fuzz/table.dict -print_final_stats=1 -artifact_prefix="$findings/$target-" \
        "$work/$target" >"$log" 2>&1; then
        grep -E '^(Done|stat::peak_rss_mb)' "$log" || true
    else
        tail -n 60 "$log"
        echo "fuzz: $target FAILED, the input is in $findings" >&2
        exit 1
    fi
done
echo "fuzz: 2 passed, 0 failed"
