#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs it. Any read past a
# buffer, use after free, leak or undefined behaviour fails the test in which
# it happens.
set -euo pipefail
cd "$(dirname "$0")/.."
source ./scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

build_dir=${SANITIZE_BUILD_DIR:-build-asan}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVT_SANITIZE=ON -DVT_BUILD_BENCH=OFF
cmake --build "$build_dir" --parallel "$(nproc)"

# intercept_strndup=0: libxkbcommon-x11, under the editor's X11 window, calls
# strndup on atom names that have no NUL, and the sanitizer's own strndup
# checks one byte past them. Leaks inside system libraries are listed in
# lsan.supp.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_strndup=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
