#!/usr/bin/env bash
# Checks the include rules of src/ (docs/layers.md): every include of our own
# headers names its folder, a folder includes only its own and lower layers,
# and only platform/ includes X11, <FL/x.H>, GLX or Linux device headers.
# Prints one line per offending include and fails when there is any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

# Lowest first; keep in step with docs/layers.md.
layers="platform base math shape solid image text scene format render window app demo"

files=$(find . -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort)

# Every source and header, then every include line as file:line:text.
{
  printf 'FILE %s\n' $files
  # shellcheck disable=SC2086
  grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' $files || true
} | awk -v layers="$layers" '
BEGIN {
  n = split(layers, order, " ")
  for (i = 1; i <= n; ++i) rank[order[i]] = i
  status = 0
}
function fail(text) { print text; status = 1 }
$1 == "FILE" { exists[$2] = 1; next }
{
  colon = index($0, ":")
  file = substr($0, 1, colon - 1)
  line = substr($0, colon + 1)
  folder = file
  sub(/\/.*/, "", folder)
  if (!(folder in rank)) {
    if (!(folder in unplaced))
      fail("src/" file ": folder " folder " has no place in the layer order")
    unplaced[folder] = 1
    next
  }
  sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", line)
  quoted = substr(line, 1, 1) == "\""
  name = substr(line, 2)
  sub(quoted ? "\".*" : ">.*", "", name)

  if (folder != "platform" &&
      (name ~ /^X11\// || name == "FL/x.H" || name ~ /^GL\/glx/ || name ~ /^linux\// ||
       name == "sys/ioctl.h")) {
    fail("src/" file ": includes <" name ">, a platform header outside src/platform/")
    next
  }
  # An angle-bracket include of a layer folder reaches the same header as a
  # quoted one (src/ is on the include path): it is checked like one.
  if (!quoted) {
    target = name
    sub(/\/.*/, "", target)
    if (index(name, "/") == 0 || !(target in rank)) next
  }
  if (index(name, "/") == 0) {
    fail("src/" file ": includes \"" name "\" without its folder")
    next
  }
  target = name
  sub(/\/.*/, "", target)
  if (!(target in rank))
    fail("src/" file ": includes \"" name "\" from outside the layers")
  else if (!(name in exists))
    fail("src/" file ": includes \"" name "\", which does not exist")
  else if (rank[target] > rank[folder])
    fail("src/" file ": includes \"" name "\" (" target " is above " folder ")")
}
END {
  if (status) print "layer check failed (order, lowest first: " layers ")"
  else print "layer check passed"
  exit status
}'
