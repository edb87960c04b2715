#!/usr/bin/env bash
# Checks the include layers and the README's example first, installs what is
# missing, then builds and runs the whole suite twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. A skipped or disabled
# test fails the run like a failed one. In the normal build each test
# program is also run whole once, its tests shuffled. The image corpus tests
# are built only when the corpus is found (ZV_CORPUS_DIR, by default
# ../shared/corpus); a line says so when it is not. Also checks the
# installed package with a consumer program and the README's example, builds
# and runs the fuzz targets for a bounded time, and smoke-runs the
# benchmarks. Window tests run under Xvfb when no display is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

printf '=== include layers and README example\n'
scripts/check_layers.sh
scripts/check_readme_example.sh

if [ -z "${ZV_DEPS_DONE:-}" ]; then
  scripts/deps.sh
  export ZV_DEPS_DONE=1
fi
work=$(mktemp -d)
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb picks a free display itself and writes its number once it is ready.
  # -noreset: without it the server resets whenever its last client leaves and
  # drops the connections of tests starting at that moment.
  Xvfb -displayfd 1 -noreset -screen 0 1280x1024x24 -nolisten tcp > "$work/display" 2> "$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(cat "$work/display")"
fi

jobs=$(nproc)
fuzz_seconds=${ZV_FUZZ_SECONDS:-15}
step() { printf '\n=== %s (at %ds)\n' "$*" "$SECONDS"; }

# ctest in the current build folder. ctest counts a skipped test (GTEST_SKIP)
# as passed and a disabled one as not failed; here both fail the run, named:
# a test that cannot run on this machine must fail and say what it lacks.
run_ctest() {
  local junit="$work/ctest-${PWD##*/}.xml"
  ctest -j"$jobs" --output-on-failure --output-junit "$junit" || return 1
  local not_run
  not_run=$(grep -o '<testcase name="[^"]*"[^>]*status="\(notrun\|disabled\)"' "$junit" |
            sed 's/<testcase name="\([^"]*\)".*status="\([a-z]*\)"/  \1 (\2)/' || true)
  if [ -n "$not_run" ]; then
    printf 'tests that did not run (skipped or disabled):\n%s\n' "$not_run"
    return 1
  fi
}

step "normal build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_BUILD_BENCH=ON
cmake --build build/release
(cd build/release && run_ctest)
# The build leaves this one line when it found no image corpus.
if [ -f build/release/tests/corpus_not_found.txt ]; then
  cat build/release/tests/corpus_not_found.txt
fi

step "test programs run whole, in shuffled order"
# ctest runs each test in a process of its own; a developer runs a program
# whole. Each program must then run to its end in any order: no test may
# leave a window shown or a mode set for the next. One program at a time
# (the input tests drive the display's pointer), each with a time bound, so
# that a hang fails the run instead of blocking it; a failing program's log
# names the seed that reproduces its order.
for program in build/release/tests/zv_test_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  log="$work/whole-${program##*/}.log"
  rc=0
  timeout --kill-after=10 300 "$program" --gtest_shuffle > "$log" 2>&1 || rc=$?
  if [ "$rc" != 0 ]; then
    grep -m1 'Randomizing tests' "$log" || true
    tail -n 60 "$log"
    [ "$rc" = 124 ] && echo "${program##*/} did not end within 300 s"
    echo "${program##*/} failed when run whole and shuffled"
    exit 1
  fi
done

step "sanitizer build"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON
cmake --build build/asan
(
  cd build/asan
  # The sanitizer runtime watches __tls_get_addr to learn each dynamic TLS
  # block's size, and guesses it from the 16 bytes before the block. The
  # GL driver's TLS block is a heap block here; when it starts 16 bytes into
  # a page, the guess reads the heap's own header, and the leak check at
  # exit scans a range that is no memory and dies ("Tracer caught signal
  # 11") after every test passed. Unwatched, those blocks are scanned as the
  # heap blocks they are.
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_ctest
)

