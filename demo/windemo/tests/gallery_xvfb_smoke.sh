#!/bin/sh
# Starts the gallery of the controls in real windows (SDL backend) under
# Xvfb and closes it with a click on its Close button through the X server.
# Skipped (exit 77) when Xvfb or xdotool is missing.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run missing: skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inner.sh" <<'INNER'
#!/bin/sh
set -u
program=$1
work=$2
ZENLA_DISPLAY=sdl "$program" --gallery --report >"$work/report.txt" 2>"$work/stderr.txt" &
pid=$!
tries=0
while ! grep -q '^close ' "$work/report.txt" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && { echo "no report"; kill $pid; exit 1; }
    sleep 0.1
done
timeout 30 xdotool search --sync --onlyvisible --name "galerie" >/dev/null || { echo "no window"; kill $pid; exit 1; }
sleep 0.5
set -- $(grep '^close ' "$work/report.txt")
xdotool mousemove "$2" "$3"
sleep 0.3
xdotool click 1
tries=0
while kill -0 $pid 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -gt 100 ] && { echo "program did not end"; kill $pid; exit 1; }
    sleep 0.1
done
wait $pid
echo $? >"$work/code.txt"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/inner.sh" "$program" "$work" || { cat "$work/stderr.txt" 2>/dev/null; exit 1; }
code=$(cat "$work/code.txt" 2>/dev/null)
echo "exit code: $code"
[ "$code" = "0" ]
