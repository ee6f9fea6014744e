#!/bin/sh
# The workstation in real windows (SDL backend) under Xvfb, as start.sh
# starts it on a machine with a display: the set-up, then xrstation; once
# its main window is on the X screen, its Quit button is clicked through the
# X server (the pointer over the window, Alt+F4) and the close question
# answered Yes by script: exit code 1.
#
#   xvfb_start.sh <bin folder>
#
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
[ $# -eq 1 ] || { echo "usage: $0 bin-folder"; exit 2; }
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/../../demo/windemo/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No device configuration: it would lie beside the build's programs.
"$bin/xrsetup" --no-devices || exit 1
# The workstation runs from a program folder of its own on drive C: (links
# to the build's libraries and pictures), so that a device configuration a
# demonstration installation left beside the build's programs is not read.
program="${ZENLA_ROOT:-$work}/drive_c/XVFBPROG"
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
bin=$1 work=$2 program=$3
ZENLA_DISPLAY=sdl ZENLA_TEST_CONTROL=1 ZENLA_TEST_ANSWERS="$work/answers" \
    ZENLA_TEST_LOG="$work/shown.log" "$program/xrstation" 2>"$work/stderr.txt" &
pid=$!
tries=0
until xdotool search --onlyvisible --name "PELVAR" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 300 ] && { echo "no window"; kill $pid; exit 1; }
    sleep 0.1
done
# Quiet below the 200 ms of the tooltip timer, which always runs.
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || { echo "not idle"; kill $pid; exit 1; }
# The pointer over the main window, then Alt+F4 as a user closes it.
set -- $("$bin/zwsend" list ZENLA | head -1 | cut -f6-9)
[ $# -eq 4 ] || { echo "no main window"; kill $pid; exit 1; }
sleep 0.5
xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
sleep 0.3
# On a loaded machine a key may reach the window before it has the focus:
# pressed again while no question has been shown yet.
tries=0
while kill -0 $pid 2>/dev/null; do
    if [ $((tries % 50)) -eq 0 ] && [ ! -s "$work/shown.log" ]; then
        xdotool key alt+F4
    fi
    tries=$((tries + 1))
    [ $tries -gt 300 ] && { echo "program did not end"; kill $pid; exit 1; }
    sleep 0.1
done
wait $pid
echo $? >"$work/code.txt"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/inner.sh" "$bin" "$work" "$program" ||
    { cat "$work/stderr.txt" 2>/dev/null; exit 1; }
code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code (wanted 1)"
cat "$work/shown.log" 2>/dev/null
[ "$code" = "1" ] && grep -q "quit PELVAR - Lumoray" "$work/shown.log"
