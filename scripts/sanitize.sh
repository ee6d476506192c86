#!/usr/bin/env bash
# Builds the IDE, the installer, the source-control clients and the documentation tools
# (or the folders ORV_SANITIZE_LABELS names, any of the tree's test labels: "^(core|objfmt)$"
# for the core and the object format) with the address and undefined-behaviour sanitizers,
# in a build folder of their own
# (out-sanitize/), and runs their tests there. Any sanitizer report fails the run: the
# undefined-behaviour checks stop the program and report in the test's output; the address
# and leak reports of every process (the test programs and the programs they start, whose
# output a test may keep to itself) are written to out-sanitize/reports/. The summary at the
# end counts the tests that ran and failed and the reports, and shows where each one points.
# ORV_JOBS sets the build's and the tests' parallel jobs (4 by default); ORV_SANITIZE_LABELS
# (a regular expression over the test labels) narrows the run to some of those folders.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${ORV_JOBS:-4}"
labels="${ORV_SANITIZE_LABELS:-^(ide|code_editor|binary_editor|memory_map_editor|languages|installer|sourcecontrol|doctools)\$}"
# Only a check that can recover can be suppressed: the one Qt's headers need (see
# scripts/ubsan-suppressions.txt) recovers, and still stops the program unless suppressed.
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
flags="$flags -fsanitize-recover=nonnull-attribute -fno-omit-frame-pointer"
CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache \
  cmake -S . -B out-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# The test programs of those folders, and through their dependencies the programs they run.
mapfile -t programs < <(sed -n 's/^orv_tests(\([a-z0-9_]*\) LABEL \([a-z0-9_]*\).*/\1 \2/p' \
  $(find . \( -path './out*' -o -path ./.git \) -prune -o -name CMakeLists.txt -print) |
  awk -v l="$labels" '$2 ~ l { print $1 }')
if [ "${#programs[@]}" -eq 0 ]; then
  echo "sanitize: no test program has a label matching $labels" >&2
  exit 1
fi
cmake --build out-sanitize -j"$jobs" --target "${programs[@]}"
reports="$PWD/out-sanitize/reports"
rm -rf "$reports"
mkdir -p "$reports"
# Each report goes to a file of its own, named after the program and its process id.
logs="log_path=$reports/report:log_exe_name=1"
# Qt and the system libraries are not instrumented: leaks they keep for the life of the
# process are theirs.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0:$logs${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Qt is built without frame pointers: only the slow unwinder follows an allocation through
# its frames to the code that caused it, which the suppressions and the reader need.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:fast_unwind_on_malloc=0:suppressions=$PWD/scripts/asan-suppressions.txt:$logs${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/scripts/ubsan-suppressions.txt${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir out-sanitize -j"$jobs" -L "$labels" --output-on-failure --timeout 600 \
  >out-sanitize/tests.log 2>&1 || status=$?
# ctest's own count: "N% tests passed, F tests failed out of T".
counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\2 \1/p' \
  out-sanitize/tests.log | tail -1)
ran="${counts% *}"
failed="${counts#* }"
if [ -z "$counts" ]; then
  ran=0
  failed=0
  status=1
fi
mapfile -t found < <(find "$reports" -type f | sort)
undefined=$(grep -c "runtime error:" out-sanitize/tests.log || true)
if [ "$failed" -gt 0 ]; then
  echo "Failed tests:"
  sed -n '/^The following tests FAILED:/,$p' out-sanitize/tests.log | sed -n '2,$p' |
    grep -E '^[[:space:]]+[0-9]+ - ' || true
fi
if [ "$undefined" -gt 0 ]; then
  echo "Undefined behaviour (out-sanitize/tests.log):"
  grep -A4 "runtime error:" out-sanitize/tests.log | grep -E "runtime error:|^ *#[0-9]+ .* \.\./" |
    head -40 || true
fi
for report in "${found[@]}"; do
  echo "--- ${report#"$PWD"/}"
  # What went wrong, and where in this project's code.
  grep -m1 -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$report" || head -1 "$report"
  grep -E "^ *#[0-9]+ " "$report" | grep -F -e "$PWD/" -e " ../" | grep -v "/libsanitizer/" | head -4 || true
done
echo "sanitize: $ran tests ran, $failed failed; $undefined undefined-behaviour reports," \
  "${#found[@]} address or leak reports (out-sanitize/tests.log, out-sanitize/reports/)"
if [ "$ran" -eq 0 ]; then
  echo "sanitize: no test ran (see out-sanitize/tests.log)"
  status=1
fi
if [ "${#found[@]}" -gt 0 ] || [ "$undefined" -gt 0 ] || [ "$failed" -gt 0 ]; then
  status=1
fi
exit $status
