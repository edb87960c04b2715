#!/usr/bin/env bash
# Checks that the README shows tests/consumer/example.cpp verbatim: the code
# block after the line "<!-- example: tests/consumer/example.cpp -->" must
# equal the file, which scripts/test.sh builds and runs from the installed
# package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
example=tests/consumer/example.cpp
marker="<!-- example: $example -->"

shown=$(awk -v marker="$marker" '
  $0 == marker { found = 1; next }
  found == 1 && /^```/ { found = 2; next }
  found == 2 && /^```/ { exit }
  found == 2 { print }
' README.md)
if [ -z "$shown" ]; then
  echo "README.md: no code block after \"$marker\""
  exit 1
fi
if ! diff -u --label "$example" --label "README.md (example)" "$example" - <<< "$shown"; then
  echo "README.md shows another example than $example: copy the file into the README"
  exit 1
fi
echo "README example matches $example"
