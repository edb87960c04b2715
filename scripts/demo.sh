#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the gauge demo.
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
if [ -z "${DISPLAY:-}" ]; then
  echo "No display is set: running the demo on a virtual display (Xvfb)."
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$demo"
fi
exec "$demo"