step "installed package"
cmake --install build/release --prefix "$work/usr" > /dev/null
cmake -S tests/consumer -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/usr"
cmake --build "$work/consumer"
"$work/consumer/zv_consumer"
pc_flags=$(PKG_CONFIG_PATH="$work/usr/lib/pkgconfig" pkg-config --cflags --libs zv)
# shellcheck disable=SC2086
g++ -std=c++17 tests/consumer/main.cpp -o "$work/consumer_pc" $pc_flags
"$work/consumer_pc"
# The README's example, built both ways, reads a fixture from a relative
# path and shows it in a view for 30 frames.
# shellcheck disable=SC2086
g++ -std=c++17 tests/consumer/example.cpp -o "$work/example_pc" $pc_flags
for example in "$work/consumer/zv_example" "$work/example_pc"; do
  "$example" tests/format/data/tetra.stl > "$work/example.out"
  cat "$work/example.out"
  grep -qx '4 vertices, 4 faces, 1 model(s) in the scene' "$work/example.out" &&
    grep -qx '30 frames shown' "$work/example.out" ||
    { echo "$example printed other counts than the README says"; exit 1; }
done

step "fuzz targets (${fuzz_seconds}s each, $jobs at a time)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZV_BUILD_FUZZ=ON -DZV_BUILD_TESTS=OFF -DZV_BUILD_DEMO=OFF
cmake --build build/fuzz
# One fuzzer run; its log in $work/fuzz-<name>.log, its status in .rc.
run_fuzzer() {
  local fuzzer=$1 name=${1##*/zv_fuzz_}
  local fuzz_dir="$work/fuzz-$name" rc=0
  mkdir -p "$fuzz_dir"
  # The fuzzing build caps image stores at a megapixel. A reader may still
  # ask for a block it is then refused: the sanitizer refuses blocks above
  # 2 GiB (it writes an eighth of every block it frees into its shadow, which
  # takes long for huge blocks) and the reader reports no memory, which is
  # no fault, so the malloc limit lies above every such request while the
  # RSS limit catches an input that really touches too much.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=2048 \
    LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=65600 \
    -print_final_stats=1 "$fuzz_dir" "fuzz/corpus/$name" > "$fuzz_dir.log" 2>&1 || rc=$?
  echo "$rc" > "$fuzz_dir.rc"
}
# Xvfb may be a background job of this shell too: only the fuzzers' own
# processes are counted and waited for.
fuzzers=()
running=()
for fuzzer in build/fuzz/fuzz/zv_fuzz_*; do
  [ -x "$fuzzer" ] || continue
  fuzzers+=("$fuzzer")
  while [ "${#running[@]}" -ge "$jobs" ]; do
    sleep 0.2
    still=()
    for pid in "${running[@]}"; do kill -0 "$pid" 2>/dev/null && still+=("$pid"); done
    running=("${still[@]}")
  done
  run_fuzzer "$fuzzer" &
  running+=("$!")
done
for pid in "${running[@]}"; do wait "$pid" || true; done
fuzz_failed=0
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer##*/zv_fuzz_}
  echo "--- $name"
  if [ "$(cat "$work/fuzz-$name.rc" 2>/dev/null || echo 1)" != 0 ]; then
    tail -n 60 "$work/fuzz-$name.log"
    echo "fuzzer $name failed"
    fuzz_failed=1
  else
    grep -E '^stat::(average_exec_per_sec|new_units_added|peak_rss_mb)' "$work/fuzz-$name.log"
  fi
done
[ "$fuzz_failed" = 0 ] || exit 1

step "benchmarks (smoke run)"
# Only the small sizes: this proves that every benchmark runs; measuring is
# done by hand on a quiet machine.
small_sizes='-(100000|1000000|4096|:79|:250/|:250$|:25000|:1073741824)'
# A case that fails (a read, a decode, a fresh child) is marked in the JSON
# report while the program still ends well: such a mark fails the run.
for bench in build/release/bench/zv_*_bench; do
  [ -x "$bench" ] || continue
  report="$work/${bench##*/}.json"
  "$bench" --benchmark_min_time=0.01 --benchmark_filter="$small_sizes" \
    --benchmark_out="$report" --benchmark_out_format=json > /dev/null
  if grep -q '"error_occurred": true' "$report"; then
    grep -B2 -A2 '"error_message"' "$report"
    echo "benchmark ${bench##*/} had failing cases"
    exit 1
  fi
done

step "all passed"
