#!/bin/sh
# The workstation in real windows (SDL backend) under Xvfb, as start.sh
# starts it on a machine with a display: the set-up, then xrstation; once
# its main window is on the X screen, its Quit button is clicked through the
# X server (the pointer over the window, Alt+F4) and the close question
# answered Yes by script: exit code 1. With "close-button" the close button
# of the caption is clicked instead of Alt+F4.
#
#   xvfb_start.sh <bin folder> [close-button]
#
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
[ $# -ge 1 ] || { echo "usage: $0 bin-folder [close-button]"; exit 2; }
bin=$1 way=${2:-keys}
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/../../demo/windemo/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No device configuration: it would lie beside the build's programs.
"$bin/xrsetup" --no-devices || exit 1
# The workstation runs from a program folder of its own on drive C: (links
# to the build's libraries and pictures), so that a device configuration a
# demonstration installation left beside the build's programs is not read.
program="${ZENLA_ROOT:-$work}/drive_c/XVFB$(echo "$way" | tr a-z A-Z | cut -c1-4)"
rm -rf "$program"
mkdir -p "$program"
for f in "$bin"/*; do
    case $(basename "$f" | tr 'A-Z' 'a-z') in
    *.dll | *.so | *.so.* | *.bmp) ln -s "$f" "$program/" ;;
    esac
done
ln "$bin/xrstation" "$program/xrstation" 2>/dev/null || cp "$bin/xrstation" "$program/xrstation"
echo "box IDYES" >"$work/answers"
cat >"$work/inner.sh" <<'INNER'
#!/bin/sh
set -u
bin=$1 work=$2 program=$3 way=$4
ZENLA_DISPLAY=sdl ZENLA_TEST_CONTROL=1 ZENLA_TEST_ANSWERS="$work/answers" \
    ZENLA_TEST_LOG="$work/shown.log" "$program/xrstation" 2>"$work/stderr.txt" &
pid=$!
tries=0
until xdotool search --onlyvisible --name "PELVAR" >/dev/null 2>&1; do
    tries=$((tries + 1))
    kill -0 $pid 2>/dev/null || { echo "program ended before its window showed"; exit 1; }
    [ $tries -gt 600 ] && { echo "no window"; kill $pid; exit 1; }
    sleep 0.1
done
# Quiet below the 200 ms of the tooltip timer, which always runs.
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || { echo "not idle"; kill $pid; exit 1; }
# The pointer over the main window, then Alt+F4 as a user closes it; or a
# click on the close button: the right-most of the caption's buttons, inside
# the sizing frame (4 pixels), 2 pixels from the caption's end, 16 by 14.
set -- $("$bin/zwsend" list ZENLA | head -1 | cut -f6-9)
[ $# -eq 4 ] || { echo "no main window"; kill $pid; exit 1; }
x=$((($1 + $3) / 2)) y=$((($2 + $4) / 2))
[ "$way" = close-button ] && x=$(($3 - 4 - 2 - 8)) y=$(($2 + 4 + 2 + 7))
sleep 0.5
xdotool mousemove $x $y
sleep 0.3
# On a loaded machine a key or click may reach the window before it has the
# focus: done again while no question has been shown yet.
tries=0
while kill -0 $pid 2>/dev/null; do
    if [ $((tries % 50)) -eq 0 ] && [ ! -s "$work/shown.log" ]; then
        if [ "$way" = close-button ]; then
            xdotool mousemove $x $y click 1
        else
            xdotool key alt+F4
        fi
    fi
    tries=$((tries + 1))
    [ $tries -gt 300 ] && { echo "program did not end"; kill $pid; exit 1; }
    sleep 0.1
done
wait $pid
echo $? >"$work/code.txt"
INNER
chmod +x "$work/inner.sh"
"$here/../../tools/with_xvfb.sh" 1280x1024x24 "$work/inner.sh" "$bin" "$work" "$program" "$way" ||
    { cat "$work/stderr.txt" 2>/dev/null; exit 1; }
code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code (wanted 1)"
cat "$work/shown.log" 2>/dev/null
[ "$code" = "1" ] && grep -q "quit PELVAR - Lumoray" "$work/shown.log"
