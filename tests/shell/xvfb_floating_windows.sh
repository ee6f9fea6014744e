#!/bin/sh
# The floating device windows in real windows (SDL backend) under Xvfb:
# the workstation started with the Visualix sensor (device type 7, its
# sensor window shown) or the Digora scanner (type 8, its status window),
# each device's server beside it in the program folder. The floating window
# appears as an X window of its own; the Visualix button is clicked through
# the X server (the sensor switched off: the server inhibited, "Sensor=0"
# kept); the Digora window's X title follows the scanner's state text. The
# window as the program drew it is compared with its expected picture
# (test font); then the program is closed (Yes to the question: exit 1).
#
#   xvfb_floating_windows.sh <bin folder> visualix|digora <expected folder>
#
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
[ $# -ge 3 ] || { echo "usage: $0 bin-folder visualix|digora expected-folder"; exit 2; }
bin=$(cd "$1" && pwd) device=$2 expected=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/../../demo/windemo/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/xrsetup" --no-devices || exit 1
root="${ZENLA_ROOT:-$work}"
program="$root/drive_c/XVFB$(echo "$device" | tr a-z A-Z | cut -c1-4)"
rm -rf "$program"
mkdir -p "$program" "$root/drive_c/ZENLAW" "$root/drive_c/WINDOWS"
for f in "$bin"/*; do
    case $(basename "$f" | tr 'A-Z' 'a-z') in
    *.dll | *.so | *.so.* | *.bmp | visualixlink.exe | dsi16svr.exe) ln -s "$f" "$program/" ;;
    esac
done
ln "$bin/xrstation" "$program/xrstation" 2>/dev/null || cp "$bin/xrstation" "$program/xrstation"
case $device in
visualix)
    printf '[Radios]\r\nRVGMODEL=7\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n' >"$program/xray.cfg"
    printf '[GXdriver]\r\nShowSensor=1\r\nSensor=1\r\n[Zenla]\r\nPositionX=300\r\nPositionY=4\r\n' \
        >"$root/drive_c/WINDOWS/GENDEXGV.INI"
    printf '[Sim]\r\nLogFile=C:\\VISUALIX.LOG\r\n' >"$root/drive_c/WINDOWS/VISUALIXSIM.INI"
    class=visualixlinkClass ;;
digora)
    printf '[Radios]\r\nRVGMODEL=8\r\nRVGPC=1\r\nPATH=C:\\ZENLAW\\\r\n' >"$program/xray.cfg"
    printf '[Zenla]\r\nPositionX=300\r\nPositionY=4\r\n' >"$program/digora.ini"
    printf '[Sim]\r\nLogFile=C:\\DIGORA.LOG\r\n' >"$root/drive_c/WINDOWS/DIGORASIM.INI"
    class=phosphorlink ;;
*) echo "unknown device $device"; exit 2 ;;
esac
echo "box IDYES" >"$work/answers"
cat >"$work/inner.sh" <<'INNER'
#!/bin/sh
set -u
bin=$1 work=$2 program=$3 device=$4 class=$5
# A suite window the workstation links to; a patient opened by the link and
# a tooth picked open the acquisition session.
"$bin/zwsend" hold ZenlaSuite Zenla >"$work/hold" &
holder=$!
tries=0
until [ -s "$work/hold" ]; do
    tries=$((tries + 1)); [ $tries -gt 300 ] && { echo "no suite window"; exit 1; }; sleep 0.1
done
suite=$(head -1 "$work/hold")
ZENLA_DISPLAY=sdl ZENLA_TEST_CONTROL=1 ZENLA_TEST_FONT=1 ZENLA_TEST_ANSWERS="$work/answers" \
    ZENLA_TEST_LOG="$work/shown.log" "$program/xrstation" "/LINK" "$suite" 2>"$work/stderr.txt" &
pid=$!
fail() { echo "$1"; kill $pid 2>/dev/null; kill -9 $holder 2>/dev/null; exit 1; }
tries=0
until [ "$("$bin/zwsend" settext XrstationLinkWndClass "/P:777,ROAD,Anne,,12/03/1960,Mrs" 2>/dev/null)" = 1 ]; do
    tries=$((tries + 1))
    kill -0 $pid 2>/dev/null || fail "program ended before its link window"
    [ $tries -gt 600 ] && fail "no link window"
    sleep 0.1
done
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || fail "not idle with the patient"
field=$("$bin/zwsend" -p $pid list | awk -F'\t' '($4 == "Edit" || $4 == "EDIT") && $5 == 198 { print $1; exit }')
[ -n "$field" ] || fail "no tooth field"
"$bin/zwsend" -w "$field" settext 03 >/dev/null || fail "tooth not picked"
# The floating window, shown, and its handle, place and text.
tries=0
line=
while [ -z "$line" ]; do
    tries=$((tries + 1))
    kill -0 $pid 2>/dev/null || fail "program ended before the $class window showed"
    [ $tries -gt 300 ] && fail "no $class window"
    sleep 0.1
    line=$("$bin/zwsend" -p $pid list 2>/dev/null | awk -F'\t' -v c="$class" '$2 == 0 && $4 == c && $10 == 1')
done
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || fail "not idle"
set -- $(echo "$line" | cut -f6-9)
left=$1 top=$2 right=$3 bottom=$4
# An X window of that place and size.
found=
for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
    eval "$geometry"
    if [ "$X" = "$left" ] && [ "$Y" = "$top" ] && [ "$WIDTH" = $((right - left)) ]; then found=$w; fi
done
[ -n "$found" ] || fail "no X window at $left,$top for $class"
case $device in
visualix)
    "$bin/zwsend" dump "$class" "$work/window.png" >/dev/null || fail "no picture"
    # The button (icon width + 1, 2) clicked once through the X server (a
    # second click would switch the sensor on again).
    xdotool mousemove $((left + 38)) $((top + 7)) click 1
    tries=0
    until grep -q "GVGINHIBIT" "$ZENLA_ROOT_DRIVE/VISUALIX.LOG" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -gt 600 ] && fail "the button did not switch the sensor off"
        sleep 0.1
    done
    "$bin/zwsend" -p $pid idle 150 20000 >/dev/null ;;
digora)
    # The X title is the scanner's state text, and follows it.
    tries=0
    until xdotool search --onlyvisible --name "rer la plaque" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -gt 300 ] && fail "the X title is not the state text"
        sleep 0.1
    done
    "$bin/zwsend" -p $pid idle 150 20000 >/dev/null
    "$bin/zwsend" dump "$class" "$work/window.png" >/dev/null || fail "no picture"
    "$bin/zwsend" settext DigoraSvrClass "sim stick 10" >/dev/null
    tries=0
    until xdotool search --onlyvisible --name "Effacement de la plaque" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ $tries -gt 300 ] && fail "the X title did not follow the state"
        sleep 0.1
    done ;;
esac
"$bin/zwsend" settext XrstationLinkWndClass "/END" >/dev/null
wait $pid
echo $? >"$work/code.txt"
kill -9 $holder 2>/dev/null
INNER
chmod +x "$work/inner.sh"
ZENLA_ROOT_DRIVE="$root/drive_c" "$here/../../tools/with_xvfb.sh" 1024x768x24 "$work/inner.sh" "$bin" "$work" \
    "$program" "$device" "$class" ||
    { cat "$work/stderr.txt" 2>/dev/null; cat "$work/shown.log" 2>/dev/null; exit 1; }

code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code (wanted 1)"
[ "$code" = "1" ] || exit 1
picture="$expected/xvfb_${device}_window.png"
if [ "${ZW_REGENERATE_EXPECTED:-}" = "1" ]; then
    cp "$work/window.png" "$picture"
else
    /usr/bin/python3 -c "import sys; from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert('RGB'); b = Image.open(sys.argv[2]).convert('RGB')
sys.exit(0 if a.size == b.size and ImageChops.difference(a, b).getbbox() is None else 1)" \
        "$work/window.png" "$picture" || { echo "the $device window differs from $picture"; exit 1; }
fi
case $device in
visualix)
    grep -q "^Sensor=0" "$root/drive_c/WINDOWS/GENDEXGV.INI" || { echo "Sensor=0 not kept"; exit 1; } ;;
digora)
    grep -q "> dsdCancel" "$root/drive_c/DIGORA.LOG" || { echo "state 10 not cancelled at the end"; exit 1; } ;;
esac
exit 0
