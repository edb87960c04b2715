#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the gauge demo: on
# the user's display when there is one, else on a virtual display (Xvfb),
# with a note on how to watch it or take a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release
demo=build/release/src/zv_gauge_demo
if [ ! -x "$demo" ]; then
  echo "Everything is built; the gauge demo is not built yet."
  exit 0
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$demo"
fi

work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number once it is ready.
# In a session of its own, Ctrl+C ends the demo first and leaves the display
# to the clean-up.
setsid Xvfb -displayfd 1 -noreset -screen 0 960x544x24 -nolisten tcp > "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
display=":$(cat "$work/display")"
cat <<MSG
No display is set: the gauge demo runs on the virtual display $display (Xvfb).
  Screenshot, from another shell:  DISPLAY=$display import -window root demo.png
  Press keys there:                DISPLAY=$display xdotool keydown Up; sleep 1; DISPLAY=$display xdotool keyup Up
  Watch it live:                   x11vnc -display $display  (apt-get install x11vnc; then a VNC viewer)
Stop it with Ctrl+C.
MSG
DISPLAY=$display "$demo"
