#!/bin/sh
# Real windows (SDL backend) under an X server of this test's own: the X
# stacking of stacking_demo's windows must be the program's own z-order
# (as `zwsend list` gives it) once shown, after an exposure, after the
# owner is activated, with a popup open and after it is closed; and the
# idle program must block (no wake-ups while nothing happens).
#
#   stacking_xvfb.sh <bin folder>
#
# Skipped (exit 77) without Xvfb, xwininfo or xprop.
set -u
[ $# -eq 1 ] || { echo "usage: $0 bin-folder"; exit 2; }
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/../../../demo/windemo/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
for tool in Xvfb xwininfo xprop; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool missing: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb= pid=
cleanup() {
    # SDL turns a TERM into a request to close: the program is killed.
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    cat "$work/stderr.txt" 2>/dev/null
    exit 1
}

# The server picks a free display itself and writes its number once ready:
# tests started together never race for one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
until grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
    tries=$((tries + 1))
    kill -0 $xvfb 2>/dev/null || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    [ $tries -gt 600 ] && fail "Xvfb gave no display"
    sleep 0.05
done
DISPLAY=:$(head -1 "$work/display")
export DISPLAY

ZENLA_DISPLAY=sdl ZENLA_TEST_CONTROL=1 "$bin/stacking_demo" 2>"$work/stderr.txt" &
pid=$!

idle() {
    "$bin/zwsend" -p $pid idle 100 20000 >/dev/null || fail "not idle"
}

# The program's visible top-level windows, topmost first.
program_order() {
    "$bin/zwsend" -p $pid list | awk -F'\t' '$2 == 0 && $10 == 1 { print $1 }'
}

# The program's X windows that are viewable, topmost first (as xwininfo
# lists the root's children).
x_order() {
    xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }' >"$work/ids" || return
    : >"$work/order"
    while read -r id; do
        xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" || continue
        h=$(xprop -id "$id" _ZENLA_HWND 2>/dev/null | sed -n 's/^_ZENLA_HWND(CARDINAL) = //p')
        [ -n "$h" ] && echo "$h" >>"$work/order"
    done <"$work/ids"
    cat "$work/order"
}

# The two orders agree (the X server may take a moment to apply a change:
# asked again until they agree or a generous limit passes).
same_order() {
    tries=0
    while :; do
        program_order >"$work/program"
        x_order >"$work/x"
        [ -s "$work/program" ] && cmp -s "$work/program" "$work/x" && return 0
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then
            echo "program order:"; cat "$work/program"
            echo "X order:"; cat "$work/x"
            "$bin/zwsend" -p $pid list
            fail "$1: the X stacking is not the program's z-order"
        fi
        sleep 0.1
    done
}

tries=0
until "$bin/zwsend" find StackDemoPalette >/dev/null 2>&1; do
    tries=$((tries + 1))
    kill -0 $pid 2>/dev/null || fail "the program ended"
    [ $tries -gt 600 ] && fail "no palette"
    sleep 0.05
done
idle
same_order "shown together"
[ "$(wc -l <"$work/program")" -ge 4 ] || fail "fewer windows than shown"

# Idle means blocked: no thread of the program wakes while nothing happens.
switches() {
    total=0
    for f in /proc/$pid/task/*/status; do
        n=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$f" 2>/dev/null)
        total=$((total + ${n:-0}))
    done
    echo $total
}
idle
before=$(switches)
sleep 2
after=$(switches)
woken=$((after - before))
echo "wake-ups in 2 s of idling: $woken"
[ $woken -lt 20 ] || fail "the idle program keeps waking ($woken times in 2 s)"

# An exposure: another client (a window manager would) raises the
# backdrop; the parts it uncovers are exposed and the program's order comes
# back.
if command -v xdotool >/dev/null 2>&1; then
    backdrop=$(xdotool search --name '^Fond$' | head -1)
    [ -n "$backdrop" ] || fail "no X window for the backdrop"
    xdotool windowraise "$backdrop"
    idle
    same_order "after an exposure"
fi

# The owner activated: it comes up, its palette stays above it.
"$bin/zwsend" click StackDemoViewer 20 20 >/dev/null || fail "click on the viewer"
idle
same_order "after activating the owner"

"$bin/zwsend" post StackDemoPalette WM_USER+1 >/dev/null || fail "popup"
idle
same_order "with a popup open"
"$bin/zwsend" post StackDemoPalette WM_USER+2 >/dev/null || fail "popup closed"
idle
same_order "after closing the popup"

# The keyboard focus of the server follows the program's activation: the
# popup had it; once it is gone it is on a window of the program again,
# never on none (the keys would reach no window).
if command -v xdotool >/dev/null 2>&1; then
    tries=0
    while :; do
        focus=$(xdotool getwindowfocus 2>/dev/null)
        h=
        [ -n "$focus" ] && h=$(xprop -id "$focus" _ZENLA_HWND 2>/dev/null | sed -n 's/^_ZENLA_HWND(CARDINAL) = //p')
        [ -n "$h" ] && program_order | grep -qx "$h" && break
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "after closing the popup the X focus is on no window of the program (${focus:-none})"
        sleep 0.1
    done
fi
echo "stacking follows the program's z-order"
