#!/bin/sh
# Sets up the machine, builds the optimised tree, makes the user's
# demonstration installation when there is none (xrsetup) and starts the
# workstation: in a real window when a display is there, else headless,
# drawing its main window into build/release/xrstation.png and then closing
# it as a user would (the close question answered Yes by script).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" release
bin="$root/build/release/bin"
"$bin/xrsetup"
if [ -n "${DISPLAY:-}" ]; then
    ZENLA_DISPLAY=sdl exec "$bin/xrstation" "$@"
fi

out="$root/build/release/xrstation.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "box IDYES" > "$work/answers"
ZENLA_DISPLAY=headless ZENLA_TEST_CONTROL=1 ZENLA_TEST_ANSWERS="$work/answers" \
    "$bin/xrstation" "$@" &
pid=$!
# Its control channel opens with the program: try until it answers idle
# with the splash gone and the main window shown.
shown() {
    "$bin/zwsend" -p "$pid" idle 200 20000 >/dev/null 2>&1 &&
        "$bin/zwsend" -p "$pid" list 2>/dev/null | grep -q "	ZENLA	" &&
        ! "$bin/zwsend" -p "$pid" list 2>/dev/null | grep -q "	ZWMSGW	"
}
tries=0
until shown; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "xrstation did not start" >&2
        kill "$pid" 2>/dev/null || true
        exit 1
    fi
    sleep 0.2
done
"$bin/zwsend" dump ZENLA "$out"
"$bin/zwsend" post ZENLA 16 >/dev/null    # WM_CLOSE: the close question, answered Yes
code=0
wait "$pid" || code=$?
echo "No display: the workstation's main window was drawn headless into $out (exit code $code)"
