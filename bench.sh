#!/usr/bin/env bash
# Builds an optimised tree in build-bench/ and runs every benchmark program in it.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
cd "$top"
source scripts/common.sh

ensure_packages
build_tree build-bench -DCMAKE_BUILD_TYPE=Release
for b in build-bench/bin/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" "$@"
done
