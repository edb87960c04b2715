#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need,
# when any is missing. Needs root (or sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libfltk1.3-dev libfreetype-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libgl1-mesa-dev libglu1-mesa-dev libx11-dev libxrandr-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # peers the benchmarks run side by side with the toolkit
  libassimp-dev libopenmesh-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core
  # the desktop the window tests run on as well: display modes added with
  # xrandr, a window manager, another client's window (xev)
  x11-xserver-utils openbox x11-utils
  # a nested X server that turns its screen (Xvfb cannot)
  xserver-xephyr
  fonts-ipafont-gothic
  # the locale sources the build makes the locale tests' de_DE.UTF-8 from
  locales
  # the file systems the save tests put on a loop device: copy-on-write
  # (btrfs), and ext4 and ext2 (one that cannot reserve room)
  btrfs-progs e2fsprogs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
