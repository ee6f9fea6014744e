#!/bin/sh
# Builds the optimised tree and runs every benchmark, printing each report.
# Benchmarks are measured and reported; they never fail the build.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" release
for b in "$root"/build/release/bin/*_bench; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    (cd "$root/build/release" && ZENLA_ROOT="$root/build/release/benchroot" "$b") || echo "(benchmark $(basename "$b") failed)"
done
