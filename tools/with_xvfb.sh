#!/bin/sh
# Runs a command against an X server of its own: Xvfb picks a free display
# itself and writes its number once ready (-displayfd), so tests started
# together never race for one display, as xvfb-run -a can.
#
#   with_xvfb.sh <width>x<height>x<depth> <command> [args...]
#
# The command's exit code is returned; 1 when the server does not start.
set -u
[ $# -ge 2 ] || { echo "usage: $0 WxHxD command [args...]"; exit 2; }
screen=$1
shift
work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
until grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
    tries=$((tries + 1))
    if ! kill -0 "$xvfb" 2>/dev/null || [ $tries -gt 1200 ]; then
        echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(head -1 "$work/display")
export DISPLAY
"$@"
