#!/bin/sh
# The restore dialog in a real window (SDL backend) under Xvfb: a patient
# made current through the link, drive A: removable with one radiograph
# copy, the restore command; "Video images" then "Radiographs" clicked
# through the X server: each choice asks for the archive disk once and the
# radiograph copy is listed. Escape closes the dialog, /END the program.
#
#   xvfb_restore_kind.sh <bin folder> <radiograph file>
#
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
[ $# -ge 2 ] || { echo "usage: $0 bin-folder radiograph"; exit 2; }
bin=$(cd "$1" && pwd)
radiograph=$2
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/../../demo/windemo/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=${ZENLA_ROOT:?ZENLA_ROOT is the test root}
"$bin/xrsetup" --no-devices || exit 1
program="$root/drive_c/XVFBREST"
rm -rf "$program" "$root/floppy"
mkdir -p "$program" "$root/floppy/XRAY"
for f in "$bin"/*; do
    case $(basename "$f" | tr 'A-Z' 'a-z') in
    *.dll | *.so | *.so.* | *.bmp) ln -s "$f" "$program/" ;;
    esac
done
ln "$bin/xrstation" "$program/xrstation" 2>/dev/null || cp "$bin/xrstation" "$program/xrstation"
cp "$radiograph" "$root/floppy/XRAY/00001001.TIF"
grep -q '^\[Drive A\]' "$root/drives.ini" 2>/dev/null ||
    printf '\r\n[Drive A]\r\nFolder=%s\r\nType=removable\r\n' "$root/floppy" >>"$root/drives.ini"
# More answers than wanted: a second question would be answered too, and counted.
printf 'box IDOK "Insert an archive disk"\n%.0s' 1 2 3 4 >"$work/answers"
cat >"$work/inner.sh" <<'INNER'
#!/bin/sh
set -u
bin=$1 work=$2 program=$3
"$bin/zwsend" hold ZenlaSuite Zenla >"$work/suite" &
holder=$!
tries=0
until [ -s "$work/suite" ]; do
    tries=$((tries + 1))
    [ $tries -gt 300 ] && { echo "no suite window"; kill $holder; exit 1; }
    sleep 0.1
done
ZENLA_DISPLAY=sdl ZENLA_TEST_CONTROL=1 ZENLA_TEST_ANSWERS="$work/answers" \
    ZENLA_TEST_LOG="$work/shown.log" "$program/xrstation" /LINK "$(head -1 "$work/suite")" \
    2>"$work/stderr.txt" &
pid=$!
fail() { echo "$1"; kill $pid $holder 2>/dev/null; exit 1; }
tries=0
until xdotool search --onlyvisible --name "PELVAR" >/dev/null 2>&1; do
    tries=$((tries + 1))
    kill -0 $pid 2>/dev/null || fail "program ended before its window showed"
    [ $tries -gt 600 ] && fail "no window"
    sleep 0.1
done
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || fail "not idle"
[ "$("$bin/zwsend" settext XrstationLinkWndClass "/P:777,ROAD,Anne,,12/03/1960,Mrs")" = 1 ] ||
    fail "no current patient"
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || fail "not idle with the patient"
"$bin/zwsend" post ZENLA WM_COMMAND 1205 >/dev/null || fail "restore command not posted"
tries=0
until "$bin/zwsend" -p $pid list | grep -q "Restore archived images"; do
    tries=$((tries + 1))
    [ $tries -gt 300 ] && fail "no restore dialog"
    sleep 0.1
done
"$bin/zwsend" -p $pid idle 150 20000 >/dev/null || fail "not idle with the dialog"
questions() {
    n=$(grep -c "Insert an archive disk" "$work/shown.log" 2>/dev/null)
    echo "${n:-0}"
}
# Clicks the dialog's control $1 through the X server until the disk has
# been asked for $2 times (a click may come before the window has the
# pointer on a loaded machine), then waits for the program to settle.
choose() {
    set -- $1 $2 $("$bin/zwsend" -t "Restore archived images" -c $1 list "#32770" | head -1 | cut -f6-9)
    [ $# -eq 6 ] || fail "no control $1"
    x=$((($3 + $5) / 2)) y=$((($4 + $6) / 2))
    tries=0
    while [ "$(questions)" -lt $2 ]; do
        [ $((tries % 50)) -eq 0 ] && xdotool mousemove $x $y click 1
        tries=$((tries + 1))
        [ $tries -gt 300 ] && fail "control $1 clicked: no disk question"
        sleep 0.1
    done
    "$bin/zwsend" -p $pid idle 300 20000 >/dev/null || fail "not idle after control $1"
    [ "$(questions)" -eq $2 ] || fail "control $1 clicked: the disk asked for $(questions) times in all, wanted $2"
}
sleep 0.5
choose 119 1
choose 118 2
listed=$("$bin/zwsend" -t "Restore archived images" -c 101 text "#32770")
[ "$listed" = 1 ] || fail "radiograph copies listed: '$listed', wanted 1"
xdotool key Escape
tries=0
while "$bin/zwsend" -p $pid list | grep -q "Restore archived images"; do
    tries=$((tries + 1))
    [ $((tries % 30)) -eq 0 ] && xdotool key Escape
    [ $tries -gt 300 ] && fail "the dialog stayed"
    sleep 0.1
done
"$bin/zwsend" settext XrstationLinkWndClass "/END" >/dev/null
wait $pid
echo $? >"$work/code.txt"
kill $holder 2>/dev/null
INNER
chmod +x "$work/inner.sh"
"$here/../../tools/with_xvfb.sh" 1280x1024x24 "$work/inner.sh" "$bin" "$work" "$program" ||
    { cat "$work/stderr.txt" 2>/dev/null; cat "$work/shown.log" 2>/dev/null; exit 1; }
code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code (wanted 1)"
cat "$work/shown.log" 2>/dev/null
[ "$code" = "1" ] && [ "$(grep -c "Insert an archive disk" "$work/shown.log")" -eq 2 ]
