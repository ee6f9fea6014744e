#!/bin/sh
# run_fuzzer.sh <fuzzer> <work dir> <seconds> [seed corpus dir]
# Runs a libFuzzer target for a bounded time; a crash fails the test and
# leaves its input in <work dir>.
set -eu
fuzzer=$1 work=$2 seconds=$3 seed=${4:-}
mkdir -p "$work/corpus"
if [ -n "$seed" ] && [ -d "$seed" ]; then
    exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/" "$work/corpus" "$seed"
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work/corpus"
