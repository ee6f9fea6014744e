#!/bin/sh
# Types into the library's fields in real windows (SDL backend) under Xvfb:
# the program reports where its name field, date field and OK button are
# ("name <x> <y>", "date <x> <y>", "ok <x> <y>") and "focus name" or
# "focus date" when a field takes the focus; xdotool clicks the name field,
# types a name, clicks the date field, types its digits and clicks OK; the
# texts the program writes to the file given with --result are checked.
# The user locale is French (dates day first), the keyboard the US layout.
#
#   xvfb_fields.sh <program> <window title part> <result> [args...]
#
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
[ $# -ge 3 ] || { echo "usage: $0 program title result [args...]"; exit 2; }
program=$1 title=$2 want_result=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/../../demo/windemo/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inner.sh" <<'INNER'
#!/bin/sh
set -u
program=$1 title=$2 work=$3
shift 3
report=$work/report.txt
ZENLA_LOCALE=FRA ZENLA_DISPLAY=sdl "$program" "$@" --report --result "$work/result.txt" \
    >"$report" 2>"$work/stderr.txt" &
pid=$!
fail() { echo "$1"; kill $pid 2>/dev/null; exit 1; }
tries=0
while ! grep -q "^ok " "$report" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && fail "no report"
    sleep 0.1
done
tries=0
until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -gt 300 ] && fail "no window"
    sleep 0.1
done
sleep 0.5
# Clicks a control until the probe says the field has the focus (on a
# loaded machine the first click can come before the window takes input).
focus() {
    set -- $(grep "^$1 " "$report")
    name=$1 x=$2 y=$3
    seen=$(grep -c "^focus $name\$" "$report")
    clicks=0
    while [ "$(grep -c "^focus $name\$" "$report")" -le "$seen" ]; do
        clicks=$((clicks + 1))
        [ $clicks -gt 5 ] && fail "the $name field took no focus"
        xdotool mousemove "$x" "$y"
        sleep 0.3
        xdotool click 1
        sleep 0.5
    done
}
focus name
xdotool type --delay 50 "Jean-Marie Dupont"
focus date
xdotool type --delay 50 "311299"
sleep 0.5
set -- $(grep "^ok " "$report")
clicks=0
while kill -0 $pid 2>/dev/null; do
    clicks=$((clicks + 1))
    [ $clicks -gt 5 ] && fail "program did not end"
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
"$here/../../tools/with_xvfb.sh" 1280x1024x24 "$work/inner.sh" "$program" "$title" "$work" "$@" ||
    { cat "$work/stderr.txt" 2>/dev/null; exit 1; }
code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code (wanted 0)"
[ "$code" = "0" ] || exit 1
result=$(cat "$work/result.txt" 2>/dev/null)
echo "result: $result (wanted $want_result)"
[ "$result" = "$want_result" ]
