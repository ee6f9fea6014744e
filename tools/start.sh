#!/bin/sh
# Sets up the machine, builds the optimised tree and starts the workstation
# on its embedded default installation. Until the workstation program is
# built, it starts the platform's demonstration program instead: a dialog in
# a real window when a display is there, else drawn headless to a PNG file.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" release
bin="$root/build/release/bin"
if [ -x "$bin/xrstation" ]; then
    exec "$bin/xrstation" "$@"
fi
if [ -n "${DISPLAY:-}" ]; then
    ZENLA_DISPLAY=sdl exec "$bin/windemo" "$@"
fi
out="$root/build/release/windemo.png"
"$bin/windemo" --dump "$out" "$@"
echo "No display: the demonstration dialog was drawn headless into $out"
