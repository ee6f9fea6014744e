#!/bin/sh
# Sets up the machine, builds everything and runs every test: first the
# optimised build, then the sanitizer build (which also runs each fuzz
# target for a short, bounded time).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
jobs=$(nproc)

"$root/tools/build.sh" release
(cd "$root/build/release" && ctest --output-on-failure -j "$jobs")

"$root/tools/build.sh" asan
(cd "$root/build/asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
echo "all tests passed"
