#!/usr/bin/env bash
# Builds the fuzz target over the table readers and writer with clang and
# runs it for FUZZ_SECONDS seconds (60 by default) on a copy of the seed
# corpus. Exits non-zero when an input breaks a check; that input is kept as
# build-fuzz/findings/crash-* (or leak-*, timeout-*) and can be replayed with
#   build-fuzz/fuzz/table_fuzzer build-fuzz/findings/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVT_FUZZ=ON -DVT_BUILD_UI=OFF -DVT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target table_fuzzer --parallel "$(nproc)"

# The fuzzer adds what it learns to its first corpus folder; the seeds in the
# tree stay as they are.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp fuzz/corpus/* "$work/corpus/"
findings="$build_dir/findings"
mkdir -p "$findings"
log="$build_dir/fuzz.log"

echo "Fuzzing the table readers for ${seconds} s (log: $log)"
if "$build_dir/fuzz/table_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=30 \
    -dict=fuzz/table.dict -print_final_stats=1 -artifact_prefix="$findings/" "$work/corpus" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
    echo "fuzz: no finding"
else
    tail -n 60 "$log"
    echo "fuzz: FAILED, the input is in $findings" >&2
    exit 1
fi
