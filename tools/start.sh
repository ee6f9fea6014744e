#!/bin/sh
# Sets up the machine, builds the optimised tree and starts the workstation
# on its embedded default installation. Until the workstation program is
# built, it starts the platform demonstration program instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" release
bin="$root/build/release/bin"
if [ -x "$bin/xrstation" ]; then
    exec "$bin/xrstation" "$@"
fi
exec "$bin/platform_info" "$@"
