#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole suite twice: a
# normal build and an AddressSanitizer + UndefinedBehaviorSanitizer build.
# Also checks the installed package with a consumer program, builds and runs
# the fuzz targets for a bounded time, and smoke-runs the benchmarks.
# Window tests run under Xvfb when no display is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${ZV_DEPS_DONE:-}" ]; then
  scripts/deps.sh
  export ZV_DEPS_DONE=1
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

jobs=$(nproc)
fuzz_seconds=${ZV_FUZZ_SECONDS:-20}
step() { printf '\n=== %s\n' "$*"; }

step "normal build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_BENCH=ON
cmake --build build/release
(cd build/release && ctest -j"$jobs" --output-on-failure)

step "sanitizer build"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON
cmake --build build/asan
(
  cd build/asan
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest -j"$jobs" --output-on-failure
)

step "installed package"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix/usr" > /dev/null
cmake -S tests/consumer -B "$prefix/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix/usr"
cmake --build "$prefix/consumer"
"$prefix/consumer/zv_consumer"
PKG_CONFIG_PATH="$prefix/usr/lib/pkgconfig" \
  g++ -std=c++17 tests/consumer/main.cpp -o "$prefix/consumer_pc" \
  $(PKG_CONFIG_PATH="$prefix/usr/lib/pkgconfig" pkg-config --cflags --libs zv)
"$prefix/consumer_pc"

step "fuzz targets (${fuzz_seconds}s each)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZV_BUILD_FUZZ=ON -DZV_BUILD_TESTS=OFF -DZV_BUILD_DEMO=OFF
cmake --build build/fuzz
for fuzzer in build/fuzz/fuzz/zv_fuzz_*; do
  [ -x "$fuzzer" ] || continue
  name=${fuzzer##*/zv_fuzz_}
  work="$prefix/fuzz-$name"
  mkdir -p "$work"
  echo "--- $name"
  if ! ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 "$work" "fuzz/corpus/$name" > "$work.log" 2>&1; then
    tail -n 60 "$work.log"
    echo "fuzzer $name failed"
    exit 1
  fi
  tail -n 4 "$work.log"
done

step "benchmarks (smoke run)"
for bench in build/release/bench/zv_*_bench; do
  [ -x "$bench" ] || continue
  "$bench" --benchmark_min_time=0.01 > /dev/null
done

step "all passed"
