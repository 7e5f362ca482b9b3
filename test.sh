#!/usr/bin/env bash
# Installs what the build and the tests need, builds, and runs every test.
#   ./test.sh          build and ctest: unit, window and end-to-end tests
#   ./test.sh --full   the same, then every test again under AddressSanitizer
#                      and UndefinedBehaviorSanitizer, a bounded run of the
#                      fuzzers over the readers and the cell store, and the
#                      core and the command-line tool built for Windows with
#                      their tests run under Wine, and the Debian package
#                      built, installed, started and removed
set -euo pipefail
cd "$(dirname "$0")"

full=0
case "${1:-}" in
    "") ;;
    --full) full=1 ;;
    *) echo "usage: $0 [--full]" >&2; exit 2 ;;
esac

source ./scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# The benchmarks build with the full run only, to keep the quick one quick.
build_dir=${BUILD_DIR:-build}
bench=OFF
if [ "$full" = 1 ]; then
    bench=ON
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT_BUILD_BENCH=$bench
cmake --build "$build_dir" --parallel "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"

if [ "$full" = 1 ]; then
    ./scripts/sanitize.sh
    ./scripts/fuzz.sh
    ./scripts/windows.sh
    ./scripts/test-deb.sh
fi
