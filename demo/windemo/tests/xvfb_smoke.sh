#!/bin/sh
# Starts a window program in real windows (SDL backend) under Xvfb, waits
# for it to report where a button is ("<key> <x> <y>" on its output), clicks
# there through the X server with xdotool, and checks how the program ended.
#
#   xvfb_smoke.sh <program> <key> <window title part> <exit code> <result|-> [args...]
#
# <result>: the text the program must write to the file given with
# --result (added to its arguments); "-" when it writes none.
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
[ $# -ge 5 ] || { echo "usage: $0 program key title exit-code result|- [args...]"; exit 2; }
program=$1 key=$2 title=$3 want_code=$4 want_result=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
# Sanitizer builds: the system libraries under SDL keep a few allocations.
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "$want_result" = "-" ] || set -- "$@" --result "$work/result.txt"
cat >"$work/inner.sh" <<'INNER'
#!/bin/sh
set -u
program=$1 key=$2 title=$3 work=$4
shift 4
ZENLA_DISPLAY=sdl "$program" "$@" --report >"$work/report.txt" 2>"$work/stderr.txt" &
pid=$!
tries=0
while ! grep -q "^$key " "$work/report.txt" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && { echo "no report"; kill $pid; exit 1; }
    sleep 0.1
done
# The program's own X window must be up before the click. Asked again
# and again rather than with --sync: a window that goes away while xdotool
# walks the tree makes that one search fail with BadWindow.
# Bounded by the clock, not by a count of searches: on a loaded machine
# each search can take far longer than the pause between them.
deadline=$(($(date +%s) + 150))
until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    if ! kill -0 $pid 2>/dev/null; then
        wait $pid; echo "program ended (code $?) before its window showed"; exit 1
    fi
    if [ "$(date +%s)" -gt "$deadline" ]; then
        echo "no window; the X server's windows:"
        xwininfo -root -tree 2>&1 | head -40
        kill $pid; exit 1
    fi
    sleep 0.1
done
sleep 0.5
set -- $(grep "^$key " "$work/report.txt")
# On a loaded machine the first click can come before the window takes
# input: click again (each click only ends the program) until it ends.
clicks=0
while kill -0 $pid 2>/dev/null; do
    clicks=$((clicks + 1))
    [ $clicks -gt 5 ] && { echo "program did not end"; kill $pid; exit 1; }
    xdotool mousemove "$2" "$3"
    sleep 0.3
    xdotool click 1
    tries=0
    while kill -0 $pid 2>/dev/null && [ $tries -lt 40 ]; do
        tries=$((tries + 1))
        sleep 0.1
    done
done
wait $pid
echo $? >"$work/code.txt"
INNER
chmod +x "$work/inner.sh"
"$here/../../../tools/with_xvfb.sh" 1280x1024x24 "$work/inner.sh" "$program" "$key" "$title" "$work" "$@" ||
    { cat "$work/stderr.txt" 2>/dev/null; exit 1; }
code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code (wanted $want_code)"
[ "$code" = "$want_code" ] || exit 1
[ "$want_result" = "-" ] && exit 0
result=$(cat "$work/result.txt" 2>/dev/null)
echo "result: $result (wanted $want_result)"
[ "$result" = "$want_result" ]
