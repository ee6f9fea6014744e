#!/bin/sh
# The device configuration dialog in a real window (SDL backend) under Xvfb:
# the main window's Device configuration button clicked through the X
# server opens it over the paused sensor poll, with the entries of what
# the program folder holds; Escape pressed through the X server cancels it
# (dialog result 0) and the program goes on; then it is closed (Yes to the
# question: exit code 1).
#
#   xvfb_device_config.sh <bin folder>
#
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
[ $# -ge 1 ] || { echo "usage: $0 bin-folder"; exit 2; }
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/../../demo/windemo/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/xrsetup" --no-devices || exit 1
# A program folder of its own with a Trophy plug-in's file (presence only)
# and a configuration of the PC card: the card's settings show.
program="${ZENLA_ROOT:-$work}/drive_c/XVFBDCFG"
rm -rf "$program"
mkdir -p "$program" "${ZENLA_ROOT:-$work}/drive_c/ZENLAW"
for f in "$bin"/*; do
    case $(basename "$f" | tr 'A-Z' 'a-z') in
    *.dll | *.so | *.so.* | *.bmp) ln -s "$f" "$program/" ;;
    esac
done
ln "$bin/xrstation" "$program/xrstation" 2>/dev/null || cp "$bin/xrstation" "$program/xrstation"
# A file of its own, not a write through the link to the built plug-in.
rm -f "$program/trophypclink.DLL"
echo present >"$program/trophypclink.DLL"
printf '[Radios]\r\nRVGMODEL=5\r\nPATH=C:\\ZENLAW\\\r\n' >"$program/xray.cfg"
echo "box IDYES" >"$work/answers"
cat >"$work/inner.sh" <<'INNER'
#!/bin/sh
set -u
bin=$1 work=$2 program=$3
ZENLA_DISPLAY=sdl ZENLA_TEST_CONTROL=1 ZENLA_TEST_ANSWERS="$work/answers" \
    ZENLA_TEST_LOG="$work/shown.log" "$program/xrstation" 2>"$work/stderr.txt" &
pid=$!
fail() { echo "$1"; kill $pid 2>/dev/null; exit 1; }
tries=0
until xdotool search --onlyvisible --name "PELVAR" >/dev/null 2>&1; do
    tries=$((tries + 1))
    kill -0 $pid 2>/dev/null || fail "program ended before its window showed"
    [ $tries -gt 600 ] && fail "no window"
    sleep 0.1
done
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || fail "not idle"
# The Device configuration button (command 1611) at its centre.
set -- $("$bin/zwsend" -c 1611 list ZENLA | head -1 | cut -f6-9)
[ $# -eq 4 ] || fail "no Device configuration button"
x=$((($1 + $3) / 2)) y=$((($2 + $4) / 2))
sleep 0.5
tries=0
dialog=
while [ -z "$dialog" ]; do
    [ $((tries % 50)) -eq 0 ] && xdotool mousemove $x $y click 1
    tries=$((tries + 1))
    [ $tries -gt 300 ] && fail "no dialog"
    sleep 0.1
    dialog=$("$bin/zwsend" -p $pid list | awk -F'\t' '$2 == 0 && $10 == 1 && $12 == "Acquisition devices" { print $1 }')
done
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || fail "not idle with the dialog"
"$bin/zwsend" -p $pid list >"$work/windows.txt"
"$bin/zwsend" -p $pid screen "$work/screen.png" >/dev/null
# The device list's entries are what the folder holds; the card's IRQ list
# is enabled (PC card configured).
grep -q "1 - Trophy RVG" "$work/windows.txt" || fail "no Trophy entry shown"
# Escape through the X server, while the dialog has not ended.
tries=0
while grep -q "Acquisition devices" "$work/windows.txt"; do
    [ $((tries % 30)) -eq 0 ] && xdotool key Escape
    tries=$((tries + 1))
    [ $tries -gt 300 ] && fail "the dialog stayed"
    sleep 0.1
    "$bin/zwsend" -p $pid list >"$work/windows.txt"
done
kill -0 $pid 2>/dev/null || fail "the program ended with the dialog"
"$bin/zwsend" post ZENLA 16 >/dev/null
wait $pid
echo $? >"$work/code.txt"
INNER
chmod +x "$work/inner.sh"
"$here/../../tools/with_xvfb.sh" 1280x1024x24 "$work/inner.sh" "$bin" "$work" "$program" ||
    { cat "$work/stderr.txt" 2>/dev/null; cat "$work/shown.log" 2>/dev/null; exit 1; }
code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code (wanted 1)"
cat "$work/shown.log" 2>/dev/null
[ "$code" = "1" ] && grep -q "^Dialog	#143	Acquisition devices	.*	0$" "$work/shown.log"
