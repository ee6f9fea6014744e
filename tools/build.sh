#!/bin/sh
# build.sh [release|asan] [ninja targets...]
#   release: optimised build with tests and benchmarks (build/release)
#   asan:    AddressSanitizer + UndefinedBehaviorSanitizer, tests and fuzzers (build/asan)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
[ $# -gt 0 ] && shift
case "$kind" in
    release) flags="-DCMAKE_BUILD_TYPE=Release -DZW_SANITIZE=OFF -DZW_FUZZ=OFF -DZW_BENCH=ON" ;;
    asan)    flags="-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 -DZW_SANITIZE=ON -DZW_FUZZ=ON -DZW_BENCH=OFF" ;;
    *) echo "usage: build.sh [release|asan] [targets...]" >&2; exit 2 ;;
esac
dir="$root/build/$kind"
# Checkouts side by side (git worktrees) share one compiler cache: paths are
# hashed relative to the checkout.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Configure every time: folders join the build when they gain a CMakeLists.txt,
# which an existing build tree would not notice on its own.
# shellcheck disable=SC2086
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja $flags >/dev/null
cmake --build "$dir" -- "$@"
