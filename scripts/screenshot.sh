#!/usr/bin/env bash
# Makes the README's screenshot (docs/demo.png) from a real run of the gauge
# demo on a virtual display: the camera is turned a little with a right drag
# so the floor grid shows, and the gauge is set to 320 with the I key.
# Needs a built demo (scripts/demo.sh builds one) and scripts/deps.sh's
# packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
demo=build/release/src/zv_gauge_demo
out=${1:-docs/demo.png}
[ -x "$demo" ] || { echo "Build the demo first: scripts/demo.sh"; exit 1; }

work=$(mktemp -d)
cleanup() {
  [ -n "${demo_pid:-}" ] && kill "$demo_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 1 -noreset -screen 0 960x544x24 -nolisten tcp > "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

"$demo" &
demo_pid=$!
timeout 10 xdotool search --sync --name "ZVUT Window" > /dev/null
sleep 0.5

# The input is polled once a frame: every step is held for a few frames.
xdotool mousemove 480 240
sleep 0.1
xdotool mousedown 3
sleep 0.1
for y in $(seq 244 4 304); do
  xdotool mousemove 470 "$y"
  sleep 0.04
done
xdotool mouseup 3
sleep 0.1

xdotool mousemove 700 440 keydown i
sleep 0.1
xdotool keyup i
sleep 0.5
xdotool key --delay 40 End BackSpace BackSpace BackSpace 3 2 0 Return
sleep 0.5

mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "Wrote $out"
