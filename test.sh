#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite through CTest.
#   ./test.sh            the normal build in build/
#   ./test.sh --sanitize the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
source scripts/common.sh

dir=build
# The tree builds without a warning; a new one fails the build here and in CI, not in a user's ./run.sh.
args=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    args+=(-DTESSALY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi

ensure_packages
build_tree "$dir" "${args[@]}"
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)"
